// The inline forms of the block tags' format routines against the routines
// themselves (readOpeningBlockAttrs against readBlockAttrs for an opening
// tag): from the same state they answer the same, write the same
// bytes and leave the same state, inside and outside hidden text.
#include "format/block_inline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "input/window.h"
#include "support/context.h"

namespace {

// What a call left behind.
struct After {
  int32_t result = 0;
  int32_t emitEnabled = 0;
  int32_t savedEmitEnabled = 0;
  uint8_t hiddenElement = 0;
  int32_t nested = 0;
  int32_t listLevel = 0;
  int32_t tableDepth = 0;
  uint8_t alignByte = 0;
  uint8_t cellAlign = 0;
  std::vector<uint8_t> written;
  int64_t readAt = 0;
  bool operator==(const After&) const = default;
};

struct Setting {
  uint8_t hidden;  // the element hiding text; kElementNone: none
  int32_t emitEnabled;
  int32_t listDepth;
  uint8_t alignTop;   // the alignment on top of the stack
  uint8_t alignByte;  // the alignment written last
  int32_t tableDepth;
};

std::string describe(const Setting& s) {
  return "hidden " + std::to_string(s.hidden) + ", shown " + std::to_string(s.emitEnabled) +
         ", list " + std::to_string(s.listDepth) + ", align " + std::to_string(s.alignTop) + "/" +
         std::to_string(s.alignByte) + ", table " + std::to_string(s.tableDepth);
}

template <typename Call>
After run(const Setting& s, const std::string& window, Call call) {
  htmtest::Started doc(window);
  HtmContext* cx = doc.cx;
  refill(cx);
  cx->window.readPtr = cx->window.inputBuffer;
  cx->emitEnabled = s.emitEnabled;
  cx->para.listDepth = s.listDepth;
  cx->tables.tableDepth = s.tableDepth;
  cx->style.savedEmitEnabled = 1;
  cx->style.hidden = HiddenScope{};
  if (s.hidden != kElementNone) {
    cx->style.hidden = HiddenScope{s.hidden, 1, 0, -1, 1};
    cx->emitEnabled = 0;
  }
  cx->writer.alignDepth = 1;
  cx->writer.alignStack[1] = s.alignTop;
  cx->writer.alignByte = s.alignByte;
  std::vector<uint8_t> out(256, 0xEE);
  cx->out.outPtr = cx->out.outStart = cx->out.outEnd = out.data();
  cx->out.outLimit = out.data() + out.size();
  After a;
  a.result = call(cx);
  a.emitEnabled = cx->emitEnabled;
  a.savedEmitEnabled = cx->style.savedEmitEnabled;
  const HiddenScope& h = cx->style.hidden;
  a.hiddenElement = h.element;
  a.nested = h.nested;
  a.listLevel = h.listLevel;
  a.tableDepth = h.tableDepth;
  a.alignByte = cx->writer.alignByte;
  a.cellAlign = cx->writer.cellAlign;
  a.written.assign(out.data(), cx->out.outPtr);
  a.readAt = cx->window.readPtr - cx->window.inputBuffer;
  return a;
}

std::vector<Setting> settings() {
  std::vector<Setting> all;
  for (uint8_t hidden : {kElementNone, kElementParagraph, kElementDivision, kElementItem})
    for (int32_t shown : {0, 1})
      for (int32_t list : {-1, 0})
        for (uint8_t top : {uint8_t{0}, uint8_t{2}})
          for (int32_t table : {-1, 0}) all.push_back({hidden, shown, list, top, 0, table});
  return all;
}

const uint8_t kElements[] = {kElementParagraph, kElementDivision, kElementHeading,
                             kElementItem,      kElementList,     kElementBlock,
                             kElementCell,      kElementRow,      kElementTable};

TEST(BlockInline, ElementStartsAsTheRoutine) {
  for (const Setting& s : settings()) {
    for (uint8_t e : kElements) {
      const After a = run(s, ">", [&](HtmContext* cx) { return elementStartsInline(cx, e); });
      const After b = run(s, ">", [&](HtmContext* cx) { return elementStarts(cx, e); });
      EXPECT_TRUE(a == b) << describe(s) << ", element " << int(e);
    }
  }
}

TEST(BlockInline, ElementOpenedAsTheRoutine) {
  for (const Setting& s : settings()) {
    for (uint8_t e : kElements) {
      for (int32_t shownBefore : {0, 1}) {
        const After a = run(s, ">", [&](HtmContext* cx) {
          elementOpenedInline(cx, e, shownBefore);
          return 0;
        });
        const After b = run(s, ">", [&](HtmContext* cx) {
          elementOpened(cx, e, shownBefore);
          return 0;
        });
        EXPECT_TRUE(a == b) << describe(s) << ", element " << int(e) << ", shown before "
                            << shownBefore;
      }
    }
  }
}

TEST(BlockInline, ElementEndsAsTheRoutine) {
  for (const Setting& s : settings()) {
    for (uint8_t e : kElements) {
      const After a = run(s, ">", [&](HtmContext* cx) {
        elementEndsInline(cx, e);
        return 0;
      });
      const After b = run(s, ">", [&](HtmContext* cx) {
        elementEnds(cx, e);
        return 0;
      });
      EXPECT_TRUE(a == b) << describe(s) << ", element " << int(e);
    }
  }
}

// With the alignment in force already written or not, on tags without
// attributes, with an alignment, cut short, and on an empty window.
TEST(BlockInline, BlockAttrsAsTheRoutine) {
  for (const Setting& s0 : settings()) {
    for (uint8_t written : {uint8_t{0}, uint8_t{2}}) {
      Setting s = s0;
      s.alignByte = written;
      for (const char* tag : {">x", " align=right>x", " class=a>", "<p>", ""}) {
        for (uint8_t flag : {uint8_t{0}, kOpen}) {
          const After a =
              run(s, tag, [&](HtmContext* cx) { return readBlockAttrsInline(cx, flag); });
          const After b = run(s, tag, [&](HtmContext* cx) { return readBlockAttrs(cx, flag); });
          EXPECT_TRUE(a == b) << describe(s) << ", tag \"" << tag << "\", flag " << int(flag);
        }
      }
    }
  }
}

// The opening tags' form, which passes over attributes without a name it
// reads within sixty-four bytes: tags whose end, '<', or pair that may
// begin align, dir or style (in either case) falls in each of the four
// blocks or past them, with the window's end near and far.
TEST(BlockInline, OpeningBlockAttrsAsTheRoutine) {
  const std::string tags[] = {
      ">x",
      " class=\"section\">x",
      " class=\"highlight-python3 notranslate\">x",
      " class=\"a\" id=\"abcdefghijklmnopqrstu\">x",
      " class=\"abcdefghijklmnopqrstuvwxy\">x",
      " class=\"abcdefghijklmnopqrstuvwxyz\">x",
      " class=\"x\" align=center>x",
      " class=\"x\" ALIGN=right>x",
      " class=\"abcdefghijklmnopqr\" align=right>x",
      " class=\"x\" dir=rtl>x",
      " id=a style=\"text-align:center\">x",
      " class=\"abcdefghijklmnopq\" Style=\"text-align:right\">x",
      " class=x<b>y",
      " class=\"abcdefghijklmnopqrstuv\"<b>y",
      " class=\"last-al di st\">x",
      " class=\"xx\"\tid=y\n>x",
      " class=\"related\" role=\"navigation\" aria-label=\"related navigation\">x",
      " class=\"related\" role=\"navigation\" aria-label=\"related navigatio\">x",
      " class=\"related\" role=\"navigation\" aria-label=\"related n\" dir=rtl>x",
      " class=\"related\" role=\"navigation\" aria-label=\"r\" <b>x",
      " class=\"related\" role=\"navigation\" aria-label=\"related\" style=\"text-align:right\">x",
      " class=\"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyzabcdefgh\">x",
  };
  for (const Setting& s0 : settings()) {
    for (uint8_t written : {uint8_t{0}, uint8_t{2}}) {
      Setting s = s0;
      s.alignByte = written;
      for (const std::string& tag : tags) {
        for (size_t tail : {0u, 8u, 40u, 80u}) {
          const std::string window = tag + std::string(tail, 'z');
          const After a = run(s, window, [](HtmContext* cx) { return readOpeningBlockAttrs(cx); });
          const After b = run(s, window, [](HtmContext* cx) { return readBlockAttrs(cx, kOpen); });
          EXPECT_TRUE(a == b) << describe(s) << ", tag \"" << window << "\"";
        }
      }
    }
  }
}

}  // namespace
