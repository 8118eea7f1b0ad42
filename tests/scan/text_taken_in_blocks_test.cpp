// The AVX2 text step takes line ends between words and references inside its
// plain-text skip, going on through the block it looked at; the baseline
// step takes each of them in a step of its own.  Both must write the same
// tokens in the same fills, wherever a line end or reference falls in a
// block, at every buffer size, and also where the host's lead bytes begin at
// or below '<', where a stop can no longer be told by its byte alone.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/context.h"
#include "input/bytes.h"
#include "support/names.h"
#include "support/run.h"

namespace {

// Prose in lines: words of one to twelve letters, mostly with a space
// after them, single and double spaces,
// line ends (a few with a space or a tag or a reference after them), named
// and numbered references, tags, and from time to time a line end in the
// last place of a block.
std::string prose(uint32_t seed) {
  static const char* const pieces[] = {
      "\n",       "\n",     "\n", "\n ", "\n<b>", "</b>", "&amp;", "&lt;", "&#233;", "&copy", "& ",
      "&nosuch;", "\n&gt;", "  ", "<i>", "</i>",  "\r\n", ". ",    "\n\n", "<p>\n",  "&",     "\t"};
  std::string doc = "<p>";
  uint32_t state = seed;
  const auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  while (doc.size() < 12000) {
    const uint32_t pick = next() % 48;
    if (pick < sizeof pieces / sizeof pieces[0]) {
      doc += pieces[pick];
    } else {
      const uint32_t length = 1 + next() % 12;
      for (uint32_t i = 0; i < length; ++i) doc += static_cast<char>('a' + next() % 26);
      // Most words end with a space; the others run into what follows.
      if (next() % 4 != 0) doc += ' ';
    }
  }
  return doc;
}

struct BlockCase {
  const char* name;
  uint32_t seed;
  int32_t bufferSize;
  int32_t firstLead;  // 256: none; otherwise that byte and every byte from 0x80 lead
};

void PrintTo(const BlockCase& c, std::ostream* os) {
  *os << c.name;
}

class TakenInBlocks : public ::testing::TestWithParam<BlockCase> {};

TEST_P(TakenInBlocks, WriteWhatTheBaselineStepWrites) {
  if (wideBlocksAvailable() == 0)
    GTEST_SKIP() << "this processor has no AVX2: only the baseline form runs here";
  const BlockCase& c = GetParam();
  const std::string doc = prose(c.seed);
  const auto read = [&](int32_t wide) {
    htmtest::Steps steps;
    // The first fill writes only the opening tokens, so that the text is
    // scanned after the hook has set the classes.
    steps.sizes = {1, c.bufferSize};
    int32_t hooked = 0;
    steps.beforeFill = [&](htmhost::Session& s, int call) {
      HtmContext* cx = s.context();
      if (cx == nullptr || call == 0) return;
      ByteClasses& t = cx->fillClasses;
      if (c.firstLead < 256) {
        t.cls[c.firstLead] = kLead;
        for (int32_t b = 0x80; b < 256; ++b) t.cls[b] = kLead;
        t.firstLead = c.firstLead;
        noteLeadRanges(&t);
        noteWideRows(&t);
      }
      t.wideBlocks = wide;
      ++hooked;
    };
    const std::string listing = htmtest::readDocument(doc, steps).listing();
    EXPECT_GT(hooked, 0);
    return listing;
  };
  const std::string wide = read(1);
  const std::string baseline = read(0);
  ASSERT_EQ(wide.find("ERROR"), std::string::npos) << wide;
  EXPECT_EQ(baseline, wide) << htmtest::firstDifference(baseline, wide);
  // The prose reaches the ways under test.
  EXPECT_NE(wide.find("TEXT \" \""), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Documents, TakenInBlocks,
                         ::testing::Values(BlockCase{"LargeBuffer", 1, 65536, 256},
                                           BlockCase{"SmallBuffer", 2, 4096, 256},
                                           BlockCase{"TinyBuffer", 3, 100, 256},
                                           BlockCase{"BufferOfATokenOrTwo", 4, 24, 256},
                                           BlockCase{"LineFeedIsALeadByte", 5, 4096, '\n'},
                                           BlockCase{"AmpersandIsALeadByte", 6, 4096, '&'},
                                           BlockCase{"LessThanIsALeadByte", 7, 4096, '<'},
                                           BlockCase{"LeadsFromTheTopHalf", 8, 4096, 0x80}),
                         htmtest::CaseName());

}  // namespace
