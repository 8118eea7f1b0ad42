// A bgcolor value right after " bgcolor=" in a tag of the usual shape is
// read where it lies when it is six digits or a short name after a quote
// and a '#'; every other value goes to the colour reader.  Either way the
// colour registered, where reading goes on after the value and what the
// rest of the tag then does must be what the attribute loop makes of the
// same tag.  Each document is read both ways, with '%' standing for one
// blank (the quick reader) or two (the loop).
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/names.h"
#include "tables/table_run.h"

namespace {

struct ValueCase {
  const char* name;
  const char* html;
};

void PrintTo(const ValueCase& c, std::ostream* os) {
  *os << c.name;
}

const ValueCase kValueCases[] = {
    {"DigitsQuotedWithHash", "<table><tr><td%bgcolor=\"#ffffcc\">a<td>b</table>"},
    {"DigitsInCapitals", "<table><tr><td%bgcolor=\"#FFffCC\">a<td>b</table>"},
    {"DigitsWithoutHash", "<table><tr><td%bgcolor=\"336699\">a<td%bgcolor=f0f0f0>b</table>"},
    {"HashWithoutQuote", "<table><tr><td%bgcolor=#336699>a<td>b</table>"},
    // Six digits are taken; the bytes after them are the attribute loop's.
    {"MoreThanSixDigits", "<table><tr><td%bgcolor=\"#ffffccdd\" colspan=2>a<td>b<tr><td>c</table>"},
    {"DigitsThenAName", "<table><tr><td%bgcolor=#ff0000colspan=2>a<td>b<tr><td>c</table>"},
    {"FiveDigits", "<table><tr><td%bgcolor=\"#fffff\">a<td%bgcolor=#ffffcg>b</table>"},
    {"TwoHashes", "<table><tr><td%bgcolor=\"##ff0000\">a<td%bgcolor=\"#\">b</table>"},
    {"BlankInsideTheQuote", "<table><tr><td%bgcolor=\" red\">a<td%bgcolor=\"# 00ff00\">b</table>"},
    {"SingleQuotes", "<table><tr><td%bgcolor='#ff0000'>a<td%bgcolor='red'>b</table>"},
    {"ShortNames", "<table><tr%bgcolor=teal><td%bgcolor=\"navy\">a<td%bgcolor=SILVER>b</table>"},
    // A name beginning with a digit's letter is not six digits.
    {"NamesBeginningWithDigits", "<table><tr><td%bgcolor=\"blue\">a<td%bgcolor=Aqua>b</table>"},
    {"NameThenALetter", "<table><tr><td%bgcolor=tealx>a<td%bgcolor=\"red\"x colspan=2>b</table>"},
    {"NameThenAHyphen", "<table><tr><td%bgcolor=teal-x>a<td%bgcolor=\"navy\"-2>b</table>"},
    {"NameThenAName", "<table><tr><td%bgcolor=redcolspan=2>a<td>b<tr><td>c</table>"},
    {"LongName", "<table><tr><td%bgcolor=\"lightgoldenrodyellow\">a<td>b</table>"},
    {"NoSuchName", "<table><tr><td%bgcolor=\"tea\">a<td%bgcolor=\"tealish\">b</table>"},
    {"NameAtTheTagEnd", "<table><tr><td%bgcolor=red>a<td%bgcolor=navy colspan=2>b</table>"},
    {"EmptyValue", "<table><tr><td%bgcolor=\"\">a<td%bgcolor=>b</table>"},
};

class ShadingValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ShadingValues, ReadAsTheAttributeLoopReadsThem) {
  tabletest::expectQuickReadAsLoop(GetParam().html);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShadingValues, ::testing::ValuesIn(kValueCases),
                         htmtest::CaseName());

// The values read where they lie need a colour's look-ahead after them in
// the window.  With the tag moved over a window's end one byte at a time,
// some positions leave too little of it, and the colour reader takes over:
// the colours and the listing stay those of the loop.
TEST(ShadingValues, SameWhereverTheWindowEnds) {
  const char* table =
      "<table><tr><td>a<td%bgcolor=\"#ffffcc\">b<td%bgcolor=\"teal\" colspan=2>c"
      "<td%bgcolor=redx>d<tr><td>e</table>";
  const tabletest::Logged loop =
      tabletest::readLogged("<!---->" + tabletest::replaced(table, '%', "  "));
  ASSERT_EQ(loop.log.shadeColours.size(), 3u);
  tabletest::expectAlikeWhereverTheWindowEnds(tabletest::replaced(table, '%', " "), loop);
}

}  // namespace
