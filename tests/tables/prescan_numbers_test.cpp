// The pre-scan reads the number of a width, colspan or rowspan in a cell
// tag where it lies when '=' comes right after the name, and with its
// loops over blanks, quotes and digits otherwise.  Each case is read both
// ways, with '%' standing for nothing (the value read where it lies) or a
// blank before the '=' (the loops): the columns and their widths must be
// the same.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "input/window_context.h"
#include "support/names.h"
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

}  // namespace
