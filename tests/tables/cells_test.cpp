// The grid the host builds from the tokens: every row of the laid-out table
// has exactly columnCount cells, whatever spans the rows hold, no merge
// reaches past the row, and no token is lost however much one cell tag
// writes and however small the host's buffer.  Also the border and shading
// records registered with the host.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include "host/driver.h"
#include "host/host.h"
#include "host/streams.h"
#include "support/stream_reads.h"
#include "tables/table_run.h"

namespace {

// Runs small HTML tables through the host and checks what comes back. Each GridCase is paired with
// a buffer size and run as a whole document, and one walk over its tokens counts the cells between
// the table's definition and its end. The border and shading tests instead let tableBody fill a
// BorderLog and read the records by index, so the order of tables and cells in their HTML decides
// which record each check sees.
struct GridCase {
  const char* name;
  std::string html;
  int32_t rows;     // rows of the laid-out table
  int32_t columns;  // columnCount its definition must give
};

void PrintTo(const GridCase& c, std::ostream* os) {
  *os << c.name;
}

class Grid : public ::testing::TestWithParam<std::tuple<GridCase, int32_t>> {};

TEST_P(Grid, EveryRowHasColumnCountCells) {
  const GridCase& g = std::get<0>(GetParam());
  htmhost::Host host;
  htmhost::MemoryStream stream(g.html);
  htmhost::RunOptions options;
  options.bufferSize = std::get<1>(GetParam());
  const htmhost::RunResult run = htmhost::runDocument(host, stream.stream(), options);
  ASSERT_TRUE(run.ok()) << run.error;
  // -1 means no definition seen yet; a definition's column count is never 0 here, since a TK_TABLE
  // with 0 is taken as the end.
  int32_t columns = -1;
  int32_t cells = 0;
  int32_t ends = 0;
  for (const htmhost::Token& t : run.tokens) {
    if (t.code == TK_TABLE && t.u32(0) != 0) {
      ASSERT_EQ(columns, -1) << "a second definition";
      columns = static_cast<int32_t>(t.u32(0));
    } else if (t.code == TK_TABLE) {
      ++ends;
    } else if (t.code == TK_CELL) {
      ASSERT_NE(columns, -1) << "a cell before the definition";
      ASSERT_EQ(ends, 0) << "a cell after the end";
      ++cells;
    } else if (t.code == TK_MERGE) {
      // Equality fails too: with 3 columns the merge's first value may be at most 2.
      EXPECT_LT(static_cast<int32_t>(t.u32(0)), columns);
    }
  }
  EXPECT_EQ(columns, g.columns);
  EXPECT_EQ(ends, 1);
  // The definition enters the first cell.
  EXPECT_EQ(cells, g.rows * g.columns - 1);
}

std::string cells(const std::string& cell, int32_t n) {
  return htmtest::repeated(cell, n);
}

// Covered places count as cells of their row. In ColspanAndRowspanTogether the second row writes
// only d, but a covers two places and c one, which makes 4. Rows that would pass 255 columns are
// expected to stop there, as with 300 cells or colspan=9999.
const GridCase kGridCases[] = {
    {"RowsOfDifferentLengths", "<table><tr><td>a<td>b<tr><td>c<td>d<td>e<tr><td>f</table>", 3, 3},
    {"ColspanAndRowspanTogether",
     "<table><tr><td rowspan=2 colspan=2>a<td>b<td rowspan=3>c<tr><td>d<tr><td>e<td>f<td>g</table>",
     3, 4},
    {"NeighbouringShadedRowspans",
     "<table bgcolor=red><tr><td rowspan=2 bgcolor=blue>a<td rowspan=2>b<td>c<tr><td>d"
     "<tr bgcolor=lime><td>e<td>f<td>g</table>",
     3, 3},
    {"ColspanAfterARowspan",
     "<table><tr><td rowspan=2>a<td colspan=2>b<tr><td colspan=2>c<tr><td>d</table>", 3, 3},
    {"ThreeHundredCellsInARow", "<table><tr>" + cells("<td>x", 300) + "</table>", 1, 255},
    {"ColspanFarPastTheRow", "<table><tr><td>a<td colspan=300>b<tr><td>c<td colspan=9999>d</table>",
     2, 255},
    {"RowspansAcrossTheWidestTable",
     "<table><tr>" + cells("<td rowspan=3 bgcolor=red>x", 255) + "<tr><td>y<tr><td>z</table>", 3,
     255},
    {"CellsLongerThanAWindow",
     "<table border=1>" +
         htmtest::repeated("<tr><td rowspan=2>" + std::string(2500, 'a') + " <td>" +
                               std::string(2500, 'b') + " <td>c",
                           4) +
         "</table>",
     4, 4},
    {"RowspanAbove256", "<table><tr><td rowspan=258>a<td>b<tr><td>c<td>d<tr><td>e<td>f</table>", 3,
     3},
};

INSTANTIATE_TEST_SUITE_P(Cases, Grid,
                         ::testing::Combine(::testing::ValuesIn(kGridCases),
                                            ::testing::Values(64, 300, 4096)),
                         [](const ::testing::TestParamInfo<Grid::ParamType>& p) {
                           // The size keeps names unique, since each table runs with three
                           // buffers, as in RowspanAbove256_Buffer64.
                           return std::string(std::get<0>(p.param).name) + "_Buffer" +
                                  std::to_string(std::get<1>(p.param));
                         });

// Four tables leave two records: border and border=1 share the first, the two plain tables share
// the second.
TEST(BorderRecords, FullBorderIsRegisteredOncePerKind) {
  tabletest::BorderLog log;
  tabletest::tableBody(
      "<table border><tr><td>a</table><table border=1><tr><td>b</table>"
      "<table><tr><td>c</table><table><tr><td>d</table>",
      4096, &log);
  ASSERT_EQ(log.borders.size(), 2u);
  EXPECT_EQ(tabletest::maskOf(log.borders[0]), 15u);
  EXPECT_EQ(log.borders[0].side[0].kind, 1u);
  EXPECT_EQ(log.borders[1].side[0].kind, 2u);
}

TEST(BorderRecords, SidesWithoutBordersTakeTheBackgroundColour) {
  tabletest::BorderLog log;
  tabletest::tableBody("<table><tr><td rowspan=2>a<tr><td>b</table>", 4096, &log);
  ASSERT_EQ(log.borders.size(), 3u);  // full, then the span's first and last rows
  const BorderRecord& top = log.borders[1];
  // Mask bits do not follow the order of side[]: the open bottom is side[3], yet the bit missing
  // from 0x0D is 0x02. The span's last row lacks 0x01 instead.
  EXPECT_EQ(tabletest::maskOf(top), 0x0Du);
  EXPECT_EQ(top.side[1].colour, 0xFFFFFFu);  // top: the document's white
  EXPECT_EQ(top.side[1].kind, 2u);
  EXPECT_EQ(top.side[3].colour, 0u);  // bottom: not covered
  EXPECT_EQ(top.side[3].kind, 0u);
  EXPECT_EQ(tabletest::maskOf(log.borders[2]), 0x0Eu);
}

// The same two plain tables that share a record when ids are kept register twice here, because an
// id of 0 does not stop the second table from asking again.
TEST(BorderRecords, IdZeroIsNotKept) {
  tabletest::BorderLog log;
  log.zeroBorderIds = true;
  const std::string listing =
      tabletest::tableBody("<table><tr><td>a</table><table><tr><td>b</table>", 4096, &log);
  EXPECT_EQ(log.borders.size(), 2u);
  EXPECT_NE(listing.find("BORDER id=0\n"), std::string::npos);
}

TEST(ShadingRecords, RedIsTheLowByte) {
  tabletest::BorderLog log;
  tabletest::tableBody("<table><tr><td bgcolor=#FF0000>a<td bgcolor=\"#0000ff\">b</table>", 4096,
                       &log);
  ASSERT_EQ(log.shadeColours.size(), 2u);
  // Colours are 0x00BBGGRR, so the HTML digits FF0000 come out as 0x0000FF.
  EXPECT_EQ(log.shadeColours[0], 0x0000FFu);
  EXPECT_EQ(log.shadeColours[1], 0xFF0000u);
}

}  // namespace
