// The listing lines that tests of the reader compare against.

#include "host/listing.h"

#include <gtest/gtest.h>
#include <htmreader/htmreader.h>

#include <ostream>
#include <string>

#include "token_bytes.h"

namespace {

using hosttest::imageOps;
using hosttest::Ops;
using hosttest::token;
using htmhost::formatToken;
using htmhost::Token;

// Checks the one-line text that formatToken gives for a token, and the text that listing gives for
// a run of tokens. The bulk is a table: a LineCase pairs a token, put together from a token code
// and hand-written operand bytes, with the exact line expected, and one parameterised test
// compares the two. Writing the operands by hand lets the table hold odd and malformed tokens
// beside ordinary ones. Separate tests after it cover an image with one field altered by offset,
// font faces supplied by the caller, and the newline that ends a line.
struct LineCase {
  // Becomes the last part of the test's name through the lambda that closes the table, so it must
  // be unique there and use only letters, digits and underscores, as GoogleTest requires.
  const char* name;
  Token token;
  // Rows whose line holds a backslash use raw literals: \x00 is then four printed characters, not
  // a NUL that would end this C string early.
  const char* line;
};

// The case's name where the test name shows its parameter.
void PrintTo(const LineCase& c, std::ostream* os) {
  *os << c.name;
}

// Has no state or set-up; it only ties the LineCase parameter to the suite.
class Lines : public testing::TestWithParam<LineCase> {};

TEST_P(Lines, FormatAsDocumented) {
  EXPECT_EQ(formatToken(GetParam().token), GetParam().line);
}

// Writes a count of 15, then for each stop a kind byte and a 32-bit position. The stops begin at 0
// and the kinds are 0, and TabsEven needs both to get the short "step=" form: TabsNotFromZero and
// TabsWithKind show that a list starting at 720, or one with a kind of 1, is written out stop by
// stop.
Ops fifteenTabs(uint32_t step) {
  Ops ops;
  ops.u32(15);
  // With a step of 720 the stops run 0, 720, 1440 and so on up to 14 * 720 = 10080.
  for (uint32_t k = 0; k < 15; ++k) ops.u8(0).u32(k * step);
  return ops;
}

// Only the kind and the first of the two closing words vary. With kind 2 and both closing words
// 0xFFFFFFFF the line shows just the size and margins. page(3, 0) makes the kind appear, and both
// closing words with it, although the second still has its usual value.
Ops page(uint8_t kind, uint32_t tail) {
  return Ops().u8(kind).u32(12240).u32(15840).u32(1440).u32(1308).u32(1440).u32(1440).u32(tail).u32(
      0xFFFFFFFF);
}

// Signed and packed operands are easiest to misread. In ParaCentreBody 0xFFFFFE98 is -360 as a
// signed 32-bit number, and 0x22 splits into 2 for centre and 0x20 for body; in ParaOtherBits 0x43
// leaves 0x40 without a name, so it is shown in hex. In the ATTR rows 0x8000 gives the plus sign,
// and the bits below it choose the name. Operands that do not fit the token fall back to raw hex:
// TextCountPastOperands claims 9 bytes but has 2, and its count prints as 09000000, low byte
// first.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, Lines,
    testing::Values(
        LineCase{"Text", token(TK_TEXT, Ops().u32(12).text("Hello, world")),
                 R"(TEXT "Hello, world")"},
        LineCase{"TextEscapes", token(TK_TEXT, Ops().u32(6).text("a\"\\\r\xE9~")),
                 R"(TEXT "a\"\\\x0D\xE9~")"},
        LineCase{"TextNulAndDel", token(TK_TEXT, Ops().u32(2).text(std::string("\0\x7F", 2))),
                 R"(TEXT "\x00\x7F")"},
        LineCase{"ParaLeft", token(TK_PARA, Ops().u32(0).u32(0).u32(0).u8(0)),
                 "PARA left=0 right=0 first=0 align=left"},
        LineCase{"ParaCentreBody", token(TK_PARA, Ops().u32(720).u32(360).u32(0xFFFFFE98).u8(0x22)),
                 "PARA left=720 right=360 first=-360 align=centre+body"},
        LineCase{"ParaOtherBits", token(TK_PARA, Ops().u32(0).u32(0).u32(0).u8(0x43)),
                 "PARA left=0 right=0 first=0 align=justify+0x40"},
        LineCase{"AttrBoldOn", token(TK_ATTR, Ops().u32(0x8001)), "ATTR +bold"},
        LineCase{"AttrItalicOff", token(TK_ATTR, Ops().u32(0x0002)), "ATTR -italic"},
        LineCase{"AttrSubscriptOn", token(TK_ATTR, Ops().u32(0x8020)), "ATTR +subscript"},
        LineCase{"AttrUnnamed", token(TK_ATTR, Ops().u32(0x8040)), "ATTR +0x40"},
        LineCase{"AttrTwoBits", token(TK_ATTR, Ops().u32(0x0003)), "ATTR -0x3"},
        LineCase{"Font", token(TK_FONT, Ops().u32(1).u32(12)), "FONT id=1 size=12"},
        LineCase{"Page", token(TK_PAGE, page(2, 0xFFFFFFFF)),
                 "PAGE 12240x15840 margins=1440,1308,1440,1440"},
        LineCase{"PageOddConstants", token(TK_PAGE, page(3, 0)),
                 "PAGE 12240x15840 margins=1440,1308,1440,1440 kind=3 tail=0x0,0xFFFFFFFF"},
        LineCase{"TabsEven", token(TK_TABS, fifteenTabs(720)), "TABS 15 step=720"},
        LineCase{"TabsUneven",
                 token(TK_TABS, Ops().u32(3).u8(0).u32(0).u8(0).u32(720).u8(0).u32(1000)),
                 "TABS 3: 0 720 1000"},
        LineCase{"TabsWithKind", token(TK_TABS, Ops().u32(2).u8(0).u32(0).u8(1).u32(720)),
                 "TABS 2: 0 720:1"},
        LineCase{"TabsNotFromZero", token(TK_TABS, Ops().u32(2).u8(0).u32(720).u8(0).u32(1440)),
                 "TABS 2: 720 1440"},
        LineCase{"TabsNone", token(TK_TABS, Ops().u32(0)), "TABS 0"},
        LineCase{"Charset", token(TK_CHARSET, Ops().u32(7)), "CHARSET 7"},
        LineCase{"Heading", token(TK_HEADING, Ops().u32(1)), "HEADING 1"},
        LineCase{"Color", token(TK_COLOR, Ops().u8(0).u32(0x0000FF)), "COLOR 0x0000FF"},
        LineCase{"ColorEnd", token(TK_COLOR, Ops().u8(2)), "COLOR end"},
        LineCase{"LinkStart", token(TK_LINK, Ops().u8(1).u32(0).u32(0x990000).u32(0x2A).u32(1)),
                 "LINK start hotspot=0 colour=0x990000 cursor=0x2A anchor=1"},
        LineCase{"LinkEnd", token(TK_LINK, Ops().u8(0)), "LINK end"},
        LineCase{"LinkAnchor", token(TK_LINK, Ops().u8(2).u32(3)), "LINK anchor 3"},
        LineCase{
            "Table",
            token(TK_TABLE,
                  Ops().u32(2).u32(1440).u32(1440).u32(30).u32(60).u32(30).u32(60).u32(0).u8(1)),
            "TABLE 2 widths=1440,1440 indent=0 border=1"},
        LineCase{
            "TableOddPadding",
            token(TK_TABLE, Ops().u32(1).u32(100).u32(30).u32(60).u32(30).u32(61).u32(360).u8(0)),
            "TABLE 1 widths=100 indent=360 border=0 pad=30,60,30,61"},
        LineCase{"TableEnd", token(TK_TABLE, Ops().u32(0)), "TABLE end"},
        LineCase{"Merge", token(TK_MERGE, Ops().u32(2).u8(0).u8(0).u8(0)), "MERGE cells=2"},
        LineCase{"Shade", token(TK_SHADE, Ops().u8(1).u32(3)), "SHADE id=3"},
        LineCase{"ShadeNone", token(TK_SHADE, Ops().u8(1).u32(0)), "SHADE none"},
        LineCase{"Border", token(TK_BORDER, Ops().u8(1).u32(4)), "BORDER id=4"},
        LineCase{"BorderReset", token(TK_BORDER, Ops().u8(1).u32(0xFFFFFFFF)), "BORDER reset"},
        LineCase{"BorderOddOp", token(TK_BORDER, Ops().u8(0).u32(4)), "BORDER id=4 op=0"},
        LineCase{"StructListEnd", token(TK_STRUCT, Ops().u8(0)), "STRUCT list-end"},
        LineCase{"StructListNumbered", token(TK_STRUCT, Ops().u8(1).u8(0)), "STRUCT list numbered"},
        LineCase{"StructListDefinition", token(TK_STRUCT, Ops().u8(1).u8(2)),
                 "STRUCT list definition"},
        LineCase{"StructListUnknown", token(TK_STRUCT, Ops().u8(1).u8(3)), "STRUCT list 0x3"},
        LineCase{"StructItemCircle", token(TK_STRUCT, Ops().u8(2).u8(2)), "STRUCT item circle"},
        LineCase{"StructItemParagraph", token(TK_STRUCT, Ops().u8(2).u8(5)),
                 "STRUCT item paragraph"},
        LineCase{"StructNumber", token(TK_STRUCT, Ops().u8(3).u32(5).u8(1)),
                 "STRUCT number 5 style=a"},
        LineCase{"StructNumberNone", token(TK_STRUCT, Ops().u8(3).u32(0xFFFFFFFF).u8(2)),
                 "STRUCT number none style=A"},
        LineCase{"StructNumberStyleNotGiven", token(TK_STRUCT, Ops().u8(3).u32(10).u8(5)),
                 "STRUCT number 10 style=none"},
        LineCase{"DirectionOn", token(TK_DIRECTION, Ops().u32(0x8002)), "DIRECTION rtl-on"},
        LineCase{"DirectionOff", token(TK_DIRECTION, Ops().u32(2)), "DIRECTION rtl-off"},
        LineCase{"DirectionDocument", token(TK_DIRECTION, Ops().u32(0x8008)),
                 "DIRECTION document-rtl"},
        LineCase{"DirectionUnknown", token(TK_DIRECTION, Ops().u32(0x8004)), "DIRECTION 0x8004"},
        LineCase{"Image", token(TK_IMAGE, imageOps("d/n.gif", 1440, 1440)),
                 R"(IMAGE "d/n.gif" 1440x1440)"},
        LineCase{"NoOperands", token(TK_BREAK), "BREAK"},
        LineCase{"Tab", token(TK_TAB, Ops().u8(0)), "TAB"},
        LineCase{"TabOddOperand", token(TK_TAB, Ops().u8(9)), "TAB 0x9"},
        LineCase{"DocStart", token(TK_DOCSTART, Ops().u8(0)), "DOCSTART"},
        LineCase{"UnknownCode", token(0x05, Ops().u8(0xAB)), "UNKNOWN 0x05 raw=AB"},
        LineCase{"TooShortByHand", token(TK_FONT, Ops().u32(1)), "FONT raw=01000000"},
        LineCase{"TextCountPastOperands", token(TK_TEXT, Ops().u32(9).text("ab")),
                 "TEXT raw=090000006162"}),
    [](const testing::TestParamInfo<LineCase>& p) { return std::string(p.param.name); });

