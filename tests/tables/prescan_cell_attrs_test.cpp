// The pre-scan reads the attributes of a cell tag of the usual shape where
// they lie, and with its search for the next stop otherwise; the number of
// a width, colspan or rowspan where it lies when '=' comes right after the
// name, and with its loops over blanks, quotes and digits otherwise.  Each
// case is read both ways: the columns and their widths must be the same.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "input/window_context.h"
#include "support/names.h"
#include "tables/table_run.h"
#include "tables/tables.h"

namespace {

using scantest::WindowContext;

struct NumberCase {
  const char* name;
  const char* tags;  // the first row's cell tags; a second row of two cells follows
};

void PrintTo(const NumberCase& c, std::ostream* os) {
  *os << c.name;
}

const NumberCase kNumberCases[] = {
    {"OneDigit", "<td width%=5>a<td>b"},
    {"TwoDigits", "<td width%=50 colspan%=2>a"},
    {"ThreeDigits", "<td width%=123>a<td width%=7>b"},
    {"FourDigits", "<td width%=4321>a<td colspan%=1000>b"},
    {"QuotedDigits", "<td width%=\"80\" rowspan%=\"2\">a<td>b"},
    {"PercentWidths", "<td width%=45%>a<td width%=\"5%\">b"},
    {"DigitsThenOtherBytes", "<td colspan%=2x width%=7\">a<td width%=9:>b"},
    {"NoDigits", "<td width%=x colspan%=\"\">a<td width%=>b"},
    {"LeadingZeros", "<td colspan%=0002 width%=007>a"},
    {"ZeroSpans", "<td colspan%=0 rowspan%=0>a<td>b"},
    {"BlankAfterTheQuote", "<td width%=\" 40\">a<td colspan%=\" 2\">b"},
    {"TwoQuotes", "<td width%=\"\"40\">a<td>b"},
    {"LongNumbers", "<td colspan%=99999999999 width%=123456789>a"},
    {"RowspanOverAByte", "<td rowspan%=300>a<td>b"},
    {"SpansThenWidths", "<td rowspan%=2 colspan%=3 width%=60>a<td width%=40>b"},
};

std::string withBlank(const char* tags, const char* blank) {
  std::string out;
  for (const char* p = tags; *p != '\0'; ++p)
    out += *p == '%' ? std::string(blank) : std::string(1, *p);
  return out;
}

struct Measured {
  int32_t result = 0;
  int32_t columns = 0;
  std::vector<int32_t> widths;
};

// The pre-scan of the table, from the read position on its tag's '>' with
// the table record started, as an opening table tag leaves them.
Measured measure(const std::string& tags) {
  WindowContext c("<table><tr>" + tags + "<tr><td>y<td>z</table>");
  HtmContext* cx = c.cx();
  InputWindow& w = c.window();
  w.readPtr = static_cast<uint8_t*>(std::memchr(w.readPtr, '>', w.inputEnd - w.readPtr));
  w.runStart = w.readPtr;
  cx->tables.tableBorderAttr = 0;
  pushTable(cx);
  TableRecord& r = cx->tables.table;
  r.availableWidth = 600;
  r.columnWidths[0] = -1;
  for (int32_t k = 1; k < kSpanColumns; ++k) r.columnWidths[k] = 0;
  Measured m;
  m.result = prescanTable(cx);
  m.columns = r.columnCount;
  m.widths.assign(r.columnWidths, r.columnWidths + r.columnCount);
  return m;
}

class PrescanNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(PrescanNumbers, ReadAsTheLoopsReadThem) {
  const Measured quick = measure(withBlank(GetParam().tags, ""));
  const Measured loops = measure(withBlank(GetParam().tags, " "));
  ASSERT_EQ(loops.result, 1);
  EXPECT_EQ(quick.result, loops.result);
  EXPECT_EQ(quick.columns, loops.columns);
  EXPECT_EQ(quick.widths, loops.widths);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrescanNumbers, ::testing::ValuesIn(kNumberCases),
                         htmtest::CaseName());

// Attribute shapes, with '^' standing for one blank (read where they lie)
// or two (the search for stops reads them).
const NumberCase kShapeCases[] = {
    {"ColourDigits", "<td^bgcolor=\"#ffffcc\">a<td^bgcolor=\"#336699\"^width=40>b"},
    {"ColourNames", "<td^bgcolor=\"teal\"^width=40>a<td^bgcolor=\"red\"^colspan=2>b"},
    {"ColourNameWithAStop", "<td^bgcolor=\"coral\"^width=40>a<td^bgcolor=\"brown\">b"},
    // The search finds names anywhere in the tag, inside a value too.
    {"NamesInsideAValue", "<td^bgcolor=\"width=70\">a<td^bgcolor=\"xcolspan=2\">b"},
    {"LessThanInsideAValue", "<td>a<td^bgcolor=\"x<td>y\">b"},
    {"TagEndInsideAValue", "<td^bgcolor=\"teal>a<td^width=30>b"},
    // Values read with their closing quote found among sixteen bytes: the
    // names and stops before it, up to the quote's last place and past it.
    {"NamesAtAValuesEnd", "<td^bgcolor=\"xxxxxxwidth=70\">a<td^bgcolor=\"xxxxrowspan=2\">b"},
    {"NameInAFifteenByteValue", "<td^bgcolor=\"xxxxxxcolspan=4\">a<td>b"},
    {"NameInASixteenByteValue", "<td^bgcolor=\"xxxxxxxcolspan=4\">a<td>b"},
    {"LessThanAtAValuesEnd", "<td^bgcolor=\"abcdefghijklmn<\">a<td^width=30>b"},
    {"StopsThatNameNothing", "<td^bgcolor=\"cowrowi\"^width=40>a<td^bgcolor=\"#c0c0c0\">b"},
    {"EmptyValue", "<td^bgcolor=\"\"^colspan=2>a<td>b"},
    {"LongValue", "<td^bgcolor=\"abcdefghijklmnopqrstuvwxyz\"^width=30>a<td>b"},
    {"UnquotedColour", "<td^bgcolor=teal^colspan=2>a<td^bgcolor=#ffffcc^width=20>b"},
    {"AllFour", "<td^rowspan=2^colspan=3^width=60^bgcolor=\"#336699\">a<td>b"},
    {"Capitals", "<TD^WIDTH=50^COLSPAN=2^BGCOLOR=\"NAVY\">a<td^RowSpan=2>b"},
    {"NumberThenOtherBytes", "<td^width=50\"^colspan=2>a<td^width=5%^colspan=2>b"},
    {"OtherAttributes", "<td^class=\"x\"^width=50>a<td^valign=top^colspan=2>b"},
    {"NamesWithoutEquals", "<td^width^colspan=2>a<td^widthx=5^bgcolorx=\"1\">b"},
    {"ZeroSpans", "<td^colspan=0^rowspan=0>a<td^colspan=00>b<td>c"},
    {"HeaderCells", "<th^width=50^bgcolor=\"silver\">a<th^colspan=2>b"},
};

class PrescanShapes : public ::testing::TestWithParam<NumberCase> {};

TEST_P(PrescanShapes, ReadAsTheSearchReadsThem) {
  const Measured quick = measure(tabletest::replaced(GetParam().tags, '^', " "));
  const Measured search = measure(tabletest::replaced(GetParam().tags, '^', "  "));
  EXPECT_EQ(quick.result, search.result);
  EXPECT_EQ(quick.columns, search.columns);
  EXPECT_EQ(quick.widths, search.widths);
}

INSTANTIATE_TEST_SUITE_P(Cases, PrescanShapes, ::testing::ValuesIn(kShapeCases),
                         htmtest::CaseName());

// Tags of the usual shape moved over a window's end one byte at a time:
// near it the search takes over, and the table measures the same.
TEST(PrescanShapes, SameWhereverTheWindowEnds) {
  const std::string tags =
      "<td width=40 bgcolor=\"#ffffcc\">a<td colspan=2 rowspan=2 bgcolor=\"teal\">b"
      "<td bgcolor=\"width=70\">c<td width=" +
      std::string(40, '0') + "30>d";
  const Measured whole = measure(tags);
  ASSERT_EQ(whole.result, 1);
  for (size_t shift = 2300; shift < 3100; ++shift) {
    const Measured r = measure(scantest::filler(shift) + tags);
    EXPECT_EQ(r.result, whole.result) << "shift " << shift;
    EXPECT_EQ(r.columns, whole.columns) << "shift " << shift;
    EXPECT_EQ(r.widths, whole.widths) << "shift " << shift;
  }
}

}  // namespace
