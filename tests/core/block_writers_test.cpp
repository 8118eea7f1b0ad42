// The block tags' writers at every room before outLimit (none, or no buffer
// at all, up to ample): the room decides only whether their token is
// written, whole, with nothing past outLimit; the break state, the stacks
// and the tab stops come out as they do with ample room.  And the close of
// an attribute on top of its stack, taken inline, against the search of
// the stack that takes every other close.
#include "core/block_writers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "support/context.h"

namespace {

constexpr uint8_t kUntouched = 0xEE;
constexpr int32_t kNoBuffer = -1;

struct WriterState0 {
  int32_t lineHasText;
  uint8_t paraFlags;
  int32_t addressMode;
};

// What a writer left: the bytes up to outLimit and past it, the break state.
struct Written {
  std::vector<uint8_t> bytes;
  size_t length = 0;  // where outPtr ended
  uint8_t lastCode = 0;
  uint8_t paraFlags = 0;
  int32_t lineHasText = 0;
  bool operator==(const Written&) const = default;
};

template <typename Write>
Written run(const WriterState0& s, int32_t room, Write write, int32_t pointSize = 12,
            std::vector<int32_t>* tabs = nullptr) {
  htmtest::Started doc("");
  HtmContext* cx = doc.cx;
  cx->fonts.pointSize = pointSize;
  cx->writer.lineHasText = s.lineHasText;
  cx->writer.paraFlags = s.paraFlags;
  cx->writer.addressMode = s.addressMode;
  cx->para.leftIndent = 720;
  cx->para.rightIndent = 360;
  cx->para.firstLineIndent = -180;
  cx->writer.alignByte = 2;
  Written r;
  r.bytes.assign(static_cast<size_t>(room < 0 ? 0 : room) + 32, kUntouched);
  if (room == kNoBuffer) {
    cx->out.outPtr = cx->out.outStart = cx->out.outEnd = cx->out.outLimit = nullptr;
  } else {
    cx->out.outPtr = cx->out.outStart = cx->out.outEnd = r.bytes.data();
    cx->out.outLimit = r.bytes.data() + room;
  }
  cx->out.lastCode = 0x77;
  write(cx);
  r.length = cx->out.outPtr == nullptr ? 0 : static_cast<size_t>(cx->out.outPtr - r.bytes.data());
  r.lastCode = cx->out.lastCode;
  r.paraFlags = cx->writer.paraFlags;
  r.lineHasText = cx->writer.lineHasText;
  if (tabs != nullptr) {
    tabs->assign(cx->writer.tabPositions, cx->writer.tabPositions + kTabStops);
    tabs->push_back(cx->writer.tabCount);
    for (uint8_t kind : cx->writer.tabKinds) tabs->push_back(kind);
  }
  return r;
}

std::string describe(const WriterState0& s, int32_t room) {
  return "line " + std::to_string(s.lineHasText) + ", flags " + std::to_string(s.paraFlags) +
         ", address " + std::to_string(s.addressMode) + ", room " + std::to_string(room);
}

const int32_t kRooms[] = {kNoBuffer, 0, 1, 4, 5, 6, 17, 18, 19, 64, 83, 84, 85, 200};

constexpr int32_t kAmple = 200;

// got, written with room, against ample, written with kAmple: the same
// state, and ample's token if it fits, else nothing; never a byte past
// what was written.
void expectRoomDecidesOnlyTheToken(const Written& ample, const Written& got, int32_t room,
                                   const std::string& what) {
  EXPECT_EQ(got.paraFlags, ample.paraFlags) << what;
  EXPECT_EQ(got.lineHasText, ample.lineHasText) << what;
  if (room != kNoBuffer && static_cast<size_t>(room) >= ample.length) {
    EXPECT_EQ(got.length, ample.length) << what;
    EXPECT_EQ(got.lastCode, ample.lastCode) << what;
    EXPECT_TRUE(std::equal(ample.bytes.begin(),
                           ample.bytes.begin() + static_cast<long>(ample.length),
                           got.bytes.begin()))
        << what;
  } else {
    EXPECT_EQ(got.length, 0u) << what;
    EXPECT_EQ(got.lastCode, 0x77) << what;
  }
  for (size_t k = got.length; k < got.bytes.size(); ++k)
    ASSERT_EQ(got.bytes[k], kUntouched) << what << ", byte " << k;
}

TEST(BlockWriters, BreaksAtEveryRoom) {
  for (int32_t line : {0, 1, 2}) {
    for (uint8_t flags : {uint8_t{0}, kOneHardBreak, uint8_t(kOneHardBreak | kTwoHardBreaks),
                          kTwoHardBreaks, uint8_t(kDefinitionIndent | kOneHardBreak)}) {
      for (int32_t address : {0, 1}) {
        for (int32_t soft : {0, 1}) {
          const WriterState0 s{line, flags, address};
          const Written ample = run(s, kAmple, [&](HtmContext* cx) { paraBreak(cx, soft); });
          // A hard break always writes its token; a soft one only on a line
          // with text, and not after two hard breaks (outside address mode).
          const bool written =
              soft == 0 || (line == 1 && (address != 0 || (flags & kTwoHardBreaks) == 0));
          EXPECT_EQ(ample.length, written ? kBareSize : 0u)
              << describe(s, kAmple) << ", soft " << soft;
          for (int32_t room : kRooms) {
            const Written got = run(s, room, [&](HtmContext* cx) { paraBreakInline(cx, soft); });
            expectRoomDecidesOnlyTheToken(ample, got, room,
                                          describe(s, room) + ", soft " + std::to_string(soft));
          }
        }
      }
    }
  }
}

TEST(BlockWriters, ParagraphAtEveryRoom) {
  const WriterState0 s{1, kOneHardBreak, 0};
  const Written ample = run(s, kAmple, [](HtmContext* cx) { emitParaInline(cx); });
  ASSERT_EQ(ample.length, kParaSize);
  EXPECT_EQ(ample.bytes[0], TK_PARA);
  EXPECT_EQ(ample.lastCode, TK_PARA);
  for (int32_t room : kRooms) {
    const Written got = run(s, room, [](HtmContext* cx) { emitPara(cx); });
    expectRoomDecidesOnlyTheToken(ample, got, room, describe(s, room));
  }
}

// The stops of the preformatted elements (9) and after them (5), at point
// sizes where the body size stands in (0 and below) and where it does not.
TEST(BlockWriters, TabStopsAtEveryRoom) {
  for (int32_t n : {5, 9}) {
    for (int32_t size : {-3, 0, 1, 10, 12, 22, 1000}) {
      const WriterState0 s{0, 0, 0};
      std::vector<int32_t> ampleTabs;
      const Written ample = run(
          s, kAmple, [&](HtmContext* cx) { writeTabStops(cx, n); }, size, &ampleTabs);
      const std::string what = "n " + std::to_string(n) + ", size " + std::to_string(size);
      // Fifteen stops n quarter inches apart at the point size (the body's
      // where the size is not above 0), all of the default kind.
      const int32_t step = n * 1440 / (size > 0 ? size : kBodyPointSize);
      ASSERT_EQ(ampleTabs.size(), static_cast<size_t>(2 * kTabStops + 1)) << what;
      for (int32_t k = 0; k < kTabStops; ++k) EXPECT_EQ(ampleTabs[k], k * step) << what;
      EXPECT_EQ(ampleTabs[kTabStops], kTabStops) << what;
      for (int32_t k = 0; k < kTabStops; ++k) EXPECT_EQ(ampleTabs[kTabStops + 1 + k], 0) << what;
      EXPECT_EQ(ample.length, 9u + 5u * kTabStops) << what;
      EXPECT_EQ(ample.bytes[0], TK_TABS) << what;
      for (int32_t room : kRooms) {
        std::vector<int32_t> tabs;
        const Written got = run(
            s, room, [&](HtmContext* cx) { writeTabStopsInline(cx, n); }, size, &tabs);
        expectRoomDecidesOnlyTheToken(ample, got, room, what + ", room " + std::to_string(room));
        EXPECT_EQ(tabs, ampleTabs) << what << ", room " << room;
      }
    }
  }
}

// Pushes and pops of every kind, with the alignment kept or changed, from a
// stack empty, part full and full: a paragraph token where the alignment
// changes and none where it does not, and at every room the same stack.
TEST(BlockWriters, AlignmentAtEveryRoom) {
  const uint8_t entries[] = {0x04, 0x05, 0x86, 0x08, 0x8B, 0x0A, 0x44, 0xC4};
  for (uint8_t depth : {uint8_t{0}, uint8_t{3}, uint8_t{kAlignStackSize - 1}}) {
    for (uint8_t written : {uint8_t{0}, uint8_t{1}, uint8_t{2}}) {
      for (uint8_t top : entries) {
        for (uint8_t a : {uint8_t{0x84}, uint8_t{0x85}, uint8_t{0x8A}, uint8_t{0x04}, uint8_t{0x08},
                          uint8_t{0x0A}}) {
          const auto align = [&](int32_t room, std::vector<uint8_t>& stack) {
            return run(WriterState0{0, 0, 0}, room, [&](HtmContext* cx) {
              WriterState& w = cx->writer;
              for (int32_t i = 0; i < kAlignStackSize; ++i) w.alignStack[i] = 0x40;
              w.alignStack[0] = 0;
              w.alignDepth = depth;
              w.alignStack[depth] = top;
              w.alignByte = written;
              setAlignmentInline(cx, a);
              stack.assign(w.alignStack, w.alignStack + kAlignStackSize);
              stack.push_back(w.alignDepth);
              stack.push_back(w.alignByte);
            });
          };
          const std::string what = "depth " + std::to_string(depth) + ", written " +
                                   std::to_string(written) + ", top " + std::to_string(top) +
                                   ", a " + std::to_string(a);
          std::vector<uint8_t> ampleStack;
          const Written ample = align(kAmple, ampleStack);
          // A push that changes the alignment, and a pop of its own kind's
          // push that changed it, write the paragraph token; no other.
          const bool changed = (a & kOpen) != 0 ? (a & 0x03) != written
                                                : (top & 0x7C) == (a & 0x7C) && (top & 0x80) != 0;
          EXPECT_EQ(ample.length, changed ? kParaSize : 0u) << what;
          for (int32_t room : kRooms) {
            std::vector<uint8_t> stack;
            const Written got = align(room, stack);
            expectRoomDecidesOnlyTheToken(ample, got, room,
                                          what + ", room " + std::to_string(room));
            EXPECT_EQ(stack, ampleStack) << what << ", room " << room;
          }
        }
      }
    }
  }
}

// Opens and closes of one attribute bit, from stacks whose top is the push
// that switched the bit on, a push of a bit already on, another bit, or the
// base: at every room the same stack; and a close taken inline leaves what
// the search of the stack (closeCharAttr) leaves.
TEST(BlockWriters, CharAttrsAtEveryRoom) {
  struct Stack {
    uint8_t attrs;  // charAttrs
    std::vector<uint8_t> entries;
  };
  const Stack stacks[] = {
      {0, {0}},
      {1, {0x81}},  // a base entry that says it switched the bit on
      {1, {0, 0x81}},
      {1, {0, 0x81, 0x01}},
      {3, {0, 0x81, 0x82}},
      {3, {0, 0x82, 0x81}},
      {2, {0, 0x82}},
      {1, {0, 0x82, 0x81}},  // 2 already switched off by a mis-nested close
      {1, std::vector<uint8_t>(kAttrStackSize, 0x81)},
  };
  for (const Stack& st : stacks) {
    for (uint8_t s : {uint8_t{0x81}, uint8_t{0x01}, uint8_t{0x82}, uint8_t{0x02}}) {
      const auto set = [&](int32_t room, std::vector<uint8_t>& after, bool searched) {
        return run(WriterState0{0, 0, 0}, room, [&](HtmContext* cx) {
          WriterState& w = cx->writer;
          for (int32_t i = 0; i < kAttrStackSize; ++i) w.attrStack[i] = 0x44;
          for (size_t i = 0; i < st.entries.size(); ++i) w.attrStack[i] = st.entries[i];
          w.attrDepth = static_cast<uint8_t>(st.entries.size() - 1);
          w.charAttrs = st.attrs;
          if (searched)
            closeCharAttr(cx, s);
          else
            setCharAttrsInline(cx, s);
          after.assign(w.attrStack, w.attrStack + kAttrStackSize);
          after.push_back(w.attrDepth);
          after.push_back(w.charAttrs);
        });
      };
      const std::string what = "stack of " + std::to_string(st.entries.size()) + ", attrs " +
                               std::to_string(st.attrs) + ", s " + std::to_string(s);
      std::vector<uint8_t> ampleAfter;
      const Written ample = set(kAmple, ampleAfter, false);
      // An open writes a TK_ATTR where the bit was off.
      if ((s & kOpen) != 0) {
        EXPECT_EQ(ample.length, (st.attrs & s & 0x7F) == 0 ? kWordSize : 0u) << what;
      }
      if ((s & kOpen) == 0) {
        std::vector<uint8_t> searchedAfter;
        const Written searched = set(kAmple, searchedAfter, true);
        EXPECT_TRUE(searched == ample) << what;
        EXPECT_EQ(searchedAfter, ampleAfter) << what;
      }
      for (int32_t room : kRooms) {
        std::vector<uint8_t> after;
        const Written got = set(room, after, false);
        expectRoomDecidesOnlyTheToken(ample, got, room, what + ", room " + std::to_string(room));
        EXPECT_EQ(after, ampleAfter) << what << ", room " << room;
      }
    }
  }
}

}  // namespace
