// The attribute tags (bold, italic, underline, strike, superscript,
// subscript) switch their attribute through setCharAttr's inline form, with
// their bit and the open flag folded in as constants; whatever the order of
// the tags, they must leave the attribute stack and the buffer exactly as
// setCharAttr called with the tag's own bit does.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/writers.h"
#include "scan/chartags.h"
#include "scan/tags.h"
#include "support/context.h"
#include "support/names.h"

namespace {

struct Attached : htmtest::Attached {
  std::vector<uint8_t> written() const { return bytes(); }
};

struct AttributeTag {
  char letter;  // as the sequences below write it
  uint8_t bit;
  TagHandler handler;
};

const AttributeTag kTags[] = {
    {'b', HTM_ATTR_BOLD, boldTag},
    {'i', HTM_ATTR_ITALIC, italicTag},
    {'u', HTM_ATTR_UNDERLINE, underlineTag},
    {'s', HTM_ATTR_STRIKE, strikeTag},
    {'p', HTM_ATTR_SUPERSCRIPT, superscriptTag},
    {'d', HTM_ATTR_SUBSCRIPT, subscriptTag},
};

const AttributeTag* tagOf(char letter) {
  for (const AttributeTag& t : kTags)
    if (t.letter == letter) return &t;
  return nullptr;
}

// Runs the tags of `sequence` ("b" opens bold, "/b" closes it) through the
// handlers on one context and through setCharAttr on another, and compares
// the two after every tag.
void expectSameAsThePlainRule(const std::string& sequence) {
  Attached handlers;
  Attached plain;
  size_t at = 0;
  int32_t step = 0;
  while (at < sequence.size()) {
    const bool closing = sequence[at] == '/';
    if (closing) ++at;
    const AttributeTag* tag = tagOf(sequence[at++]);
    ASSERT_NE(tag, nullptr) << sequence;
    const uint8_t open = closing ? 0 : kOpen;
    EXPECT_EQ(tag->handler(handlers.cx, open), 1);
    setCharAttr(plain.cx, static_cast<uint8_t>(tag->bit | open));
    ++step;
    const WriterState& got = handlers.cx->writer;
    const WriterState& want = plain.cx->writer;
    ASSERT_EQ(got.charAttrs, want.charAttrs) << sequence << ", tag " << step;
    ASSERT_EQ(got.attrDepth, want.attrDepth) << sequence << ", tag " << step;
    // Entries above the top still count for a mis-nested close.
    for (int32_t k = 0; k < kAttrStackSize; ++k)
      ASSERT_EQ(got.attrStack[k], want.attrStack[k])
          << sequence << ", tag " << step << ", entry " << k;
    ASSERT_EQ(handlers.written(), plain.written()) << sequence << ", tag " << step;
  }
}

struct Sequence {
  const char* name;
  std::string tags;
};

class AttributeTags : public ::testing::TestWithParam<Sequence> {};

TEST_P(AttributeTags, LeaveWhatSetCharAttrLeaves) {
  expectSameAsThePlainRule(GetParam().tags);
}

std::string repeated(const std::string& tags, int32_t times) {
  std::string all;
  for (int32_t k = 0; k < times; ++k) all += tags;
  return all;
}

INSTANTIATE_TEST_SUITE_P(
    Orders, AttributeTags,
    ::testing::Values(
        Sequence{"Nested", "biu/u/i/b"}, Sequence{"EachOnItsOwn", "b/bi/iu/us/sp/pd/d"},
        Sequence{"OpenedTwice", "bb/b/b/b"}, Sequence{"ClosedWithoutOpening", "/i/ub/i/b"},
        Sequence{"MisNested", "bi/b/i"}, Sequence{"MisNestedThree", "biu/b/u/i/b"},
        Sequence{"ClosedOutOfOrder", "biu/i/u/b"},
        // The stack holds 19 entries above its base: opens past that replace
        // its top.
        Sequence{"StackFilled", repeated("bi", 12) + repeated("/i/b", 12)},
        Sequence{"StackFilledByOne", repeated("b", 25) + repeated("/b", 25) + "b/b"},
        Sequence{"OthersOpenedOnAFullStack", repeated("b", 19) + "iu/u/i/ii" + repeated("/b", 19)},
        Sequence{"StackFilledThenMisNested", repeated("ui", 10) + "b/u/b" + repeated("/i/u", 10)}),
    htmtest::CaseName());

// Every order of a few hundred tags that a small generator makes.
TEST(AttributeTagsAnyOrder, LeaveWhatSetCharAttrLeaves) {
  uint32_t state = 5;
  for (int32_t round = 0; round < 200; ++round) {
    std::string tags;
    for (int32_t k = 0; k < 60; ++k) {
      state = state * 1103515245u + 12345u;
      const uint32_t r = state >> 16;
      if (r % 5 < 2) tags += '/';
      tags += kTags[(r >> 3) % (round % 2 == 0 ? 3 : 6)].letter;
    }
    expectSameAsThePlainRule(tags);
    if (HasFatalFailure()) return;
  }
}

}  // namespace