// The usual constants are left out of the line, as the Image row of the table shows, so one of
// them has to be changed before "fields=" appears.
TEST(ImageLine, ShowsConstantFieldsThatAreNotTheUsualOnes) {
  Ops ops = imageOps("x", 15, 30);
  // This is byte 18. The dump in the expected line starts at byte 10, so the change lands in its
  // ninth byte: 00000000 00000000 63000000 64000000, where 0x63 is 99 and the untouched 0x64 is
  // 100.
  ops.bytes[2 + 8 + 8] = 99;  // the first 100 becomes 99
  std::string line = formatToken(token(TK_IMAGE, ops));
  // Searching backwards from position 0 can match only at the start, so this is a "starts with"
  // check, and whatever follows these 16 bytes is left unchecked.
  EXPECT_EQ(line.rfind(R"(IMAGE "x" 15x30 fields=00000000000000006300000064000000)", 0), 0u)
      << line;
}

// The map of faces is an optional second argument. The Font row of the table leaves it out and
// gets no face on its line.
TEST(FontLine, NamesTheFaceWhenTheHostKnowsIt) {
  htmhost::FaceNames faces{{0, "Times New Roman"}, {1, "Courier \"New\""}};
  EXPECT_EQ(formatToken(token(TK_FONT, Ops().u32(0).u32(12)), &faces),
            R"(FONT id=0 size=12 face="Times New Roman")");
  // A quote inside a face name is escaped in the same way as one inside TEXT, so the closing quote
  // of the field stays recognisable.
  EXPECT_EQ(formatToken(token(TK_FONT, Ops().u32(1).u32(10)), &faces),
            R"(FONT id=1 size=10 face="Courier \"New\"")");
  // An id the host never gave out stays bare.
  EXPECT_EQ(formatToken(token(TK_FONT, Ops().u32(7).u32(10)), &faces), "FONT id=7 size=10");
}

TEST(Listing, EndsEveryLineWithANewline) {
  std::vector<Token> tokens{token(TK_BREAK), token(TK_TEXT, Ops().u32(1).text("a")),
                            token(TK_CELL)};
  // The last line gets its newline too, so the newline is an ending and not a separator between
  // lines.
  EXPECT_EQ(htmhost::listing(tokens), "BREAK\nTEXT \"a\"\nCELL\n");
  // No tokens means no lines, and so not even a lone newline.
  EXPECT_EQ(htmhost::listing({}), "");
}

}  // namespace
