// Font settings, the face list and the font and size-level stacks.
#include "format/fonts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/context.h"
#include "host/decoder.h"
#include "support/context.h"

namespace {

// Each test drives the font and size stacks directly on a started context whose output points at
// the fixture's own buffer, so the tokens a call writes can be decoded at once. The empty document
// leaves two faces in the list, Arial and Times New Roman, from which the expected face counts
// start.
class Fonts : public ::testing::Test {
 protected:
  Fonts() : doc("") {
    cx = doc.cx;
    cx->out.outPtr = cx->out.outStart = buffer.data();
    cx->out.outEnd = buffer.data() + 4096;
    // The limit lies HTM_FILL_RESERVE bytes past outEnd, which is why the buffer is allocated with
    // that much beyond its 4096.
    cx->out.outLimit = cx->out.outEnd + HTM_FILL_RESERVE;
    // As at the first fill: the base of the font stack is the body font.
    applyFontSetting(cx, NormalFont);
    // Must follow applyFontSetting, which loads the setting: until then its fontId is not a usable
    // id.
    cx->fonts.fontStack[0] = {NormalFont, cx->fonts.settings[NormalFont].fontId};
    // Discards the body font's token, so a test's first lastFont() sees only what the test wrote.
    lastFont();
  }

  // The (id, size) of the last TK_FONT written since the last call; {-1,-1}
  // when none was.
  std::pair<int64_t, int64_t> lastFont() {
    // Moving outStart up to outPtr afterwards makes the next call decode only newer tokens. The
    // pair is 64 bits wide so that -1 cannot equal any 32-bit id or size.
    std::vector<htmhost::Token> tokens;
    std::string error;
    htmhost::decodeTokens(cx->out.outStart, static_cast<size_t>(cx->out.outPtr - cx->out.outStart),
                          tokens, error);
    cx->out.outStart = cx->out.outPtr;
    std::pair<int64_t, int64_t> font{-1, -1};
    for (const auto& t : tokens)
      if (t.code == TK_FONT) font = {t.u32(0), t.u32(4)};
    return font;
  }

  // Names repeat when a face is requested again, so a growing list shows that selectFace went to
  // the host instead of finding the face in its list.
  std::vector<std::string> registered() {
    std::vector<std::string> names;
    for (const auto& e : doc.host.notifier().eventsOf(HTM_EVENT_FONT)) names.push_back(e.text);
    return names;
  }

