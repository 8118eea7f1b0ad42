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
    // Tags whose one attribute is the colour, read without the loop where
    // they lie whole in the window.
    {"ColourAlone",
     "<table><tr bgcolor=teal><td bgcolor=\"red\">a<td bgcolor=#00ff00>b<td@>c</table>"},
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

// A tag whose one attribute is bgcolor is read without the attribute loop;
// the same tag with a second blank before the name takes the loop.  Each
// pair, and every shape near it that the quick read gives back to the loop,
// must give the same listing and register the same colours.
struct ColourAloneCase {
  const char* name;
  const char* tag;  // a cell, row or table tag beginning " bgcolor"
};

void PrintTo(const ColourAloneCase& c, std::ostream* os) {
  *os << c.name;
}

const ColourAloneCase kColourAloneCases[] = {
    {"QuotedName", "<td bgcolor=\"red\">"},
    {"BareDigits", "<td bgcolor=#ff0000>"},
    {"QuotedDigits", "<td bgcolor=\"#336699\">"},
    {"Capitals", "<TD BGCOLOR=\"Silver\">"},
    {"RowTag", "<tr bgcolor=teal>"},
    {"HeaderCell", "<th bgcolor=\"navy\">"},
    {"BlankAfterTheValue", "<td bgcolor=\"red\" >"},
    {"AnotherAttributeAfter", "<td bgcolor=\"red\" colspan=2>"},
    {"SingleQuotes", "<td bgcolor='red'>"},
    {"NoSuchColour", "<td bgcolor=\"nosuch\">"},
    {"NameRunsOnIntoLetters", "<td bgcolor=\"Silverado\">"},
    {"EmptyValue", "<td bgcolor=>"},
    {"ByteAfterTheQuote", "<td bgcolor=\"red\"x>"},
    {"UnclosedQuote", "<td bgcolor=\"red>"},
    {"LessThanAfterTheValue", "<td bgcolor=red<td>"},
    {"NoEqualsAfterTheName", "<td bgcolor red>"},
};

class ColourAlone : public ::testing::TestWithParam<ColourAloneCase> {};

TEST_P(ColourAlone, ReadsAsTheAttributeLoopDoes) {
  const std::string tag = GetParam().tag;
  const size_t name = tag.find(' ');
  ASSERT_NE(name, std::string::npos);
  const std::string looped = tag.substr(0, name) + " " + tag.substr(name);
  // The table tag itself is read quickly too; with a second blank it is not.
  const auto table = [](const std::string& blanks, const std::string& t) {
    return "<table" + blanks + "bgcolor=yellow><tr><td>a" + t + "b<td>c<tr><td>d<td>e</table>";
  };
  const Logged quick = read(table(" ", tag));
  const Logged loop = read(table("  ", looped));
  ASSERT_NE(quick.listing.find("TEXT \"b\""), std::string::npos) << quick.listing;
  EXPECT_EQ(quick.listing, loop.listing);
  EXPECT_EQ(quick.log.shadeColours, loop.log.shadeColours);
  EXPECT_EQ(quick.log.borders.size(), loop.log.borders.size());
}

INSTANTIATE_TEST_SUITE_P(Cases, ColourAlone, ::testing::ValuesIn(kColourAloneCases),
                         htmtest::CaseName());

}  // namespace
