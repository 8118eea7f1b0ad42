// A search for a closing tag that runs to the end of the input is not
// repeated from every later tag of the same name: doubling a document of
// unclosed sections doubles what is read from the stream, no more.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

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

}  // namespace
