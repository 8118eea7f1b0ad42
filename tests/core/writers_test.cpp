// The shared writers: paragraph breaks, the attribute and alignment stacks,
// and the default tab stops.
#include "core/writers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/context.h"
#include "host/decoder.h"
#include "host/listing.h"
#include "support/context.h"
#include "support/names.h"

namespace {

// A started context with a host buffer attached, as during a fill.
struct AttachedContext : htmtest::Attached {
  // The tokens written since the last call, one listing line each.
  std::string written() {
    std::vector<htmhost::Token> tokens;
    std::string error;
    const size_t n = static_cast<size_t>(cx->out.outPtr - cx->out.outStart);
    EXPECT_TRUE(htmhost::decodeTokens(cx->out.outStart, n, tokens, error)) << error;
    cx->out.outStart = cx->out.outPtr;
    std::string listing;
    for (const auto& t : tokens) listing += htmhost::formatToken(t) + "\n";
    return listing;
  }
};

class Writers : public ::testing::Test, protected AttachedContext {};

TEST_F(Writers, AttributeOpenedTwiceIsSwitchedOffByTheOuterCloseOnly) {
  setCharAttr(cx, 0x81);
  EXPECT_EQ(written(), "ATTR +bold\n");
  setCharAttr(cx, 0x81);
  setCharAttr(cx, 0x01);
  EXPECT_EQ(written(), "");
  setCharAttr(cx, 0x01);
  EXPECT_EQ(written(), "ATTR -bold\n");
  EXPECT_EQ(cx->writer.charAttrs, 0);
}

TEST_F(Writers, MisNestedCloseSwitchesBothOff) {
  setCharAttr(cx, 0x81);  // <b>
  setCharAttr(cx, 0x82);  // <i>
  setCharAttr(cx, 0x01);  // </b> drops both entries
  EXPECT_EQ(written(), "ATTR +bold\nATTR +italic\nATTR -bold\n");
  EXPECT_EQ(cx->writer.attrDepth, 0);
  setCharAttr(cx, 0x02);  // </i>: found through the dropped entry above the top
  EXPECT_EQ(written(), "ATTR -italic\n");
  EXPECT_EQ(cx->writer.charAttrs, 0);
}

TEST_F(Writers, CloseWithoutOpenChangesNothing) {
  setCharAttr(cx, 0x04);
  EXPECT_EQ(written(), "");
  EXPECT_EQ(cx->writer.attrDepth, 0);
}

TEST_F(Writers, FullAttributeStackReplacesItsTop) {
  for (int i = 0; i < 25; ++i) setCharAttr(cx, static_cast<uint8_t>(0x80 | (i % 2 ? 0x02 : 0x01)));
  EXPECT_EQ(cx->writer.attrDepth, 19);
  EXPECT_EQ(written(), "ATTR +bold\nATTR +italic\n");
}

TEST_F(Writers, StyleSetsOpenUpwardsAndCloseDownwards) {
  setCharAttrs(cx, 0x80 | 0x05);
  setCharAttrs(cx, 0x05);
  EXPECT_EQ(written(), "ATTR +bold\nATTR +underline\nATTR -underline\nATTR -bold\n");
}

// Every set of style bits, opened over italic already on and closed again,
// writes what opening its bits one by one from the lowest up and closing
// them from the highest down writes.
TEST(StyleSets, OpenAndCloseAsTheirBitsOneByOne) {
  const auto listing = [](auto&& write) {
    AttachedContext w;
    setCharAttr(w.cx, 0x80 | 0x02);
    write(w.cx);
    return w.written();
  };
  for (uint32_t set = 1; set < 0x80; ++set) {
    const std::string together = listing([set](HtmContext* cx) {
      setCharAttrs(cx, static_cast<uint8_t>(set | 0x80));
      setCharAttr(cx, 0x02);
      setCharAttrs(cx, static_cast<uint8_t>(set));
    });
    const std::string oneByOne = listing([set](HtmContext* cx) {
      for (uint32_t bit = 0x01; bit <= 0x40; bit <<= 1)
        if (set & bit) setCharAttr(cx, static_cast<uint8_t>(bit | 0x80));
      setCharAttr(cx, 0x02);
      for (uint32_t bit = 0x40; bit != 0; bit >>= 1)
        if (set & bit) setCharAttr(cx, static_cast<uint8_t>(bit));
    });
    EXPECT_EQ(together, oneByOne) << "style bits 0x" << std::hex << set;
  }
}

TEST_F(Writers, AlignmentClosesPopOnlyTheirOwnKindOnTop) {
  setAlignment(cx, 0x80 | 0x08 | 2);  // <center>
  setAlignment(cx, 0x80 | 0x04 | 1);  // <div align=right>
  EXPECT_EQ(written(),
            "PARA left=0 right=0 first=0 align=centre\nPARA left=0 right=0 first=0 align=right\n");
  setAlignment(cx, 0x08);  // </center>: the div is on top
  EXPECT_EQ(written(), "");
  EXPECT_EQ(cx->writer.alignDepth, 2);
  setAlignment(cx, 0x04);  // </div>
  setAlignment(cx, 0x08);  // </center>
  EXPECT_EQ(written(),
            "PARA left=0 right=0 first=0 align=centre\nPARA left=0 right=0 first=0 align=left\n");
  EXPECT_EQ(cx->writer.alignDepth, 0);
}

TEST_F(Writers, AlignmentThatChangesNothingWritesNothingAndPopsQuietly) {
  setAlignment(cx, 0x80 | 0x04 | 0);
  EXPECT_EQ(written(), "");
  EXPECT_EQ(cx->writer.alignDepth, 1);
  setAlignment(cx, 0x04);
  EXPECT_EQ(written(), "");
  EXPECT_EQ(cx->writer.alignDepth, 0);
  // The body's bit makes the alignment byte differ from every alignment.
  cx->writer.alignByte = 0x20;
  setAlignment(cx, 0x80 | 0x04 | 0);
  EXPECT_EQ(written(), "PARA left=0 right=0 first=0 align=left\n");
}

TEST_F(Writers, FullAlignmentStackStaysAtNine) {
  for (int i = 0; i < 12; ++i) setAlignment(cx, static_cast<uint8_t>(0x80 | 0x04 | (i % 2 + 1)));
  EXPECT_EQ(cx->writer.alignDepth, 9);
}

TEST_F(Writers, SoftBreakAfterTwoHardBreaksAddsNothing) {
  cx->writer.lineHasText = 1;
  paraBreak(cx, 0);
  paraBreak(cx, 0);
  paraBreak(cx, 1);
  EXPECT_EQ(written(), "BREAK\nBREAK\n");
  EXPECT_EQ(cx->writer.lineHasText, 0);
  noteTextWritten(cx);
  paraBreak(cx, 0);
  paraBreak(cx, 1);
  EXPECT_EQ(written(), "BREAK\nBREAK\n");
  paraBreak(cx, 1);  // the line has no text now
  EXPECT_EQ(written(), "");
}

TEST_F(Writers, SoftBreaksInAnAddressAlwaysBreak) {
  cx->writer.addressMode = 0x80;
  cx->writer.lineHasText = 1;
  paraBreak(cx, 1);
  paraBreak(cx, 1);
  EXPECT_EQ(written(), "BREAK\nBREAK\n");
  EXPECT_EQ(cx->writer.lineHasText, 1);
}

struct TabCase {
  int32_t pointSize;
  int32_t factor;
  int32_t step;
};

class TabStops : public Writers, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TabStops, LieFactorTimesAnInchOverThePointSizeApart) {
  cx->fonts.pointSize = GetParam().pointSize;
  writeTabStops(cx, GetParam().factor);
  EXPECT_EQ(cx->writer.tabCount, 15);
  for (int k = 0; k < 15; ++k) EXPECT_EQ(cx->writer.tabPositions[k], k * GetParam().step);
  EXPECT_EQ(written(), "TABS 15 step=" + std::to_string(GetParam().step) + "\n");
}

