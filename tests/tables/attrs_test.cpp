// The attributes of table, row and cell tags read the same wherever the
// input window ends.  A tag that lies whole in the window, far enough from
// its end, is read on window bytes; one that runs past it is read through
// the refills.  Each case is a table whose '@' stand for 700 spaces, read
// after comments of many lengths, so that its long tag lies whole in the
// window for some of them and across a window's end for others: the
// listing, with the border and shading records registered, must be the
// same for all.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/names.h"
#include "tables/table_run.h"

namespace {

struct AttrCase {
  const char* name;
  const char* html;
};

void PrintTo(const AttrCase& c, std::ostream* os) {
  *os << c.name;
}

const AttrCase kAttrCases[] = {
    {"AlignAndColour", "<table><tr><td>a<td@ align=right@ bgcolor=red>b<td>c</table>"},
    {"BlankBeforeAnAlignValueIsNoAlign", "<table><tr><td@ align=@center>a<td>b</table>"},
    // The align value's first byte is taken whatever it is: here the tag's
    // '>', after which the attributes read on to the next one.
    {"AlignValueTakesTheTagEnd",
     "<table><tr><td@ align=>right bgcolor=navy@>a<td>b<tr><td>c</table>"},
    {"QuotedAlignInCapitals", "<table><tr><TD@ ALIGN='CENTER'@>a<td>b</table>"},
    {"Spans", "<table border=1><tr><td@ colspan=@3 rowspan=2@>a<td>b<tr><td>c<tr><td>d</table>"},
    {"SpanDigitsAfterOtherBytes", "<table><tr><td@ colspan=x\"2\"@>a<td>b<tr><td>c</table>"},
    {"RowspanKeepsItsLowByte", "<table border=1><tr><td@ rowspan=258@>a<td>b<tr><td>c</table>"},
    {"SixDigitColourAndWidth",
     "<table><tr><td@ width=50%@ bgcolor=\"#ff0000\"@>a<td bgcolor=#00ff00>b</table>"},
    {"RowColourAndAlign", "<table><tr@ bgcolor=teal align=left@><td>a<td>b<tr><td>c</table>"},
    {"TableAttributes", "<table@ border=none width=\"50%\"@ bgcolor=silver><tr><td>a<td>b</table>"},
    {"TableBorderZeroQuoted", "<table@ border=\"0\"@><tr><td>a<td>b</table>"},
    {"StyleColour", "<table><tr><td@ style=\"background-color:#00ff00\"@>a<td>b</table>"},
    {"NamesWithoutValues", "<table><tr><td@ nowrap valign=top@ colspan=2>a<tr><td>b</table>"},
    {"NamesInsideOtherWords", "<table><tr><td@ xcolspan=2 aalign=right@>a<td>b<tr><td>c</table>"},
    {"PendingNameWaitsForItsEquals", "<table><tr><td@ colspan x @=2@>a<td>b<tr><td>c</table>"},
    // The pre-scan does not read row tags: a '<' inside one ends it there.
    {"LessThanInsideARowTag", "<table><tr><td>a<tr@ bgcolor=red@ <td>b<td>c</table>"},
    // For some positions the colour's look-ahead refills the window while
    // the tag's end is already in it; the align value then takes that end.
    {"ColourReadAheadBeforeAnAlignTakingTheEnd",
     "<table><tr><td>a<td@ bgcolor=red align=>right bgcolor=navy@>b<td>c</table>"},
    {"AlignTakingTheEndBeforeLongText",
     "<table><tr><td>a<td@ bgcolor=red align=>right@@@@@x<td>b<tr><td>c</table>"},
    {"ColourNameAgainstTheTagEnd", "<table><tr><td>a<td@ bgcolor=Silver>b<td>c<tr><td>d</table>"},
    // Blanks after a width's '=' that run past the window's end for some
    // positions.
    {"WidthBeforeManyBlanks", "<table><tr><td>a<td width=@50 colspan=2>b<td>c<tr><td>d</table>"},
    // Attributes of the usual shape, read without the loop where they lie
    // whole in the window.
    {"QuickShapes",
     "<table><tr bgcolor=teal><td bgcolor=\"red\">a<td colspan=2 width=\"50%\" align=right>b"
     "<td rowspan=2 valign=top width=12345678>c<td colspan=0000000000000000000003>d<td@>e"
     "<tr><td>f</table>"},
};

class TableAttrs : public ::testing::TestWithParam<AttrCase> {};

TEST_P(TableAttrs, ReadTheSameWhereverTheWindowEnds) {
  const std::string table = tabletest::replaced(GetParam().html, '@', std::string(700, ' '));
  // The comment puts the table's first byte at `shift` + 7.
  const tabletest::Logged first = tabletest::readLogged("<!---->" + table);
  ASSERT_NE(first.listing.find("TEXT \"a\""), std::string::npos) << first.listing;
  // Every shift: a colour's look-ahead refills the window inside a tag at a
  // few positions only.
  tabletest::expectAlikeWhereverTheWindowEnds(table, first);
}

INSTANTIATE_TEST_SUITE_P(Cases, TableAttrs, ::testing::ValuesIn(kAttrCases), htmtest::CaseName());

// Attributes of the usual shape (a blank, a known name and its '=', the
// value) are read without the attribute loop, up to the first that is not
// of that shape, from which the loop goes on.  A second blank before the
// first attribute sends the whole tag to the loop.  Each document is read
// both ways, with '%' standing for one blank or two: the listing and the
// colours registered must be the same.
struct QuickCase {
  const char* name;
  const char* html;
};

void PrintTo(const QuickCase& c, std::ostream* os) {
  *os << c.name;
}

const QuickCase kQuickCases[] = {
    {"ColourName", "<table><tr><td>a<td%bgcolor=\"red\">b<td>c</table>"},
    {"ColourDigits", "<table><tr><td>a<td%bgcolor=#ff0000>b<td%bgcolor=\"#336699\">c</table>"},
    {"ColourInCapitals", "<table><tr><td>a<TD%BGCOLOR=\"Silver\">b<td>c</table>"},
    {"RowAndHeaderColours", "<table><tr%bgcolor=teal><th%bgcolor=\"navy\">a<td>b</table>"},
    {"TableColourAndWidth", "<table%bgcolor=yellow width=50% border=1><tr><td>a<td>b</table>"},
    {"TableWidthFirst", "<table%width=\"80%\" border=0><tr><td width=50%>a<td>b</table>"},
    {"Spans", "<table><tr><td%colspan=2>a<td%rowspan=3>b<tr><td>c<tr><td>d</table>"},
    {"QuotedSpans", "<table><tr><td%colspan=\"2\" rowspan=\"2\">a<td>b<tr><td>c</table>"},
    {"SpanWithoutDigits", "<table><tr><td%colspan=x2>a<td>b<tr><td>c<td>d<td>e</table>"},
    {"LongSpans", "<table><tr><td%rowspan=258 colspan=99999999999>a<td>b<tr><td>c</table>"},
    {"Widths", "<table><tr><td%width=50>a<td%width=\"25%\">b<td%WIDTH=>c</table>"},
    {"Aligns",
     "<table><tr><td%align=right>a<td%ALIGN=\"Center\">b<td%align='left'>c<td%align=x>d"
     "</table>"},
    {"AlignTakesTheTagEnd", "<table><tr><td%align=>right bgcolor=navy>a<td>b<tr><td>c</table>"},
    {"Valigns", "<table><tr><td%valign=top>a<td%valign=\"bottom\">b<td%valign=baseline>c</table>"},
    {"SeveralOfTheShape",
     "<table><tr><td%colspan=3 width=165>a<td%rowspan=3 bgcolor=\"silver\">b<tr><td%width="
     "\"10%\" align=\"left\" valign=\"top\">c</table>"},
    {"RowAttributes", "<table><tr%align=center valign=top bgcolor=teal><td>a<td>b</table>"},
    {"ThenAnotherName", "<table><tr><td%colspan=2 class=\"x\" rowspan=2>a<tr><td>b</table>"},
    {"ThenAStyle", "<table><tr><td%width=5 style=\"background-color:#00ff00\">a<td>b</table>"},
    {"ColourThenMore", "<table><tr><td%bgcolor=\"red\" colspan=2>a<td%bgcolor=red >b</table>"},
    {"ColourShapesGivenBack",
     "<table><tr><td%bgcolor='red'>a<td%bgcolor=\"nosuch\">b<td%bgcolor=\"Silverado\">c"
     "<td%bgcolor=>d<td%bgcolor=\"red\"x>e<td%bgcolor red>f</table>"},
    {"UnclosedQuote", "<table><tr><td%bgcolor=\"red>a<td>b</table>"},
    {"LessThanInsideTheTag", "<table><tr><td>a<td%width=5 <td>b<td>c</table>"},
    {"NulBeforeAName", "<table><tr><td%width=5\x01width=7>a<td>b</table>"},
};

class QuickAttributes : public ::testing::TestWithParam<QuickCase> {};

TEST_P(QuickAttributes, ReadAsTheAttributeLoopDoes) {
  tabletest::expectQuickReadAsLoop(GetParam().html);
}

INSTANTIATE_TEST_SUITE_P(Cases, QuickAttributes, ::testing::ValuesIn(kQuickCases),
                         htmtest::CaseName());

// A cell tag of attributes of the usual shape, longer than the window's
// look-ahead, so that for some positions a span's digits run past the end
// of the window: they are then read through the refill, and the span is
// the same wherever the window ends.
TEST(QuickAttributes, DigitsAcrossTheWindowEnd) {
  std::string tag = "<td";
  for (int32_t k = 0; k < 80; ++k) tag += " width=1";
  tag += " colspan=" + std::string(30, '0') + "2>";
  const std::string table = "<table border=1><tr><td>a" + tag + "b<td>c<tr><td>d</table>";
  const tabletest::Logged first = tabletest::readLogged("<!---->" + table);
  ASSERT_NE(first.listing.find("TEXT \"d\""), std::string::npos) << first.listing;
  tabletest::expectAlikeWhereverTheWindowEnds(table, first);
}

}  // namespace
