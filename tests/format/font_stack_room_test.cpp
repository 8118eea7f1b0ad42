// The font stack's tokens: a setting's first use, which loads it, writes the
// font token that its later uses write; and near the end of the room a
// change writes its token exactly when the token fits, while the stacks
// change the same way whatever the room.
#include <gtest/gtest.h>
#include <htmreader/htmreader.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "core/context.h"
#include "format/fonts.h"
#include "support/context.h"

namespace {

constexpr uint8_t kUntouched = 0xEE;

struct Stacked {
  std::vector<uint8_t> bytes;  // what the changes wrote
  uint8_t fontDepth = 0;
  int32_t pointSize = 0;
  uint8_t lastCode = 0;
};

// Runs the changes with `room` bytes before outLimit (-1: no buffer), from a
// started document whose stack base is the body font.
Stacked change(const std::vector<uint8_t>& codes, int32_t room, uint8_t sizeLevel = 3) {
  htmtest::Started doc("");
  HtmContext* cx = doc.cx;
  std::vector<uint8_t> buffer(static_cast<size_t>(room < 0 ? 0 : room) + 32, kUntouched);
  cx->out.outPtr = nullptr;
  applyFontSetting(cx, NormalFont);  // loads the body font without a buffer
  cx->fonts.fontStack[0] = {NormalFont, cx->fonts.settings[NormalFont].fontId};
  cx->fonts.sizeStack[0] = sizeLevel;
  if (room >= 0) {
    cx->out.outPtr = cx->out.outStart = cx->out.outEnd = buffer.data();
    cx->out.outLimit = buffer.data() + room;
  }
  cx->out.lastCode = 0x77;
  for (uint8_t code : codes) changeFontStack(cx, code);
  Stacked s;
  const size_t written = room < 0 ? 0 : static_cast<size_t>(cx->out.outPtr - buffer.data());
  for (size_t i = written; i < buffer.size(); ++i) EXPECT_EQ(buffer[i], kUntouched) << room;
  s.bytes.assign(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(written));
  s.fontDepth = cx->fonts.fontDepth;
  s.pointSize = cx->fonts.pointSize;
  s.lastCode = cx->out.lastCode;
  return s;
}

constexpr uint32_t kFontToken = 13;

// Every built-in setting at every size level: opened for the first time,
// closed, and opened again, the two openings write the same token.
TEST(FontStackTokens, FirstUseWritesWhatLaterUsesWrite) {
  for (uint8_t setting = 0; setting < FaceFont; setting = static_cast<uint8_t>(setting + 1)) {
    for (uint8_t level : {uint8_t{0}, uint8_t{3}, uint8_t{7}, uint8_t{0x85}, uint8_t{0x8C}}) {
      const uint8_t open = static_cast<uint8_t>(kOpen | setting);
      const Stacked s = change({open, setting, open}, 4096, level);
      ASSERT_EQ(s.bytes.size(), 3 * kFontToken) << int(setting);
      EXPECT_EQ(s.bytes[0], TK_FONT);
      EXPECT_TRUE(std::equal(s.bytes.begin(), s.bytes.begin() + kFontToken,
                             s.bytes.begin() + 2 * kFontToken))
          << "setting " << int(setting) << ", level " << int(level);
    }
  }
}

// Opening and closing settings with R bytes of room writes the fonts of the
// ample run that still fit, in order, and leaves the stacks as they were
// left with ample room.
TEST(FontStackTokens, WritesTheTokensThatFit) {
  const std::vector<uint8_t> codes = {static_cast<uint8_t>(kOpen | PreFont),
                                      static_cast<uint8_t>(kOpen | H1Font),
                                      PreFont,
                                      static_cast<uint8_t>(kOpen | AddressFont),
                                      AddressFont,
                                      H1Font};
  const Stacked ample = change(codes, 4096);
  ASSERT_EQ(ample.bytes.size() % kFontToken, 0u);
  const size_t tokens = ample.bytes.size() / kFontToken;
  ASSERT_GE(tokens, 4u);
  for (int32_t room = -1; room <= static_cast<int32_t>(ample.bytes.size()) + 2; ++room) {
    // Each change writes its one token where 13 bytes are left: with room R
    // the first R / 13 of them.
    const size_t fit = room < 0 ? 0 : std::min(tokens, static_cast<size_t>(room) / kFontToken);
    const Stacked s = change(codes, room);
    EXPECT_EQ(s.bytes, std::vector<uint8_t>(
                           ample.bytes.begin(),
                           ample.bytes.begin() + static_cast<std::ptrdiff_t>(fit * kFontToken)))
        << "room " << room;
    EXPECT_EQ(s.lastCode, fit > 0 ? TK_FONT : 0x77) << "room " << room;
    EXPECT_EQ(s.fontDepth, ample.fontDepth) << "room " << room;
    EXPECT_EQ(s.pointSize, ample.pointSize) << "room " << room;
  }
}

}  // namespace