// A point size of 0 takes the body size instead of dividing by zero.
INSTANTIATE_TEST_SUITE_P(Sizes, TabStops,
                         ::testing::Values(TabCase{10, 5, 720}, TabCase{12, 5, 600},
                                           TabCase{10, 9, 1296}, TabCase{7, 5, 1028},
                                           TabCase{0, 5, 600}),
                         [](const ::testing::TestParamInfo<TabCase>& p) {
                           return htmtest::caseName(p.index, std::to_string(p.param.pointSize) +
                                                                 " points factor " +
                                                                 std::to_string(p.param.factor));
                         });

TEST_F(Writers, NothingIsWrittenWithoutABuffer) {
  cx->out.outPtr = nullptr;
  paraBreak(cx, 0);
  setCharAttr(cx, 0x81);
  EXPECT_EQ(cx->out.outPtr, nullptr);
  EXPECT_EQ(cx->writer.charAttrs, 1);  // the state still follows
}

TEST_F(Writers, NothingIsWrittenPastTheReserve) {
  cx->out.outPtr = cx->out.outLimit - 7;
  cx->out.outStart = cx->out.outPtr;
  const uint8_t bytes[] = "abc";
  writeTextRun(cx, bytes, 3);  // 12 bytes do not fit in 7
  EXPECT_EQ(cx->out.outPtr, cx->out.outLimit - 7);
  paraBreak(cx, 0);  // 5 bytes do
  EXPECT_EQ(cx->out.outPtr, cx->out.outLimit - 2);
}

}  // namespace
