// Every fill makes progress: it writes bytes (a saved chunk handed out
// counts), or it reports 100.  With a one-byte buffer each call writes about
// one token, so the calls a document needs stay proportional to its size;
// a call that writes nothing and does not end would let a host spin.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "support/adversaries.h"
#include "support/names.h"
#include "support/run.h"

namespace {

using htmtest::Adversary;

// Reads `doc` with fills of `sizes` and checks that every call wrote bytes
// or ended, within a bound of calls proportional to the document.
void expectProgress(const std::string& doc, uint32_t flags, std::vector<int32_t> sizes) {
  htmtest::Steps steps;
  steps.flags = flags;
  steps.sizes = std::move(sizes);
  // A bound well above what a document of this size can need; a stuck
  // reader would exceed it.
  steps.maxCalls = static_cast<int64_t>(2 * doc.size() + 64);
  const htmtest::Read read = htmtest::readDocument(doc, steps);
  ASSERT_TRUE(read.ended) << "flags " << flags << ": " << read.error();
  EXPECT_TRUE(read.run.ok()) << read.error();
  const auto& r = read.run;
  for (size_t call = 0; call < r.calls; ++call)
    ASSERT_TRUE(r.lengths[call] > 0 || r.percents[call] >= 100)
        << "flags " << flags << ": fill " << call << " of " << r.calls
        << " wrote nothing and did not end";
}

class Progress : public ::testing::TestWithParam<Adversary> {};

TEST_P(Progress, EveryFillWritesOrEndsAndCallsStayProportional) {
  const std::string doc = htmtest::copies(GetParam(), 6000);
  for (uint32_t flags : {0u, 0x11u}) expectProgress(doc, flags, {1});
}

TEST(Progress, ExamplesWithSmallAndChangingBuffers) {
  for (const char* name : {"head", "lists", "plain", "sample", "tables"}) {
    SCOPED_TRACE(name);
    const std::string doc = htmtest::fixture(std::string("../examples/") + name + ".html");
    for (uint32_t flags : {0u, 0x11u}) {
      expectProgress(doc, flags, {1});
      expectProgress(doc, flags, {1, 40, 2, 7, 300});
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Adversaries, Progress, ::testing::ValuesIn(htmtest::kAdversaries),
                         htmtest::CaseName());

}  // namespace
