// A cell's opening tag closes the previous cell's alignment entry and
// pushes its own; enterCellAlignment does so in one step where it can.  It
// must leave the alignment stack and the output exactly as the close and
// the push do, from every stack a document can leave: each case starts
// from a named top entry (and the one below it), at several depths, with
// several alignments in force, for each of the three cell alignments.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "core/context.h"
#include "core/writers.h"
#include "support/context.h"
#include "support/names.h"
#include "tables/align.h"

namespace {

struct Attached : htmtest::Attached {
  std::string written() const {
    const std::vector<uint8_t> b = bytes();
    return std::string(b.begin(), b.end());
  }
};

struct StackCase {
  const char* name;
  uint8_t top;    // the entry on top of the stack
  uint8_t below;  // the entry under it
};

void PrintTo(const StackCase& c, std::ostream* os) {
  *os << c.name;
}

const StackCase kStacks[] = {
    {"PreviousCellLeft", 0x00, 0x00},
    {"PreviousCellCentre", 0x02, 0x00},
    {"PreviousCellRight", 0x01, 0x82},
    {"PreviousCellChangedTheAlignment", 0x82, 0x00},
    {"PreviousCellChangedItToLeft", 0x80, 0x01},
    {"TableEntryChangedNothing", 0x00, 0x0A},
    {"DivisionOnTop", 0x05, 0x00},
    {"DivisionThatChangedTheAlignment", 0x86, 0x01},
    {"CentreElementOnTop", 0x0A, 0x82},
};

class CellAlignment : public ::testing::TestWithParam<StackCase> {};

TEST_P(CellAlignment, WritesAndLeavesWhatTheCloseAndPushDo) {
  const StackCase& s = GetParam();
  for (const int32_t depth : {0, 1, 2, 5, kAlignStackSize - 1}) {
    for (const uint8_t inForce : std::array<uint8_t, 5>{0x00, 0x01, 0x02, 0x20, 0x22}) {
      for (const uint8_t align : std::array<uint8_t, 3>{0, 1, 2}) {
        SCOPED_TRACE("depth " + std::to_string(depth) + " in force " + std::to_string(inForce) +
                     " align " + std::to_string(align));
        Attached pair;
        Attached fast;
        for (Attached* a : {&pair, &fast}) {
          WriterState& w = a->cx->writer;
          for (int32_t k = 0; k < kAlignStackSize; ++k) w.alignStack[k] = static_cast<uint8_t>(k);
          w.alignDepth = static_cast<uint8_t>(depth);
          w.alignStack[depth] = s.top;
          if (depth > 0) w.alignStack[depth - 1] = s.below;
          w.alignByte = inForce;
        }
        setAlignment(pair.cx, 0);
        setAlignment(pair.cx, static_cast<uint8_t>(align + kOpen));
        enterCellAlignment(fast.cx, align);
        const WriterState& p = pair.cx->writer;
        const WriterState& f = fast.cx->writer;
        EXPECT_EQ(f.alignDepth, p.alignDepth);
        EXPECT_EQ(f.alignByte, p.alignByte);
        EXPECT_EQ(0, std::memcmp(f.alignStack, p.alignStack, sizeof p.alignStack));
        EXPECT_EQ(fast.written(), pair.written());
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Stacks, CellAlignment, ::testing::ValuesIn(kStacks), htmtest::CaseName());

}  // namespace
