// Documents built to defeat look-ahead: a construct whose end never comes,
// repeated many times.  A reader that searched again from every start would
// read the rest of the input once per copy; the count of bytes the stream
// delivers shows it without timing anything: for a linear reader, twice the
// copies cost at most a little over twice the bytes.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "core/context.h"
#include "support/adversaries.h"
#include "support/names.h"
#include "support/run.h"

namespace {

using htmtest::Adversary;
using htmtest::kAdversaries;

class LookAheads : public ::testing::TestWithParam<Adversary> {};

struct Way {
  uint32_t flags;
  int32_t size;
  bool askSummary;  // the summary and the character set are asked for after the first fill
};

const Way kWays[] = {{0, 65536, false}, {0x11, 65536, false}, {0, 64, false}, {0, 65536, true}};

std::string describe(const Way& way) {
  return "flags " + std::to_string(way.flags) + ", buffer " + std::to_string(way.size) +
         (way.askSummary ? ", summary asked" : "");
}

uint64_t bytesRead(const std::string& doc, const Way& way) {
  htmtest::Steps steps;
  steps.flags = way.flags;
  steps.sizes = {way.size};
  if (way.askSummary)
    steps.beforeFill = [](htmhost::Session& session, int call) {
      if (call != 1) return;
      SummaryRecord record;
      session.summary(record, 0);
      session.docCharset();
    };
  const htmtest::Read read = htmtest::readDocument(doc, steps);
  EXPECT_TRUE(read.ended) << read.error();
  return read.streamBytes;
}

TEST_P(LookAheads, TwiceTheInputReadsAtMostAboutTwiceTheBytes) {
  const Adversary& a = GetParam();
  for (const Way& way : kWays) {
    const std::string small = htmtest::copies(a, 40000);
    const std::string large = htmtest::copies(a, 80000);
    const uint64_t readSmall = bytesRead(small, way);
    const uint64_t readLarge = bytesRead(large, way);
    ASSERT_GT(readSmall, 0u);
    const double ratio = static_cast<double>(readLarge) / static_cast<double>(readSmall);
    EXPECT_LT(ratio, 2.3) << describe(way) << ": " << readSmall << " then " << readLarge
                          << " bytes read";
    // And the bytes read stay a small multiple of the document.
    EXPECT_LT(readLarge, 16 * large.size()) << describe(way);
  }
}

// What the look-aheads remember changes nothing in the output: documents
// mixed from the adversaries' pieces and the ends they lack, read one token a
// call with every memo forgotten before each call (so that no search can use
// an earlier one), give the same listing as a run that keeps the memos.
TEST(LookAheadMemos, OutputIsTheSameWithEveryMemoForgotten) {
  std::vector<std::string> pieces;
  for (const Adversary& a : kAdversaries) {
    pieces.push_back(a.unit);
    if (*a.prefix != 0) pieces.push_back(a.prefix);
    if (*a.suffix != 0) pieces.push_back(a.suffix);
  }
  for (const char* end : {"-->", "</script>", "</style>", "</caption>", "</table>", "</title>",
                          "</td>", "\"", ">", "?>", "</a>", "word ", "\x82<", "<!-- ok -->"})
    pieces.push_back(end);
  auto forget = [](htmhost::Session& session, int) {
    HtmContext* cx = session.context();
    cx->comments = CommentMemo{};
    resetSkips(cx);
    cx->tables.prescanMemo = PrescanMemo{};
  };
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
    std::uniform_int_distribution<int> roll(0, 2);
    // Text between the pieces, so that a section swallowed up to a far end
    // does not leave the rest of the document without output.
    std::string doc;
    while (doc.size() < 1500 + 100 * seed)
      doc += roll(rng) == 0 ? pieces[pick(rng)] : std::string("w<b>o</b>rd ");
    for (uint32_t flags : {0u, 0x11u}) {
      htmtest::Steps kept;
      kept.flags = flags;
      kept.sizes = {1};
      htmtest::Steps forgotten = kept;
      forgotten.beforeFill = forget;
      const htmtest::Read a = htmtest::readDocument(doc, kept);
      const htmtest::Read b = htmtest::readDocument(doc, forgotten);
      ASSERT_TRUE(a.ended && b.ended) << a.error() << b.error();
      const std::string want = b.listing();
      EXPECT_TRUE(a.listing() == want) << "seed " << seed << ", flags " << flags << ": "
                                       << htmtest::firstDifference(a.listing(), want);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Adversaries, LookAheads, ::testing::ValuesIn(kAdversaries),
                         htmtest::CaseName());

}  // namespace
