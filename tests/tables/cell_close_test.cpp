// The closing tag of a cell: it ends the cell's hidden text and closes the
// font tags still open.  The handler takes the common close (no hidden
// text, no font tag open) without a call; each case is one where it must
// not stop there, or one where it may, next to its twin.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/names.h"
#include "tables/table_run.h"

namespace {

using CloseCase = tabletest::ListingCase;

class CellClose : public ::testing::TestWithParam<CloseCase> {};

TEST_P(CellClose, Listing) {
  const CloseCase& c = GetParam();
  for (int32_t size : {64, 4096})
    EXPECT_EQ(tabletest::tableBody(c.html, size), c.expected) << c.html << " buffer " << size;
}

const CloseCase kCloseCases[] = {
    // The cell's own hidden text ends at its close: the text after it shows.
    {"HiddenCellEndsAtItsClose", "<table><tr><td style=\"display:none\">A</td>B<td>C</table>",
     "TABLE 2 widths=-1,0 indent=0 border=0\n"
     "BORDER id=131\n"
     "TEXT \"B\"\n"
     "CELL\n"
     "TEXT \"C\"\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"HiddenHeaderCellEndsAtItsClose", "<table><tr><th style=\"display:none\">A</th>B<td>C</table>",
     "ATTR +bold\n"
     "TABLE 2 widths=-1,0 indent=0 border=0\n"
     "BORDER id=131\n"
     "PARA left=0 right=0 first=0 align=centre\n"
     "TEXT \"B\"\n"
     "ATTR -bold\n"
     "CELL\n"
     "PARA left=0 right=0 first=0 align=left\n"
     "TEXT \"C\"\n"
     "BORDER reset\n"
     "TABLE end\n"},
    // Hidden text that another element started goes on past the close.
    {"HiddenSpanGoesOnPastTheClose",
     "<table><tr><td><span style=\"display:none\">A</td>B<td>C</table>",
     "TABLE 2 widths=-1,0 indent=0 border=0\n"
     "BORDER id=131\n"
     "CELL\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"HiddenRowGoesOnPastTheClose", "<table><tr style=\"display:none\"><td>A</td>B<td>C</table>",
     "TABLE 2 widths=-1,0 indent=0 border=0\n"
     "BORDER id=131\n"
     "CELL\n"
     "BORDER reset\n"
     "TABLE end\n"},
    // A font tag opened in the cell closes at its close, shown or hidden.
    {"FontOpenInTheCellCloses", "<table><tr><td><font face=Arial>A</td>B<td>C</table>",
     "TABLE 2 widths=-1,0 indent=0 border=0\n"
     "BORDER id=131\n"
     "FONT id=0 size=12 face=\"Arial\"\n"
     "TEXT \"A\"\n"
     "FONT id=1 size=12 face=\"Times New Roman\"\n"
     "TEXT \"B\"\n"
     "CELL\n"
     "TEXT \"C\"\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"FontOpenInAHiddenCellCloses",
     "<table><tr><td style=\"display:none\">A<font face=Arial>B</td>C<td>D</table>",
     "TABLE 2 widths=-1,0 indent=0 border=0\n"
     "BORDER id=131\n"
     "FONT id=0 size=12 face=\"Arial\"\n"
     "FONT id=1 size=12 face=\"Times New Roman\"\n"
     "TEXT \"C\"\n"
     "CELL\n"
     "TEXT \"D\"\n"
     "BORDER reset\n"
     "TABLE end\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, CellClose, ::testing::ValuesIn(kCloseCases), htmtest::CaseName());

}  // namespace
