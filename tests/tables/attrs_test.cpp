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
};

std::string spaced(const char* html) {
  std::string out;
  for (const char* p = html; *p != '\0'; ++p)
    out += *p == '@' ? std::string(700, ' ') : std::string(1, *p);
  return out;
}

struct Logged {
  std::string listing;
  tabletest::BorderLog log;
};

Logged read(const std::string& html) {
  Logged r;
  r.listing = tabletest::tableBody(html, 4096, &r.log);
  return r;
}

class TableAttrs : public ::testing::TestWithParam<AttrCase> {};

TEST_P(TableAttrs, ReadTheSameWhereverTheWindowEnds) {
  const std::string table = spaced(GetParam().html);
  // The comment puts the table's first byte at `shift` + 7.
  const Logged first = read("<!---->" + table);
  ASSERT_NE(first.listing.find("TEXT \"a\""), std::string::npos) << first.listing;
  // Every shift: a colour's look-ahead refills the window inside a tag at a
  // few positions only.
  for (size_t shift = 1; shift < 3100; ++shift) {
    const Logged r = read("<!--" + std::string(shift, ' ') + "-->" + table);
    EXPECT_EQ(r.listing, first.listing) << "shift " << shift;
    EXPECT_EQ(r.log.shadeColours, first.log.shadeColours) << "shift " << shift;
    EXPECT_EQ(r.log.borders.size(), first.log.borders.size()) << "shift " << shift;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, TableAttrs, ::testing::ValuesIn(kAttrCases), htmtest::CaseName());

}  // namespace