  htmtest::Started doc;
  HtmContext* cx;
  std::vector<uint8_t> buffer = std::vector<uint8_t>(4096 + HTM_FILL_RESERVE);
};

TEST_F(Fonts, FirstHeadingRegistersItsFaceAndSizeFollowsTheLevel) {
  changeFontStack(cx, 0x80 | H1Font);
  EXPECT_EQ(lastFont().second, 22);
  EXPECT_EQ(cx->fonts.settings[H1Font].styleFlags, 1);
  // Arial was registered for the heading fallback already: the host gives
  // the same id and no new face is added.
  EXPECT_EQ(cx->fonts.faceCount, 2);
  // Level 7 adds 24 points to the setting's own size: 22 + 24 = 46. The pop below returns to base
  // level 3, which adds nothing.
  changeSizeStack(cx, 0x80 | 7);
  EXPECT_EQ(lastFont().second, 46);
  changeSizeStack(cx, 0);
  EXPECT_EQ(lastFont().second, 22);
}

TEST_F(Fonts, FixedPitchSettingsAskForAModernFixedFace) {
  changeFontStack(cx, 0x80 | PreFont);
  const auto fonts = doc.host.notifier().eventsOf(HTM_EVENT_FONT);
  ASSERT_FALSE(fonts.empty());
  EXPECT_EQ(fonts.back().text, "Courier New");
  EXPECT_EQ(fonts.back().pitchAndFamily, 0x31);
  EXPECT_EQ(lastFont().second, 10);
}

TEST_F(Fonts, ClosingATagRemovesItsLowestEntryAndEverythingAbove) {
  changeFontStack(cx, 0x80 | H1Font);
  changeFontStack(cx, 0x80 | 1);
  lastFont();
  // H1 is at depth 1 and setting 1 at depth 2; closing H1 drops both, and the token written is the
  // base's.
  changeFontStack(cx, H1Font);
  EXPECT_EQ(cx->fonts.fontDepth, 0);
  EXPECT_EQ(lastFont().first, cx->fonts.settings[NormalFont].fontId);
}

TEST_F(Fonts, ThreeNestedPreAndOneCloseLeaveTheBase) {
  for (int i = 0; i < 3; ++i) changeFontStack(cx, 0x80 | PreFont);
  changeFontStack(cx, PreFont);
  EXPECT_EQ(cx->fonts.fontDepth, 0);
}

TEST_F(Fonts, CloseWithoutEntryWritesNothing) {
  changeFontStack(cx, H1Font);
  EXPECT_EQ(lastFont().first, -1);
  EXPECT_EQ(cx->fonts.fontDepth, 0);
}

TEST_F(Fonts, FullFontStackKeepsDepthNineteenWithTheLatestOnTop) {
  // Entry 0 is the base, so nineteen pushes fill the stack. The remaining six leave the depth
  // alone, and the last, 24 % 13 = 11, ends up on top.
  for (int i = 0; i < 25; ++i) changeFontStack(cx, static_cast<uint8_t>(0x80 | (i % 13)));
  EXPECT_EQ(cx->fonts.fontDepth, 19);
  EXPECT_EQ(cx->fonts.fontStack[19].code, 24 % 13);
}

TEST_F(Fonts, SizeStackCopyPushWritesNoToken) {
  changeSizeStack(cx, 0xFF);
  EXPECT_EQ(lastFont().first, -1);
  EXPECT_EQ(cx->fonts.sizeDepth, 1);
  EXPECT_EQ(cx->fonts.sizeStack[1], 3);
  changeSizeStack(cx, 0xC0 | 5);
  // The 0x40 bit is not stored, but 0x80 stays with the level: 0xC5 becomes 0x85. Level 5 adds 6
  // points to the body's 12.
  EXPECT_EQ(cx->fonts.sizeStack[2], 0x85);
  EXPECT_EQ(lastFont().second, 18);
}

TEST_F(Fonts, PopAtTheBaseStillWritesTheFont) {
  // Unlike a font close that finds no entry, a size pop writes its token even when there is
  // nothing to remove.
  changeSizeStack(cx, 0);
  EXPECT_EQ(cx->fonts.sizeDepth, 0);
  EXPECT_EQ(lastFont().second, 12);
}

TEST_F(Fonts, LevelBeyondSevenTakesTheLargestAdjustment) {
  changeSizeStack(cx, 0x80 | 9);
  EXPECT_EQ(lastFont().second, 36);
}

TEST_F(Fonts, SettingThatCannotLoadTakesItsFallback) {
  // The refusal has to come before the first use, because that is when a setting is loaded. The
  // token then carries the fallback's 12 points, not the 10 of the refused setting.
  doc.host.notifier().refuseFace("Courier New");
  changeFontStack(cx, 0x80 | PreFont);
  EXPECT_EQ(lastFont(),
            std::make_pair(int64_t{cx->fonts.settings[FallbackFont].fontId}, int64_t{12}));
  EXPECT_NE(cx->fonts.settings[PreFont].fontId, kFontNotLoaded);
}

TEST_F(Fonts, FaceListOverflowKeepsTheLatestFaceInTheLastSlot) {
  for (int i = 0; i < 27; ++i) {
    const std::string name = "Face" + std::to_string(i);
    ASSERT_EQ(selectFace(cx, name.c_str(), static_cast<int32_t>(name.size())), 1);
  }
  // The two initial faces and these 27 fill slots 0 to 28. Slot 29 is searched but not counted, so
  // each further face replaces the one there.
  EXPECT_EQ(cx->fonts.faceCount, 29);
  ASSERT_EQ(selectFace(cx, "Thirtieth", 9), 1);
  ASSERT_EQ(selectFace(cx, "ThirtyFirst", 11), 1);
  EXPECT_EQ(cx->fonts.faceCount, 29);
  EXPECT_STREQ(cx->fonts.faces[29].name, "ThirtyFirst");
  const size_t before = registered().size();
  ASSERT_EQ(selectFace(cx, "ThirtyFirst", 11), 1);
  EXPECT_EQ(registered().size(), before);  // found in the overflow slot
  ASSERT_EQ(selectFace(cx, "Thirtieth", 9), 1);
  EXPECT_EQ(registered().size(), before + 1);  // registered again
  EXPECT_EQ(doc.host.allocator().badFrees(), 0u);
}

TEST_F(Fonts, FaceIsFoundByItsStartAndLongNamesByTheirFirstThirty) {
  ASSERT_EQ(selectFace(cx, "Verdana Pro", 11), 1);
  const uint32_t id = cx->fonts.currentFaceId;
  const size_t before = registered().size();
  // A different id is set first, so the check below proves that the match by the first seven
  // letters selected the face again.
  cx->fonts.currentFaceId = 1;
  ASSERT_EQ(selectFace(cx, "verdana", 7), 1);
  EXPECT_EQ(cx->fonts.currentFaceId, id);
  EXPECT_EQ(registered().size(), before);

  const std::string longName(40, 'Q');
  ASSERT_EQ(selectFace(cx, longName.c_str(), 40), 1);
  EXPECT_EQ(registered().back(), std::string(30, 'Q'));
}

TEST_F(Fonts, RefusedFaceLeavesTheCurrentFace) {
  doc.host.notifier().refuseFace("Nowhere");
  cx->fonts.currentFaceId = 7;
  EXPECT_EQ(selectFace(cx, "Nowhere", 7), 0);
  EXPECT_EQ(cx->fonts.currentFaceId, 7u);
}

// Without memory for the name's copy the face is not remembered, but the
// host's id for it is used all the same, so the text keeps its face.
TEST_F(Fonts, FailedNameCopyLeavesTheSlotEmptyAndStillUsesTheFace) {
  doc.host.allocator().failAt(1);
  cx->fonts.currentFaceId = 1;
  EXPECT_EQ(selectFace(cx, "Georgia", 7), 1);
  // Still only the two initial faces, although selectFace reported success.
  EXPECT_EQ(cx->fonts.faceCount, 2);
  EXPECT_EQ(doc.host.notifier().faces().at(cx->fonts.currentFaceId), "Georgia");
}

}  // namespace
