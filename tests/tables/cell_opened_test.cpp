// A cell tag without attributes skips the step that starts hidden text at
// an element's opening tag: with no style, nothing can turn shown text off,
// and inside hidden text a cell is counted by nothing.  Each document is
// read as it stands and with every "<td>" and "<th>" given an attribute
// that changes nothing ("nowrap"), which takes the step: the listings must
// be the same.  The cases put plain cells in and around hidden text that
// spans, divisions, rows, cells and list items started.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/names.h"
#include "tables/table_run.h"

namespace {

struct OpenedCase {
  const char* name;
  const char* html;
};

void PrintTo(const OpenedCase& c, std::ostream* os) {
  *os << c.name;
}

// html with each "<td>" and "<th>" given the attribute.
std::string withAttribute(std::string_view html) {
  std::string out;
  for (size_t k = 0; k < html.size(); ++k) {
    out += html[k];
    if (html.substr(k, 4) == "<td>" || html.substr(k, 4) == "<th>") {
      out += html.substr(k + 1, 2);
      out += " nowrap";
      k += 2;
    }
  }
  return out;
}

class CellOpened : public ::testing::TestWithParam<OpenedCase> {};

TEST_P(CellOpened, PlainCellsListAsCellsThatTakeTheStep) {
  const std::string html = GetParam().html;
  const std::string taken = withAttribute(html);
  ASSERT_NE(taken, html);
  for (int32_t size : {64, 4096})
    EXPECT_EQ(tabletest::tableBody(html, size), tabletest::tableBody(taken, size))
        << taken << " buffer " << size;
}

const OpenedCase kOpenedCases[] = {
    {"Shown", "<table><tr><td>a<td>b<tr><th>c<td>d</table>e"},
    {"AfterAHiddenCell", "<table><tr><td style=\"display:none\">a<td>b<th>c</table>d"},
    {"InAHiddenRow", "<table><tr style=\"display:none\"><td>a<th>b<tr><td>c</table>d"},
    {"InsideAHiddenSpan", "<table><tr><td><span style=\"display:none\">a<td>b<th>c</table>d"},
    {"InsideAHiddenDivision",
     "<div style=\"display:none\"><table><tr><td>a<div>b</div><td>c</table></div>d"},
    {"InsideNestedHiddenDivisions",
     "<div style=\"display:none\"><div><table><tr><td>a<td>b</table></div>c</div>d"},
    {"InsideAHiddenItem", "<ul><li style=\"display:none\"><table><tr><td>a<td>b</table><li>c</ul>"},
    {"InANestedTable",
     "<table><tr><td style=\"display:none\"><table><tr><td>a</table><td>b</table>"},
};

INSTANTIATE_TEST_SUITE_P(Cases, CellOpened, ::testing::ValuesIn(kOpenedCases), htmtest::CaseName());

}  // namespace
