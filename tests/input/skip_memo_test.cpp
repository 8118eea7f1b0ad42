// A search for a closing tag that runs to the end of the input is not
// repeated from every later tag of the same name: doubling a document of
// unclosed sections doubles what is read from the stream, no more.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>

#include "input/skip.h"
#include "input/window_context.h"
#include "support/stream_reads.h"

namespace {

struct MemoCase {
  const char* name;
  std::string head;   // once at the start
  std::string piece;  // repeated
  std::string tail;   // once at the end
  char counted;       // a letter of the piece whose text must all come out
};

// Failure messages name the case.
void PrintTo(const MemoCase& c, std::ostream* os) {
  *os << c.name;
}

class ClosingTagMemo : public ::testing::TestWithParam<MemoCase> {};

TEST_P(ClosingTagMemo, StreamReadsGrowLinearly) {
  const MemoCase& m = GetParam();
  constexpr int32_t kN = 3000;
  const htmtest::StreamUse once =
      htmtest::streamUse(m.head + htmtest::repeated(m.piece, kN) + m.tail);
  const htmtest::StreamUse twice =
      htmtest::streamUse(m.head + htmtest::repeated(m.piece, 2 * kN) + m.tail);
  ASSERT_TRUE(once.ok && twice.ok);
  // The text of every section is read as text: the memo changes nothing of
  // the output.
  EXPECT_EQ(std::count(once.text.begin(), once.text.end(), m.counted), kN);
  EXPECT_EQ(std::count(twice.text.begin(), twice.text.end(), m.counted), 2 * kN);
  const uint64_t size = (m.head + htmtest::repeated(m.piece, 2 * kN) + m.tail).size();
  EXPECT_LE(twice.reads, 2 * once.reads + 4) << "reads " << once.reads << " then " << twice.reads;
  EXPECT_LE(twice.bytes, 2 * once.bytes + 4 * 3072);
  // Each byte is read a few times at most, not once per section.
  EXPECT_LE(twice.bytes, 4 * size);
}

const MemoCase kMemoCases[] = {
    {"UnclosedCaptions", "", "<caption>x ", "", 'x'},
    {"UnclosedScripts", "", "<script>x ", "", 'x'},
    {"UnclosedCaptionsInATable", "<table><tr><td>c", "<caption>x ", "</table>", 'x'},
    {"UnclosedScriptsAfterAClosedOne", "<script>s</script>", "<script>x ", "", 'x'},
};

INSTANTIATE_TEST_SUITE_P(Cases, ClosingTagMemo, ::testing::ValuesIn(kMemoCases),
                         [](const ::testing::TestParamInfo<MemoCase>& p) {
                           return std::string(p.param.name);
                         });

// A search that finds its closing tag after the memo's position is still
// found: the memo covers only names that were searched and failed.
TEST(ClosingTagMemo, OtherNamesAreStillFound) {
  const htmtest::StreamUse use =
      htmtest::streamUse(htmtest::repeated("<caption>x ", 100) + "<script>s</script>end");
  ASSERT_TRUE(use.ok);
  EXPECT_EQ(use.text.find('s'), std::string::npos);
  EXPECT_NE(use.text.find("end"), std::string::npos);
}

// With lead bytes about, a search can see a "</" that another search,
// starting elsewhere, took as the second byte of a character.  The memo
// still answers every search as a search without it would: here every
// start position of documents full of lead bytes (Shift-JIS), searched in
// random order with the memo kept, against the same search with every
// memo forgotten first.
TEST(ClosingTagMemo, AnswersAsAFreshSearchWouldWithLeadBytes) {
  // Every closing tag follows a lead byte, so whether it is seen depends on
  // where the search starts.
  static const char* const kPieces[] = {
      "<caption>", "</capt", "\x81</caption>", "\x81", "\x81<", "x", "<", "/", "\xE0\x81", "xx"};
  std::mt19937 random(12345);
  for (int32_t doc = 0; doc < 40; ++doc) {
    std::string html;
    while (html.size() < 600) html += kPieces[random() % std::size(kPieces)];
    scantest::WindowContext kept(html, 1);
    scantest::WindowContext fresh(html, 1);
    std::vector<int32_t> starts(html.size());
    for (size_t k = 0; k < starts.size(); ++k) starts[k] = static_cast<int32_t>(k);
    std::shuffle(starts.begin(), starts.end(), random);
    for (int32_t start : starts) {
      kept.window().readPtr = kept.at(start);
      fresh.window().readPtr = fresh.at(start);
      resetSkips(fresh.cx());
      const int32_t expected = skipToCloseTag(fresh.cx(), "caption", nullptr);
      ASSERT_EQ(skipToCloseTag(kept.cx(), "caption", nullptr), expected)
          << "document " << doc << ", start " << start;
      ASSERT_EQ(kept.offsetOf(kept.window().readPtr), fresh.offsetOf(fresh.window().readPtr));
    }
  }
}

// A failed search remembers where it proved there is no closing tag: where
// it started, or the byte after the last lead byte it met.  A later search
// from before that point stops there, even inside a stretch of plain bytes
// that it passes in blocks, and reads nothing more.
TEST(ClosingTagMemo, SearchStopsAtTheMemoInsidePlainBytes) {
  const std::string html = "<caption>" + scantest::filler(9000) + " end";
  scantest::WindowContext c(html);
  c.window().readPtr = c.at(500);
  ASSERT_EQ(skipToCloseTag(c.cx(), "caption", nullptr), 0);
  const uint64_t reads = c.stream().reads();
  for (const int32_t from : {9, 100, 470}) {
    c.window().readPtr = c.at(from);
    EXPECT_EQ(skipToCloseTag(c.cx(), "caption", nullptr), 0) << from;
    EXPECT_EQ(c.stream().reads(), reads) << "from " << from;
    EXPECT_EQ(c.offsetOf(c.window().readPtr), from);
  }
}

}  // namespace
