// The inline forms of paraBreak, emitPara and writeTabStops against the
// writers themselves: from the same state, with the same room before
// outLimit (none, or no buffer at all, up to ample), they write the same
// bytes and leave the same break state, tab stops and last code.
#include "core/block_writers.h"

#include <gtest/gtest.h>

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

TEST(BlockWriters, BreaksAsParaBreak) {
  for (int32_t line : {0, 1, 2}) {
    for (uint8_t flags : {uint8_t{0}, kOneHardBreak, uint8_t(kOneHardBreak | kTwoHardBreaks),
                          kTwoHardBreaks, uint8_t(kDefinitionIndent | kOneHardBreak)}) {
      for (int32_t address : {0, 1}) {
        for (int32_t room : kRooms) {
          for (int32_t soft : {0, 1}) {
            const WriterState0 s{line, flags, address};
            const Written inline_ =
                run(s, room, [&](HtmContext* cx) { paraBreakInline(cx, soft); });
            const Written plain = run(s, room, [&](HtmContext* cx) { paraBreak(cx, soft); });
            EXPECT_TRUE(inline_ == plain) << describe(s, room) << ", soft " << soft;
          }
        }
      }
    }
  }
}

TEST(BlockWriters, ParagraphAsEmitPara) {
  for (int32_t room : kRooms) {
    const WriterState0 s{1, kOneHardBreak, 0};
    const Written inline_ = run(s, room, [](HtmContext* cx) { emitParaInline(cx); });
    const Written plain = run(s, room, [](HtmContext* cx) { emitPara(cx); });
    EXPECT_TRUE(inline_ == plain) << describe(s, room);
    // With room the token is there, and nothing past it.
    if (room >= static_cast<int32_t>(kParaSize)) {
      EXPECT_EQ(inline_.length, kParaSize);
      EXPECT_EQ(inline_.bytes[0], TK_PARA);
      EXPECT_EQ(inline_.bytes[kParaSize], kUntouched);
    } else {
      EXPECT_EQ(inline_.length, 0u);
    }
  }
}

// The stops of the preformatted elements (9) and after them (5), at point
// sizes where the body size stands in (0 and below) and where it does not.
TEST(BlockWriters, TabStopsAsWriteTabStops) {
  for (int32_t n : {5, 9}) {
    for (int32_t size : {-3, 0, 1, 10, 12, 22, 1000}) {
      for (int32_t room : kRooms) {
        const WriterState0 s{0, 0, 0};
        std::vector<int32_t> inlineTabs;
        std::vector<int32_t> plainTabs;
        const Written inline_ = run(
            s, room, [&](HtmContext* cx) { writeTabStopsInline(cx, n); }, size, &inlineTabs);
        const Written plain = run(
            s, room, [&](HtmContext* cx) { writeTabStops(cx, n); }, size, &plainTabs);
        EXPECT_TRUE(inline_ == plain) << "n " << n << ", size " << size << ", room " << room;
        EXPECT_EQ(inlineTabs, plainTabs) << "n " << n << ", size " << size;
      }
    }
  }
}

// Pushes and pops of every kind, with the alignment kept or changed, from a
// stack empty, part full and full, against setAlignment: the same stack,
// the same alignment and the same paragraph token, if any.
TEST(BlockWriters, AlignmentAsSetAlignment) {
  const uint8_t entries[] = {0x04, 0x05, 0x86, 0x08, 0x8B, 0x0A, 0x44, 0xC4};
  for (uint8_t depth : {uint8_t{0}, uint8_t{3}, uint8_t{kAlignStackSize - 1}}) {
    for (uint8_t written : {uint8_t{0}, uint8_t{1}, uint8_t{2}}) {
      for (uint8_t top : entries) {
        for (uint8_t a : {uint8_t{0x84}, uint8_t{0x85}, uint8_t{0x8A}, uint8_t{0x04}, uint8_t{0x08},
                          uint8_t{0x0A}}) {
          std::vector<uint8_t> stacks[2];
          Written out[2];
          for (int32_t k = 0; k < 2; ++k) {
            out[k] = run(WriterState0{0, 0, 0}, 64, [&](HtmContext* cx) {
              WriterState& w = cx->writer;
              for (int32_t i = 0; i < kAlignStackSize; ++i) w.alignStack[i] = 0x40;
              w.alignStack[0] = 0;
              w.alignDepth = depth;
              w.alignStack[depth] = top;
              w.alignByte = written;
              if (k == 0)
                setAlignmentInline(cx, a);
              else
                setAlignment(cx, a);
              stacks[k].assign(w.alignStack, w.alignStack + kAlignStackSize);
              stacks[k].push_back(w.alignDepth);
              stacks[k].push_back(w.alignByte);
            });
          }
          const std::string what = "depth " + std::to_string(depth) + ", written " +
                                   std::to_string(written) + ", top " + std::to_string(top) +
                                   ", a " + std::to_string(a);
          EXPECT_TRUE(out[0] == out[1]) << what;
          EXPECT_EQ(stacks[0], stacks[1]) << what;
        }
      }
    }
  }
}

// Attribute sets and closes of one bit and of several, from stacks whose
// top is the push that switched the bit on, a push of a bit already on,
// another bit, or the base, against setCharAttrs.
TEST(BlockWriters, CharAttrsAsSetCharAttrs) {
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
    for (uint8_t s : {uint8_t{0x81}, uint8_t{0x01}, uint8_t{0x82}, uint8_t{0x02}, uint8_t{0x83},
                      uint8_t{0x03}, uint8_t{0x80}, uint8_t{0x00}}) {
      for (int32_t room : {0, 8, 9, 64}) {
        std::vector<uint8_t> after[2];
        Written out[2];
        for (int32_t k = 0; k < 2; ++k) {
          out[k] = run(WriterState0{0, 0, 0}, room, [&](HtmContext* cx) {
            WriterState& w = cx->writer;
            for (int32_t i = 0; i < kAttrStackSize; ++i) w.attrStack[i] = 0x44;
            for (size_t i = 0; i < st.entries.size(); ++i) w.attrStack[i] = st.entries[i];
            w.attrDepth = static_cast<uint8_t>(st.entries.size() - 1);
            w.charAttrs = st.attrs;
            if (k == 0)
              setCharAttrsInline(cx, s);
            else
              setCharAttrs(cx, s);
            after[k].assign(w.attrStack, w.attrStack + kAttrStackSize);
            after[k].push_back(w.attrDepth);
            after[k].push_back(w.charAttrs);
          });
        }
        const std::string what = "stack of " + std::to_string(st.entries.size()) + ", attrs " +
                                 std::to_string(st.attrs) + ", s " + std::to_string(s) + ", room " +
                                 std::to_string(room);
        EXPECT_TRUE(out[0] == out[1]) << what;
        EXPECT_EQ(after[0], after[1]) << what;
      }
    }
  }
}

TEST(BlockWriters, DivisorAsDivisorPointSize) {
  for (int32_t size : {-12, -1, 0, 1, 8, 12, 24}) {
    htmtest::Started doc("");
    doc.cx->fonts.pointSize = size;
    EXPECT_EQ(divisorPointSizeInline(doc.cx), divisorPointSize(doc.cx)) << size;
  }
}

}  // namespace
