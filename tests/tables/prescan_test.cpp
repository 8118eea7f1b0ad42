// The table pre-scan: what it measures (columns, widths, captions) and that
// it puts the input back exactly, whether it succeeds or gives up, however
// many windows it reads ahead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "input/skip.h"
#include "input/window_context.h"
#include "support/names.h"
#include "support/stream_reads.h"
#include "tables/tables.h"

namespace {

using scantest::WindowContext;
using scantest::WindowSnapshot;

// Readies the context as an opening table tag does before the pre-scan:
// the read position on the tag's '>', the table record started.
void openTable(WindowContext& c, int32_t availableWidth = 600) {
  HtmContext* cx = c.cx();
  InputWindow& w = c.window();
  const uint8_t* gt =
      static_cast<const uint8_t*>(std::memchr(w.readPtr, '>', w.inputEnd - w.readPtr));
  ASSERT_NE(gt, nullptr);
  w.readPtr = const_cast<uint8_t*>(gt);
  w.runStart = w.readPtr;
  cx->tables.tableBorderAttr = 0;
  pushTable(cx);
  TableRecord& r = cx->tables.table;
  r.availableWidth = availableWidth;
  r.columnWidths[0] = -1;
  for (int32_t k = 1; k < kSpanColumns; ++k) r.columnWidths[k] = 0;
}

struct MeasureCase {
  const char* name;
  std::string html;
  int32_t columns;              // 0: given up
  std::vector<int32_t> widths;  // twips; empty: not checked
};

// Failure messages name the case.
void PrintTo(const MeasureCase& c, std::ostream* os) {
  *os << c.name;
}

class Prescan : public ::testing::TestWithParam<MeasureCase> {};

TEST_P(Prescan, MeasuresTheTable) {
  const MeasureCase& m = GetParam();
  WindowContext c(m.html);
  openTable(c);
  const WindowSnapshot before = WindowSnapshot::of(c);
  const int32_t result = prescanTable(c.cx());
  EXPECT_TRUE(WindowSnapshot::of(c) == before) << "the input was not put back";
  const TableState& t = c.cx()->tables;
  if (m.columns == 0) {
    EXPECT_EQ(result, 0);
    EXPECT_EQ(t.tableDepth, -1);
    return;
  }
  ASSERT_EQ(result, 1);
  EXPECT_EQ(t.table.columnCount, m.columns);
  for (size_t k = 0; k < m.widths.size(); ++k) EXPECT_EQ(t.table.columnWidths[k], m.widths[k]) << k;
}

std::string wideRow(int32_t cells) {
  std::string s = "<table><tr>";
  for (int32_t k = 0; k < cells; ++k) s += "<td>x";
  return s + "</table>";
}

// A table of `rows` rows of two cells, each holding `cellBytes` of text.
std::string longTable(int32_t rows, size_t cellBytes, const std::string& end = "</table>") {
  std::string s = "<table border=1>";
  for (int32_t r = 0; r < rows; ++r) {
    s += "<tr><td width=100>" + scantest::filler(cellBytes, 'a') + "<td>" +
         scantest::filler(cellBytes, 'b');
    if (r == 1) s += "<caption>in the middle</caption>";
  }
  return s + end + " after";
}

const MeasureCase kMeasureCases[] = {
    {"WidestRowCounts", "<table><tr><td>a<td>b<tr><td>c<td>d<td>e<tr><td>f</table>", 3, {-1, 0, 0}},
    {"ColspanCountsItsColumns", "<table><tr><td>a<td colspan=3>b<td>c</table>", 5, {}},
    {"CoveredColumnComesFirst", "<table><tr><td rowspan=2>a<td>b<tr><td>c</table>", 2, {}},
    {"RowspanAndColspanCoverTogether",
     "<table><tr><td rowspan=2 colspan=2>a<td>b<tr><td>c<td>d</table>",
     4,
     {}},
    {"NeighbouringRowspans",
     "<table><tr><td rowspan=3>a<td rowspan=2>b<td>c<tr><td>d<tr><td>e<td>f</table>",
     3,
     {}},
    {"RowspanAbove256KeepsTheLowByte",
     "<table><tr><td rowspan=258>a<td>b<tr><td>c<td>d<tr><td>e<td>f</table>",
     3,
     {}},
    {"PixelsAndPercent", "<table><tr><td width=100>a<td width=\"50%\">b</table>", 2, {1500, 4500}},
    {"MissingWidthTakesTheRest", "<table><tr><td width=100>a<td>b</table>", 2, {1500, 7500}},
    {"LaterRowOverridesAWidth", "<table><tr><td width=100>a<tr><td width=200>b</table>", 1, {3000}},
    {"SpanSplitsItsWidth", "<table><tr><td colspan=2 width=101>a</table>", 2, {750, 765}},
    {"SpanKeepsWidthsThatAddUp",
     "<table><tr><td width=60>a<td width=41>b<tr><td colspan=2 width=101>c</table>",
     2,
     {900, 615}},
    {"SingleQuotedWidthIsNone", "<table><tr><td width='100'>a<td>b</table>", 2, {-1, 0}},
    {"NestedTableEndsTheScan",
     "<table><tr><td>a<tr><td><table><tr><td>1<td>2<td>3</table></table>",
     1,
     {}},
    {"CellInACommentIsNotCounted", "<table><tr><td>a<!-- <td>b<td>c --></table>", 1, {}},
    {"CellInACaptionIsNotCounted", "<table><caption><td><td></caption><tr><td>a</table>", 1, {}},
    {"ThreeHundredCellsGive255Columns", wideRow(300), 255, {}},
    {"LongTableReadsAhead", longTable(6, 1500), 2, {1500, 7500}},
    {"EndOfInputGivesUp", "<table><tr><td>a<td>b", 0, {}},
    {"LongTableWithoutEndGivesUp", longTable(6, 1500, ""), 0, {}},
    {"LessThanInACellTagGivesUp", "<table><tr><td width=5<td>a</table>", 0, {}},
    {"NoCellGivesUp", "<table><tr></tr></table>", 0, {}},
};

INSTANTIATE_TEST_SUITE_P(Cases, Prescan, ::testing::ValuesIn(kMeasureCases),
                         [](const ::testing::TestParamInfo<MeasureCase>& p) {
                           return std::string(p.param.name);
                         });

// Text between tags is passed over sixteen bytes at a time before memchr
// takes the rest; whatever the text's length, the next tag is seen, so the
// middle cell's width lands on the middle column.
TEST(PrescanText, TextOfEveryLengthEndsAtTheNextTag) {
  const std::string pattern = "ab c>d=e\"f x y";
  for (size_t length = 0; length <= 48; ++length) {
    std::string text;
    while (text.size() < length) text += pattern[text.size() % pattern.size()];
    WindowContext c("<table><tr><td>" + text + "<td width=50>" + text + "<td>" + text + "</table>");
    openTable(c);
    ASSERT_EQ(prescanTable(c.cx()), 1) << length;
    const TableRecord& r = c.cx()->tables.table;
    EXPECT_EQ(r.columnCount, 3) << length;
    // 50 pixels given; the other two share the 550 left of 600.
    EXPECT_EQ(r.columnWidths[0], 275 * 15) << length;
    EXPECT_EQ(r.columnWidths[1], 50 * 15) << length;
    EXPECT_EQ(r.columnWidths[2], 275 * 15) << length;
  }
}

// Tags are read on window bytes while they lie whole in the window, and
// through the read-ahead otherwise.  Each case is a tag (or a few) whose '@'
// stands for 700 spaces, so that for some of the starting points swept
// below the tag runs past the end of a window and for others it does not:
// it must count the same everywhere.  After the tag come "x<td>y<tr><td>z
// <td>z</table>", so a plain cell tag makes a first row of two cells and
// the table two columns.
struct WindowEndCase {
  const char* name;
  const char* tags;
  int32_t columns;              // 0: given up
  std::vector<int32_t> widths;  // twips of 600 pixels; empty: not checked
};

const WindowEndCase kWindowEndCases[] = {
    {"Width", "<td@ width=50>", 2, {750, 8250}},
    {"PercentWidthInCapitals", "<TD@ WIDTH=\"10%\">", 2, {900, 8100}},
    {"WidthWithBlanksAndQuotes", "<td@ width = \"80\">", 2, {1200, 7800}},
    {"BlanksBeforeTheName", "<@th@ width=50>", 2, {750, 8250}},
    {"Colspan", "<td@ colspan=3>", 4, {-1}},
    {"RowspanCoversTheNextRow", "<td@ rowspan=2>", 3, {-1}},
    {"ColourAndValignCountNothing", "<td@ bgcolor=\"#c0c0c0\" valign=top>", 2, {-1}},
    {"NamesInsideOtherWords", "<td@ xcolspan=2 cwidth=40>", 3, {300, 300, 8400}},
    {"DoubledFirstLetters", "<td@ wwidth=30 ccolspan=2 rrowspan=2>", 4, {225, 225, 4275, 4275}},
    {"WidthWithoutDigitsIsNone", "<td@ widthx=5>", 2, {-1}},
    {"ZeroSpansAreNone", "<td@ colspan=0 rowspan=0>", 2, {-1}},
    {"LessThanInTheTagGivesUp", "<td@ width=5", 0, {}},
    {"RowTagStartsARow", "<td>a<td>b<@tr@>", 2, {-1}},
    {"BlankAfterTIsNoCell", "<td>a<t@d>", 2, {-1}},
    {"ClosingTableEndsTheScan", "<td>a<@/@table>", 1, {-1}},
    {"NestedTableEndsTheScan", "<td>a<@table@>", 1, {-1}},
    {"TableNameIsAPrefix", "<td>a<@tablex>", 1, {-1}},
    {"TbodyIsNoTable", "<td>a<@tbody@>", 2, {-1}},
    {"CommentHidesCells", "<td>a<!--@<td>b-->", 2, {-1}},
    {"CaptionHidesCells", "<td>a<caption@><td>b</caption>", 2, {-1}},
    {"OtherTagsOfTheLettersAreText", "<td>a<code@><!x@><td>b", 3, {-1}},
    // A closing tag, a line end and the next tag: that tag is taken where
    // it stands, whatever it is.
    {"ClosingTagsThenLineEnds",
     "<td>a</td>\n<td>b</td>\n</tr>\n<tr>\n<td>c</td>\n<td@>d</TD>\n<TD>e",
     4,
     {-1}},
    {"ClosingTagThenAComment", "<td>a</td>\n<!--@<td>b<td>c-->\n<td>d</td>\n", 3, {-1}},
    {"ClosingTagThenACellWithAWidth", "<td>a</th>\n<td@ width=50>b</td>\n<td>c", 4, {2745, 750}},
    {"ClosingTagThenTheTablesEnd", "<td>a</td>\n</table>", 1, {-1}},
};

void PrintTo(const WindowEndCase& c, std::ostream* os) {
  *os << c.name;
}

class PrescanWindowEnd : public ::testing::TestWithParam<WindowEndCase> {};

TEST_P(PrescanWindowEnd, CountsTheSameWhereverTheWindowEnds) {
  const WindowEndCase& m = GetParam();
  std::string tags;
  for (const char* p = m.tags; *p != '\0'; ++p)
    tags += *p == '@' ? std::string(700, ' ') : std::string(1, *p);
  for (size_t shift = 0; shift < 3100; shift += 31) {
    WindowContext c("<table><tr>" + scantest::filler(1800 + shift) + tags +
                    "x<td>y<tr><td>z<td>z</table>");
    openTable(c);
    const int32_t result = prescanTable(c.cx());
    const TableRecord& r = c.cx()->tables.table;
    if (m.columns == 0) {
      EXPECT_EQ(result, 0) << "shift " << shift;
      continue;
    }
    ASSERT_EQ(result, 1) << "shift " << shift;
    EXPECT_EQ(r.columnCount, m.columns) << "shift " << shift;
    for (size_t k = 0; k < m.widths.size(); ++k)
      EXPECT_EQ(r.columnWidths[k], m.widths[k]) << "column " << k << ", shift " << shift;
  }
}

INSTANTIATE_TEST_SUITE_P(Tags, PrescanWindowEnd, ::testing::ValuesIn(kWindowEndCases),
                         htmtest::CaseName());

// Closing tags that a line end and the next tag follow are passed without
// a search for that tag.  With the table at every offset, the read-ahead
// mark falls on every byte of such a run for some of them: each row still
// counts seven cells.
TEST(PrescanText, ClosingTagsAndLineEndsAtEveryOffset) {
  std::string rows;
  for (int32_t r = 0; r < 40; ++r) {
    rows += "<tr>\n";
    for (int32_t k = 0; k < 7; ++k) rows += "<td>a</td>\n";
    rows += "</tr>\n";
  }
  for (size_t shift = 0; shift < 120; ++shift) {
    WindowContext c("<table>" + std::string(shift, ' ') + rows + "</table>");
    openTable(c);
    ASSERT_EQ(prescanTable(c.cx()), 1) << "shift " << shift;
    EXPECT_EQ(c.cx()->tables.table.columnCount, 7) << "shift " << shift;
  }
}

// The tags of most cells and rows ("<td>", "</td>" ...) are told by their
// first bytes while six of them are in the window; nearer the end of the
// input they take the full steps.  With 0 to 8 bytes after each table, the
// last tags are read both ways: the count is the same.
struct ShortTagCase {
  const char* name;
  const char* html;
  int32_t columns;  // 0: given up
};

void PrintTo(const ShortTagCase& c, std::ostream* os) {
  *os << c.name;
}

const ShortTagCase kShortTagCases[] = {
    {"ClosedCells", "<table><tr><td>a</td><td>b</td></tr></table>", 2},
    {"CapitalsAndHeaders", "<table><TR><TH>a</TH><Td>b<tD>c</Tr><tr><td>d</table>", 3},
    {"EmptyCellsCount", "<table><tr><td></td><th></th></table>", 2},
    {"RowsStartOver", "<table><tr><td><td><tr><td><tr><td><td><td></table>", 3},
    {"TagsLikeCellsAreNot", "<table><tr><td>a<tx><t>b<tdd></tx></table>", 1},
    {"ClosingTableAfterRow", "<table><tr><td>a<td>b</tr></table>", 2},
    {"UnclosedTableGivesUp", "<table><tr><td>a<td>b</td>", 0},
};

class PrescanShortTags : public ::testing::TestWithParam<ShortTagCase> {};

TEST_P(PrescanShortTags, CountTheSameToTheEndOfTheInput) {
  const ShortTagCase& m = GetParam();
  for (size_t after = 0; after <= 8; ++after) {
    WindowContext c(std::string(m.html) + std::string(after, 'x'));
    openTable(c);
    const int32_t result = prescanTable(c.cx());
    if (m.columns == 0) {
      EXPECT_EQ(result, 0) << after << " bytes after";
      continue;
    }
    ASSERT_EQ(result, 1) << after << " bytes after";
    EXPECT_EQ(c.cx()->tables.table.columnCount, m.columns) << after << " bytes after";
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PrescanShortTags, ::testing::ValuesIn(kShortTagCases),
                         htmtest::CaseName());

TEST(PrescanCaption, NotesWhereTheCaptionTextStarts) {
  const std::string html = "<table><caption align=right>Cap</caption><tr><td>a</table>";
  WindowContext c(html);
  openTable(c);
  ASSERT_EQ(prescanTable(c.cx()), 1);
  const TableState& t = c.cx()->tables;
  EXPECT_EQ(t.captionPresent, 1u);
  EXPECT_EQ(t.captionAlign, 3u);
  EXPECT_EQ(t.captionPos, static_cast<int32_t>(html.find("Cap")));
}

TEST(PrescanCaption, UnclosedCaptionIsNoCaption) {
  WindowContext c("<table><caption>Cap<tr><td>a</table>");
  openTable(c);
  ASSERT_EQ(prescanTable(c.cx()), 1);
  EXPECT_EQ(c.cx()->tables.captionPresent, 0u);
}

TEST(PrescanCaption, GivenUpTableDropsItsCaption) {
  WindowContext c("<table><caption>Cap</caption><tr><td>a");
  openTable(c);
  EXPECT_EQ(prescanTable(c.cx()), 0);
  EXPECT_EQ(c.cx()->tables.captionPresent, 0u);
}

TEST(PrescanStream, TableThatNeedsNoSeekSurvivesAStreamThatCannotSeek) {
  WindowContext c("<table><tr><td>a<td>b</table>");
  c.stream().failSeeks(true);
  openTable(c);
  EXPECT_EQ(prescanTable(c.cx()), 1);
}

TEST(PrescanStream, LongTableIsGivenUpWhenTheStreamCannotSeekBack) {
  WindowContext c(longTable(6, 1500));
  c.stream().failSeeks(true);
  openTable(c);
  EXPECT_EQ(prescanTable(c.cx()), 0);
  EXPECT_EQ(c.cx()->tables.tableDepth, -1);
}

// A pre-scan that runs to the end of the input inside a comment (the
// real pass ends such comments at "-- >", the pre-scan only at "-->") is
// not repeated from every later table tag.
TEST(PrescanMemo, StreamReadsGrowLinearly) {
  constexpr int32_t kN = 1500;
  const std::string piece = "<table><tr><td>x<!-- -- >";
  const htmtest::StreamUse once = htmtest::streamUse(htmtest::repeated(piece, kN));
  const htmtest::StreamUse twice = htmtest::streamUse(htmtest::repeated(piece, 2 * kN));
  ASSERT_TRUE(once.ok && twice.ok);
  EXPECT_EQ(once.text, htmtest::repeated("x", kN));
  EXPECT_EQ(twice.text, htmtest::repeated("x", 2 * kN));
  EXPECT_LE(twice.reads, 2 * once.reads + 4) << "reads " << once.reads << " then " << twice.reads;
  EXPECT_LE(twice.bytes, 4 * piece.size() * 2 * kN);
}

// What a failed pre-scan remembers never changes what a later one finds:
// from every start position of documents full of comments that end two
// ways, captions and lead bytes (Shift-JIS), in random order with the memos
// kept, against the same pre-scan with every memo forgotten first.
TEST(PrescanMemo, AnswersAsAFreshScanWould) {
  static const char* const kPieces[] = {"<table>",
                                        "</table>",
                                        "<td>",
                                        "<tr>",
                                        "<td rowspan=2 colspan=2>",
                                        "<!--",
                                        "-->",
                                        "-- >",
                                        "<caption align=left>",
                                        "</caption>",
                                        "\x81",
                                        "\x81<",
                                        "x",
                                        "<td width=5",
                                        "<",
                                        " "};
  std::mt19937 random(2024);
  for (int32_t doc = 0; doc < 30; ++doc) {
    std::string html;
    const size_t size = 200 + random() % 500;
    while (html.size() < size) html += kPieces[random() % std::size(kPieces)];
    WindowContext kept(html, 1);
    WindowContext fresh(html, 1);
    std::vector<int32_t> starts(html.size());
    for (size_t k = 0; k < starts.size(); ++k) starts[k] = static_cast<int32_t>(k);
    std::shuffle(starts.begin(), starts.end(), random);
    for (int32_t start : starts) {
      WindowContext* both[2] = {&kept, &fresh};
      int32_t result[2];
      TableState state[2];
      for (int32_t i = 0; i < 2; ++i) {
        HtmContext* cx = both[i]->cx();
        if (i == 1) {
          cx->tables.prescanMemo = PrescanMemo{};
          resetSkips(cx);
        }
        cx->tables.tableDepth = -1;
        cx->tables.captionPresent = 0;
        cx->tables.captionAlign = 0;
        cx->tables.captionPos = 0;
        pushTable(cx);
        TableRecord& r = cx->tables.table;
        r.availableWidth = 600;
        r.columnWidths[0] = -1;
        for (int32_t k = 1; k < kSpanColumns; ++k) r.columnWidths[k] = 0;
        both[i]->window().readPtr = both[i]->at(start);
        result[i] = prescanTable(cx);
        state[i] = cx->tables;
      }
      ASSERT_EQ(result[0], result[1]) << "document " << doc << ", start " << start;
      EXPECT_EQ(state[0].tableDepth, state[1].tableDepth);
      EXPECT_EQ(state[0].captionPresent, state[1].captionPresent);
      EXPECT_EQ(state[0].captionAlign, state[1].captionAlign);
      if (result[0] == 0) continue;
      EXPECT_EQ(state[0].captionPos, state[1].captionPos);
      ASSERT_EQ(state[0].table.columnCount, state[1].table.columnCount);
      for (int32_t k = 0; k < state[0].table.columnCount; ++k)
        EXPECT_EQ(state[0].table.columnWidths[k], state[1].table.columnWidths[k]);
    }
  }
}

}  // namespace
