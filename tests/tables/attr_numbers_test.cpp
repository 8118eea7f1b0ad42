// The numbers of width, colspan and rowspan values in a tag that lies in
// the window are read where they lie, one to three digits told apart by
// the bytes after them, longer ones digit by digit; in a tag that runs
// past the window's end they are read through the refills.  Each case's
// '@' stands for eighty widths of the usual shape, which make the tag long,
// and the table is read after comments of many lengths, so that the window
// ends before the digits for some and after the tag for others: the listing and the borders
// registered must be the same for all.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/names.h"
#include "tables/table_run.h"

namespace {

struct NumberCase {
  const char* name;
  const char* html;
};

void PrintTo(const NumberCase& c, std::ostream* os) {
  *os << c.name;
}

const NumberCase kNumberCases[] = {
    {"OneToFourDigitSpans",
     "<table border=1><tr><td@ colspan=1>a<td@ colspan=12 rowspan=2>b<td@ colspan=123>c"
     "<td@ colspan=1234>d<tr><td>e</table>"},
    {"SpansBeforeEachEnd",
     "<table border=1><tr><td@ rowspan=2>a<td@ rowspan=3\">b<td@ rowspan=\"2\" colspan=2>c"
     "<tr><td@ colspan=2:>d<td>e<tr><td>f</table>"},
    {"OneToFourDigitWidths",
     "<table><tr><td@ width=5>a<td@ width=50>b<td@ width=150>c<td@ width=1500>d</table>"},
    {"PercentWidths", "<table><tr><td@ width=5%>a<td@ width=\"25%\">b<td@ width=100%>c</table>"},
    {"LeadingZeros",
     "<table border=1><tr><td@ colspan=02>a<td@ colspan=002 rowspan=0002>b<tr><td>c</table>"},
    {"ZeroSpans", "<table border=1><tr><td@ colspan=0 rowspan=0>a<td>b<tr><td>c</table>"},
    // A row span keeps the low byte of its count less one: a digit too many
    // or too few shows in the rows the span covers.
    {"FourDigitRowspan", "<table border=1><tr><td@ rowspan=2573>a<td>b<tr><td>c<tr><td>d</table>"},
    {"TwoDigitRowspanBeforeAColon",
     "<table border=1><tr><td@ rowspan=25:>a<td>b<tr><td>c<tr><td>d<tr><td>e<tr><td>f</table>"},
    {"LongSpans", "<table border=1><tr><td@ rowspan=300 colspan=4294967298>a<tr><td>b</table>"},
};

std::string lengthened(const char* html) {
  std::string widths;
  for (int32_t k = 0; k < 80; ++k) widths += " width=1";
  return tabletest::replaced(html, '@', widths);
}

class AttrNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(AttrNumbers, ReadTheSameWhereverTheWindowEnds) {
  const std::string table = lengthened(GetParam().html);
  const tabletest::Logged first = tabletest::readLogged("<!---->" + table);
  ASSERT_NE(first.listing.find("TEXT \"a\""), std::string::npos) << first.listing;
  tabletest::expectAlikeWhereverTheWindowEnds(table, first, 3);
}

INSTANTIATE_TEST_SUITE_P(Cases, AttrNumbers, ::testing::ValuesIn(kNumberCases),
                         htmtest::CaseName());

}  // namespace
