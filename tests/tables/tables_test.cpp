// Tables as the host sees them: the token listing of small tables, with
// border ids that name their side masks (table_run.h), read through small
// and large host buffers alike.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include "support/names.h"
#include "tables/table_run.h"

namespace {

using TableCase = tabletest::ListingCase;

// Each parameter pairs one document with one host buffer size, held as a tuple so that the
// instantiation below can form every pairing. The fixture keeps no state of its own: the border
// log, the shading count and the reading steps are made anew inside tableBody, so a case doesn't
// lean on an earlier one. Two readings must not overlap, though, because tableBody points the one
// shared currentLog at its own log and sets it back to null when the reading is done.
class Tables : public ::testing::TestWithParam<std::tuple<TableCase, int32_t>> {};

// The body listing is compared as a single string, so a missing, extra or reordered line fails,
// and so does an id that is off by one. To read the border ids, take away 100, then 16 if the
// sides are in the background colour; what is left is the side mask. 115 leaves 15, all four sides
// drawn, and 131 leaves 16 + 15, the same four sides in a table without borders. In a mask, 2 is
// the bottom side, 1 the top, and left and right together make 12.
TEST_P(Tables, Listing) {
  const TableCase& c = std::get<0>(GetParam());
  // No log is handed over, so tableBody uses a fresh local one and the shading ids start at 1
  // again in each run; the expected "SHADE id=1" lines depend on that. The document is added to
  // the message because the test name carries only the case name and the size.
  EXPECT_EQ(tabletest::tableBody(c.html, std::get<1>(GetParam())), c.expected) << c.html;
}

// Widths are listed at 15 units a pixel: 600 pixels are 9000 units, so a cell of 100 pixels takes
// 1500 and a missing width the other 7500. Spanned widths are split in whole pixels, 101 into 50
// and 51, hence 750 and 765. "-1,0" leaves the widths to the host. A rowspan opens with border 129
// (no bottom side), passes through 128 (left and right only) and closes with 130 (no top side).
// Rowspans keep their low byte: 258 acts as 2 and 257 as 1. A CELL line ends a row as well as a
// cell, and the table's last cell has none.
const TableCase kTableCases[] = {
    {"SmallTableWithBorders",
     "<table border=1><tr><td>A</td><td>B</td></tr><tr><td>C</td><td>D</td></tr></table>",
     "TABLE 2 widths=-1,0 indent=0 border=1\n"
     "BORDER id=115\n"
     "TEXT \"A\"\n"
     "CELL\n"
     "TEXT \"B\"\n"
     "CELL\n"
     "TEXT \"C\"\n"
     "CELL\n"
     "TEXT \"D\"\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"ColspanMergesAndTheNextCellSkips", "<table><tr><td colspan=2>A<tr><td>B<td>C</table>",
     "TABLE 2 widths=-1,0 indent=0 border=0\n"
     "BORDER id=131\n"
     "MERGE cells=1\n"
     "TEXT \"A\"\n"
     "CELL\n"
     "CELL\n"
     "TEXT \"B\"\n"
     "CELL\n"
     "TEXT \"C\"\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"RowspanCoveredCellKeepsTheSpanOpen", "<table><tr><td rowspan=2>A<td>B<tr><td>C</table>",
     "TABLE 2 widths=-1,0 indent=0 border=0\n"
     "BORDER id=131\n"
     "BORDER id=129\n"
     "TEXT \"A\"\n"
     "CELL\n"
     "BORDER id=131\n"
     "TEXT \"B\"\n"
     "CELL\n"
     "BORDER id=130\n"
     "CELL\n"
     "BORDER id=131\n"
     "SHADE none\n"
     "TEXT \"C\"\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"RowspanOfThreeHasMiddleAndLastRows",
     "<table><tr><td rowspan=3>A<td>B<tr><td>C<tr><td>D</table>",
     "TABLE 2 widths=-1,0 indent=0 border=0\n"
     "BORDER id=131\n"
     "BORDER id=129\n"
     "TEXT \"A\"\n"
     "CELL\n"
     "BORDER id=131\n"
     "TEXT \"B\"\n"
     "CELL\n"
     "BORDER id=128\n"
     "CELL\n"
     "BORDER id=131\n"
     "SHADE none\n"
     "TEXT \"C\"\n"
     "CELL\n"
     "BORDER id=130\n"
     "CELL\n"
     "BORDER id=131\n"
     "SHADE none\n"
     "TEXT \"D\"\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"RowspanWithColspanCoversTwoColumns",
     "<table><tr><td rowspan=2 colspan=2>A<td>B<tr><td>C</table>",
     "TABLE 3 widths=-1,0,0 indent=0 border=0\n"
     "BORDER id=131\n"
     "BORDER id=129\n"
     "MERGE cells=1\n"
     "TEXT \"A\"\n"
     "CELL\n"
     "CELL\n"
     "BORDER id=131\n"
     "TEXT \"B\"\n"
     "CELL\n"
     "BORDER id=130\n"
     "MERGE cells=1\n"
     "CELL\n"
     "CELL\n"
     "BORDER id=131\n"
     "SHADE none\n"
     "TEXT \"C\"\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"NeighbouringRowspansAreSeparateRuns",
     "<table><tr><td rowspan=2>A<td rowspan=2>B<td>C<tr><td>D</table>",
     "TABLE 3 widths=-1,0,0 indent=0 border=0\n"
     "BORDER id=131\n"
     "BORDER id=129\n"
     "TEXT \"A\"\n"
     "CELL\n"
     "BORDER id=129\n"
     "TEXT \"B\"\n"
     "CELL\n"
     "BORDER id=131\n"
     "TEXT \"C\"\n"
     "CELL\n"
     "BORDER id=130\n"
     "CELL\n"
     "BORDER id=130\n"
     "CELL\n"
     "BORDER id=131\n"
     "SHADE none\n"
     "TEXT \"D\"\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"ShadedRowspanShadesTheCoveredCell",
     "<table><tr><td rowspan=2 bgcolor=red>A<td>B<tr><td>C</table>",
     "TABLE 2 widths=-1,0 indent=0 border=0\n"
     "BORDER id=131\n"
     "BORDER id=129\n"
     "SHADE id=1\n"
     "TEXT \"A\"\n"
     "SHADE none\n"
     "CELL\n"
     "BORDER id=131\n"
     "TEXT \"B\"\n"
     "CELL\n"
     "BORDER id=130\n"
     "SHADE id=1\n"
     "SHADE none\n"
     "CELL\n"
     "BORDER id=131\n"
     "TEXT \"C\"\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"UnshadedRowspanUnderAnEarlierShadedOne",
     "<table><tr><td rowspan=2 bgcolor=red>A<td>B<tr><td>C<tr><td "
     "rowspan=2>D<td>E<tr><td>F</table>",
     "TABLE 2 widths=-1,0 indent=0 border=0\n"
     "BORDER id=131\n"
     "BORDER id=129\n"
     "SHADE id=1\n"
     "TEXT \"A\"\n"
     "SHADE none\n"
     "CELL\n"
     "BORDER id=131\n"
     "TEXT \"B\"\n"
     "CELL\n"
     "BORDER id=130\n"
     "SHADE id=1\n"
     "SHADE none\n"
     "CELL\n"
     "BORDER id=131\n"
     "TEXT \"C\"\n"
     "CELL\n"
     "BORDER id=129\n"
     "TEXT \"D\"\n"
     "CELL\n"
     "BORDER id=131\n"
     "TEXT \"E\"\n"
     "CELL\n"
     "BORDER id=130\n"
     "CELL\n"
     "BORDER id=131\n"
     "SHADE none\n"
     "TEXT \"F\"\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"ShadingInheritsFromRowAndTable",
     "<table bgcolor=red><tr><td>A<td bgcolor=blue>B<tr bgcolor=lime><td>C</table>",
     "TABLE 2 widths=-1,0 indent=0 border=0\n"
     "BORDER id=131\n"
     "SHADE id=1\n"
     "TEXT \"A\"\n"
     "CELL\n"
     "SHADE id=2\n"
     "TEXT \"B\"\n"
     "SHADE none\n"
     "CELL\n"
     "SHADE id=3\n"
     "TEXT \"C\"\n"
     "CELL\n"
     "SHADE none\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"ShadedRowInAnUnshadedTable",
     "<table><tr bgcolor=lime><td>A<td bgcolor=blue>B<td>C<tr><td>D</table>",
     "TABLE 3 widths=-1,0,0 indent=0 border=0\n"
     "BORDER id=131\n"
     "SHADE id=1\n"
     "TEXT \"A\"\n"
     "CELL\n"
     "SHADE id=2\n"
     "TEXT \"B\"\n"
     "CELL\n"
     "SHADE id=1\n"
     "TEXT \"C\"\n"
     "SHADE none\n"
     "CELL\n"
     "TEXT \"D\"\n"
     "CELL\n"
     "CELL\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"StyleBackgroundShadesACell",
     "<table><tr><td style=\"background-color:#00FF00\">A<td>B</table>",
     "TABLE 2 widths=-1,0 indent=0 border=0\n"
     "BORDER id=131\n"
     "SHADE id=1\n"
     "TEXT \"A\"\n"
     "SHADE none\n"
     "CELL\n"
     "TEXT \"B\"\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"HeaderCellIsBoldAndCentred", "<table><tr><th>H<td>D</table>x",
     "ATTR +bold\n"
     "TABLE 2 widths=-1,0 indent=0 border=0\n"
     "BORDER id=131\n"
     "PARA left=0 right=0 first=0 align=centre\n"
     "TEXT \"H\"\n"
     "ATTR -bold\n"
     "CELL\n"
     "PARA left=0 right=0 first=0 align=left\n"
     "TEXT \"D\"\n"
     "BORDER reset\n"
     "TABLE end\n"
     "TEXT \"x\"\n"},
    {"RowAlignWinsOverCellAlign", "<table><tr align=center><td align=right>A<td>B</table>",
     "TABLE 2 widths=-1,0 indent=0 border=0\n"
     "BORDER id=131\n"
     "PARA left=0 right=0 first=0 align=centre\n"
     "TEXT \"A\"\n"
     "CELL\n"
     "PARA left=0 right=0 first=0 align=left\n"
     "PARA left=0 right=0 first=0 align=centre\n"
     "TEXT \"B\"\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"CellAlignRight", "<table><tr><td align=right>A<td>B</table>",
     "TABLE 2 widths=-1,0 indent=0 border=0\n"
     "BORDER id=131\n"
     "PARA left=0 right=0 first=0 align=right\n"
     "TEXT \"A\"\n"
     "CELL\n"
     "PARA left=0 right=0 first=0 align=left\n"
     "TEXT \"B\"\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"ShortRowIsFilledWithEmptyCells",
     "<table><tr><td>A<td>B<td>C<tr><td>D<tr><td>E<td>F<td>G</table>",
     "TABLE 3 widths=-1,0,0 indent=0 border=0\n"
     "BORDER id=131\n"
     "TEXT \"A\"\n"
     "CELL\n"
     "TEXT \"B\"\n"
     "CELL\n"
     "TEXT \"C\"\n"
     "CELL\n"
     "TEXT \"D\"\n"
     "CELL\n"
     "CELL\n"
     "CELL\n"
     "TEXT \"E\"\n"
     "CELL\n"
     "TEXT \"F\"\n"
     "CELL\n"
     "TEXT \"G\"\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"AttributesCloseAtTheNextCell", "<table><tr><td><b><i>A<td>B</table>",
     "TABLE 2 widths=-1,0 indent=0 border=0\n"
     "BORDER id=131\n"
     "ATTR +bold\n"
     "ATTR +italic\n"
     "TEXT \"A\"\n"
     "ATTR -italic\n"
     "ATTR -bold\n"
     "CELL\n"
     "TEXT \"B\"\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"NestedTableBecomesBreaks", "<table><tr><td>A<table><tr><td>B</table>C</table>",
     "TABLE 1 widths=-1 indent=0 border=0\n"
     "BORDER id=131\n"
     "TEXT \"A\"\n"
     "BREAK\n"
     "BREAK\n"
     "TEXT \"B\"\n"
     "BREAK\n"
     "TEXT \"C\"\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"BorderNoneAndZeroGiveNone",
     "<table border=\"NONE\"><tr><td>A</table><table border=0><tr><td>B</table><table "
     "border='0'><tr><td>C</table>",
     "TABLE 1 widths=-1 indent=0 border=0\n"
     "BORDER id=131\n"
     "TEXT \"A\"\n"
     "BORDER reset\n"
     "TABLE end\n"
     "TABLE 1 widths=-1 indent=0 border=0\n"
     "BORDER id=131\n"
     "TEXT \"B\"\n"
     "BORDER reset\n"
     "TABLE end\n"
     "TABLE 1 widths=-1 indent=0 border=1\n"
     "BORDER id=115\n"
     "TEXT \"C\"\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"WidthsInPixelsAndPercent", "<table width=600><tr><td width=100>A<td width=50%>B</table>",
     "TABLE 2 widths=1500,4500 indent=0 border=0\n"
     "BORDER id=131\n"
     "TEXT \"A\"\n"
     "CELL\n"
     "TEXT \"B\"\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"MissingWidthTakesWhatIsLeft", "<table width=600><tr><td width=100>A<td>B</table>",
     "TABLE 2 widths=1500,7500 indent=0 border=0\n"
     "BORDER id=131\n"
     "TEXT \"A\"\n"
     "CELL\n"
     "TEXT \"B\"\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"WidthsAboveTheTableWithAMissingOneGoToTheHost",
     "<table width=300><tr><td width=400>A<td>B</table>",
     "TABLE 2 widths=-1,0 indent=0 border=0\n"
     "BORDER id=131\n"
     "TEXT \"A\"\n"
     "CELL\n"
     "TEXT \"B\"\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"WidthsAboveTheTableAllGivenArePassedOn",
     "<table width=300><tr><td width=400>A<td width=200>B</table>",
     "TABLE 2 widths=6000,3000 indent=0 border=0\n"
     "BORDER id=131\n"
     "TEXT \"A\"\n"
     "CELL\n"
     "TEXT \"B\"\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"SpannedWidthIsSplitWithTheRemainderRight",
     "<table width=600><tr><td colspan=2 width=101>A<tr><td>B<td>C</table>",
     "TABLE 2 widths=750,765 indent=0 border=0\n"
     "BORDER id=131\n"
     "MERGE cells=1\n"
     "TEXT \"A\"\n"
     "CELL\n"
     "CELL\n"
     "TEXT \"B\"\n"
     "CELL\n"
     "TEXT \"C\"\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"TableWidthPercentOfThePage",
     "<table width=50%><tr><td width=50%>A<td width=100>B</table><table><tr><td width=50%>C<td "
     "width=100>D</table>",
     "TABLE 2 widths=2340,1500 indent=0 border=0\n"
     "BORDER id=131\n"
     "TEXT \"A\"\n"
     "CELL\n"
     "TEXT \"B\"\n"
     "BORDER reset\n"
     "TABLE end\n"
     "TABLE 2 widths=4680,1500 indent=0 border=0\n"
     "BORDER id=131\n"
     "TEXT \"C\"\n"
     "CELL\n"
     "TEXT \"D\"\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"ColspanWithoutDigitsIsNoSpan", "<table><tr><td colspan=x>A<td colspan=0>B<td>C</table>",
     "TABLE 3 widths=-1,0,0 indent=0 border=0\n"
     "BORDER id=131\n"
     "TEXT \"A\"\n"
     "CELL\n"
     "TEXT \"B\"\n"
     "CELL\n"
     "TEXT \"C\"\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"RowspanAbove256KeepsTheLowByte",
     "<table><tr><td rowspan=258>A<td>B<tr><td>C<tr><td>D</table>",
     "TABLE 2 widths=-1,0 indent=0 border=0\n"
     "BORDER id=131\n"
     "BORDER id=129\n"
     "TEXT \"A\"\n"
     "CELL\n"
     "BORDER id=131\n"
     "TEXT \"B\"\n"
     "CELL\n"
     "BORDER id=130\n"
     "CELL\n"
     "BORDER id=131\n"
     "SHADE none\n"
     "TEXT \"C\"\n"
     "CELL\n"
     "TEXT \"D\"\n"
     "CELL\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"RowspanOf257IsNoSpan", "<table><tr><td rowspan=257>A<td>B<tr><td>C</table>",
     "TABLE 2 widths=-1,0 indent=0 border=0\n"
     "BORDER id=131\n"
     "TEXT \"A\"\n"
     "CELL\n"
     "TEXT \"B\"\n"
     "CELL\n"
     "TEXT \"C\"\n"
     "CELL\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"TableTagCutShortIsText", "a<table border=1<b>x</b>",
     "TEXT \"a\"\n"
     "TEXT \"<\"\n"
     "TEXT \"table border=1\"\n"
     "ATTR +bold\n"
     "TEXT \"x\"\n"
     "ATTR -bold\n"},
    {"TableTagCutByTheEnd", "a<table border=1",
     "TEXT \"a\"\n"
     "TEXT \"<\"\n"
     "TEXT \"table border=1\"\n"},
    {"UnendedTableIsGivenUp", "<table><tr><td>A<td>B",
     "TEXT \"A\"\n"
     "TEXT \"B\"\n"},
    {"CellTagBrokenByLessThanGivesTheTableUp", "<table><tr><td width=5<td>A</table>B",
     "TEXT \"A\"\n"
     "TEXT \"B\"\n"},
    {"TableWithoutCellsIsGivenUp", "<table><tr></tr></table>x", "TEXT \"x\"\n"},
    {"CellsOutsideTablesAreText", "<tr><td>A</td></tr>", "TEXT \"A\"\n"},
    {"CellInACommentIsNotCounted", "<table><tr><td>A<!-- <td>B --></table>",
     "TABLE 1 widths=-1 indent=0 border=0\n"
     "BORDER id=131\n"
     "TEXT \"A\"\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"NestedTableEndsThePrescan",
     "<table><tr><td>A<td>B<tr><td><table><tr><td>1<td>2<td>3</table><td>C</table>",
     "TABLE 2 widths=-1,0 indent=0 border=0\n"
     "BORDER id=131\n"
     "TEXT \"A\"\n"
     "CELL\n"
     "TEXT \"B\"\n"
     "CELL\n"
     "BREAK\n"
     "BREAK\n"
     "TEXT \"1\"\n"
     "BREAK\n"
     "TEXT \"2\"\n"
     "BREAK\n"
     "TEXT \"3\"\n"
     "BREAK\n"
     "CELL\n"
     "TEXT \"C\"\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"RowAlignEndsWithItsTable", "<table><tr align=center><td>a</table><table><td>b</table>",
     "TABLE 1 widths=-1 indent=0 border=0\n"
     "BORDER id=131\n"
     "PARA left=0 right=0 first=0 align=centre\n"
     "TEXT \"a\"\n"
     "BORDER reset\n"
     "TABLE end\n"
     "PARA left=0 right=0 first=0 align=left\n"
     "TABLE 1 widths=-1 indent=0 border=0\n"
     "BORDER id=131\n"
     "PARA left=0 right=0 first=0 align=left\n"
     "TEXT \"b\"\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"OpenTablesCloseAtTheEnd", "<table><tr><td>A<table><tr><td>B",
     "TABLE 1 widths=-1 indent=0 border=0\n"
     "BORDER id=131\n"
     "TEXT \"A\"\n"
     "BREAK\n"
     "BREAK\n"
     "TEXT \"B\"\n"
     "TABLE end\n"
     "TABLE end\n"},
    {"FontTagsCloseAtTheCellsEnd", "<font face=Arial><table><tr><td>A</td><td>B</table>C",
     "FONT id=0 size=12 face=\"Arial\"\n"
     "TABLE 2 widths=-1,0 indent=0 border=0\n"
     "BORDER id=131\n"
     "TEXT \"A\"\n"
     "FONT id=1 size=12 face=\"Times New Roman\"\n"
     "CELL\n"
     "TEXT \"B\"\n"
     "BORDER reset\n"
     "TABLE end\n"
     "TEXT \"C\"\n"},
};

// Combine runs each case at all three buffer sizes against the same expected text, so no listing
// line may depend on where a host buffer happens to end. A new case needs only an entry in the
// array, which has to be defined above this point for ValuesIn to copy its elements.
INSTANTIATE_TEST_SUITE_P(Cases, Tables,
                         ::testing::Combine(::testing::ValuesIn(kTableCases),
                                            ::testing::Values(64, 300, 4096)),
                         [](const ::testing::TestParamInfo<Tables::ParamType>& p) {
                           // GoogleTest needs unique test names made of letters, digits and
                           // underscores. The case name alone would occur three times, once for
                           // each buffer size, so the size is appended, as in
                           // "CellAlignRight_Buffer64". Case names in the array must therefore
                           // differ from each other and contain no blanks or hyphens. The case is
                           // element 0 of the tuple and the size element 1, in the order given to
                           // Combine.
                           return std::string(std::get<0>(p.param).name) + "_Buffer" +
                                  std::to_string(std::get<1>(p.param));
                         });

// A cell's colour name is stepped over at once when a byte that is not a
// letter follows it.  The plain rule reads on through the name's letters;
// six digits of the same colour leave nothing to read, so each document
// must list as its twin with the digits, colours registered included.
struct ColourNameCase {
  // Keep it unique in the array and free of blanks and punctuation, as it serves to tell the
  // generated tests apart.
  const char* name;
  // Must give its colour as a name in at least one bgcolor that gets registered; a document that
  // registers no colour fails the test.
  const char* withName;
  // The same table with only the colour's spelling changed. Attributes, cells and text have to
  // match withName, since the two listings are compared whole. It takes the place of a written-out
  // expected listing.
  const char* withDigits;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ColourNameCase. Without it, a failing parameter would be shown as the raw bytes of three
// pointers.
void PrintTo(const ColourNameCase& c, std::ostream* os) {
  *os << c.name;
}

// The parameter is the plain case, not a tuple with a size as in Tables, because the test body
// itself goes through the buffer sizes.
class ColourNames : public ::testing::TestWithParam<ColourNameCase> {};

// One reading serves as the yardstick for the other, so the test shows that name and digits act
// alike, not what the listing should be. The attributes after the colour are what reveal a wrong
// stopping place: if reading went on at the wrong byte after "navy", colspan=2 could be lost and
// the listing would differ from that of the twin.
TEST_P(ColourNames, ListAsTheSameColourInDigits) {
  const ColourNameCase& c = GetParam();
  // Both spellings are read at the same size in each round, so the only difference between the two
  // readings is the colour's spelling.
  for (int32_t size : {64, 4096}) {
    // The two logs are separate and new in each round. Colours are appended and shading ids
    // counted on within a log, so with a shared one the second reading would start at "SHADE id=2"
    // where the first had id=1, and the listings would differ for no good reason.
    tabletest::BorderLog named;
    tabletest::BorderLog digits;
    const std::string listing = tabletest::tableBody(c.withName, size, &named);
    // The second reading starts only after the first has finished and its listing is stored, which
    // the shared currentLog requires.
    EXPECT_EQ(listing, tabletest::tableBody(c.withDigits, size, &digits)) << c.withName;
    // The listing can't show a wrong colour, because a shading id is just the count of
    // registrations: red and teal would both be listed as id=1. The registered values are
    // therefore compared too, in their order.
    EXPECT_EQ(named.shadeColours, digits.shadeColours) << c.withName;
    // Two empty lists would pass the comparison above, so this makes sure that a colour was
    // registered at all.
    EXPECT_FALSE(named.shadeColours.empty());
  }
}

// Between them the cases cover double quotes, single quotes and bare values, capitals in names,
// and a name followed by a quote, a blank, the tag's end or another letter. In the last case
// "Redish" counts as red: the twin has #FF0000, and the leftover "ish" must not disturb width=50.
// RowAndCell registers more than one colour, the row's red reaching B and aqua belonging to A, so
// there the order of the colours counts as well.
const ColourNameCase kColourNameCases[] = {
    {"QuotedThenAlign", "<table><tr><td bgcolor=\"Teal\" align=right>A<td>B</table>",
     "<table><tr><td bgcolor=\"#008080\" align=right>A<td>B</table>"},
    {"BareThenSpans", "<table><tr><td bgcolor=navy colspan=2 rowspan=2>A<td>B<tr><td>C</table>",
     "<table><tr><td bgcolor=000080 colspan=2 rowspan=2>A<td>B<tr><td>C</table>"},
    {"RightAgainstTheTagEnd", "<table><tr><td>A<td bgcolor=Silver>B</table>",
     "<table><tr><td>A<td bgcolor=#C0C0C0>B</table>"},
    {"RowAndCell", "<table><tr bgcolor=red align=center><td bgcolor='Aqua'>A<td>B</table>",
     "<table><tr bgcolor=#FF0000 align=center><td bgcolor='#00FFFF'>A<td>B</table>"},
    // A letter after the name: it is read on, and "align" starts inside
    // "Aqua".
    {"NameRunningIntoAnAttribute", "<table><tr><td bgcolor=aqualign=right>A<td>B</table>",
     "<table><tr><td bgcolor=#00FFFF align=right>A<td>B</table>"},
    {"LongerNameAfterAShorterOne", "<table><tr><td bgcolor=Redish width=50>A<td>B</table>",
     "<table><tr><td bgcolor=#FF0000 width=50>A<td>B</table>"},
};

// Each case becomes one test that covers both buffer sizes, so the case name is enough to keep the
// test names apart.
INSTANTIATE_TEST_SUITE_P(Cases, ColourNames, ::testing::ValuesIn(kColourNameCases),
                         htmtest::CaseName());

}  // namespace
