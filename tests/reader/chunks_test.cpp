// Saved chunks handed out to a host whose buffer size changes from call to
// call, and output kept, or reported lost, when memory runs out.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "host/driver.h"
#include "host/host.h"
#include "host/streams.h"
#include "support/run.h"

namespace {

// An area tag with `texts` alternative texts of 500 bytes each, each with a
// letter of its own so that the order shows.
std::string areaWithTexts(int texts) {
  std::string doc = "<p>before<area";
  for (int i = 0; i < texts; ++i)
    doc += " alt=\"" + std::string(1, static_cast<char>('a' + i)) + std::string(499, '.') + "\"";
  return doc + ">after";
}

// Long runs, area tags that spill and ordinary markup, so that chunks are
// saved at several points of a document.
std::string spillingDocument(std::mt19937& rng, size_t bytes, int areaShare = 1) {
  std::uniform_int_distribution<int> roll(0, 9);
  std::string doc;
  int n = 0;
  while (doc.size() < bytes) {
    const int kind = roll(rng);
    switch (kind < areaShare ? 0 : kind) {
      case 0:
        // One text per tag: a tag with several texts drops those that come
        // after the buffer's end once the queue is full, as documented.
        doc += areaWithTexts(1);
        break;
      case 1:
        doc += std::string(900 + 50 * static_cast<size_t>(roll(rng)), 'x') + " ";
        break;
      case 2:
        doc += "<p align=center><b>bold</b> <i>it</i></p>";
        break;
      case 3:
        doc += "<h2>heading " + std::to_string(n) + "</h2>";
        break;
      case 4:
        doc += "<font face=\"Arial\" size=+1>face</font> ";
        break;
      default:
        doc += "word" + std::to_string(n) + " ";
    }
    ++n;
  }
  return doc;
}

struct Outcome {
  std::string text;   // every TK_TEXT token's bytes, joined
  std::string error;  // the first failed host-side check
  bool sawMemoryError = false;
  bool ended = false;    // percent reached 100
  bool started = false;  // the context was allocated
};

// Where two texts first differ, for a failure message that stays short.
std::string firstDifference(const std::string& got, const std::string& want) {
  size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  if (i == got.size() && i == want.size()) return "same";
  return "at byte " + std::to_string(i) + " of " + std::to_string(want.size()) + ": got \"" +
         got.substr(i, 40) + "\", want \"" + want.substr(i, 40) + "\"";
}

// Runs `doc` with the buffer size of each call taken from `sizes` in turn,
// over and over.
Outcome runWithSizes(htmhost::Host& host, const std::string& doc,
                     const std::vector<int32_t>& sizes) {
  htmhost::MemoryStream stream(doc);
  htmhost::Session session(host, 0);
  Outcome out;
  // A context that cannot be allocated, or a start that ran out of memory,
  // is a failure the host was told about.
  if (!session.ok()) {
    out.sawMemoryError = true;
    return out;
  }
  out.started = true;
  if (session.init(stream.stream(), static_cast<int32_t>(doc.size())) == HTM_ERR_MEMORY)
    out.sawMemoryError = true;
  for (size_t call = 0; !session.done() && call < 200000; ++call) {
    const int32_t size = sizes[call % sizes.size()];
    const auto fill = session.fill(size);
    if (!fill.error.empty() && out.error.empty())
      out.error =
          "call " + std::to_string(call) + " of size " + std::to_string(size) + ": " + fill.error;
    if (fill.result == HTM_ERR_MEMORY) out.sawMemoryError = true;
    for (const auto& t : fill.tokens)
      if (t.code == TK_TEXT) out.text += t.bytes(4, t.operands.size() - 4);
  }
  out.ended = session.done();
  session.free();
  if (host.allocator().liveBlocks() != 0 && out.error.empty())
    out.error = std::to_string(host.allocator().liveBlocks()) + " blocks not returned";
  return out;
}

Outcome runWithSizes(const std::string& doc, const std::vector<int32_t>& sizes) {
  htmhost::Host host;
  return runWithSizes(host, doc, sizes);
}

TEST(ShrinkingBuffer, ChunksSavedUnderALargeSizeAreHandedOutInParts) {
  const std::string doc = areaWithTexts(12);
  const Outcome reference = runWithSizes(doc, {65536});
  ASSERT_TRUE(reference.error.empty()) << reference.error;
  ASSERT_NE(reference.text.find('l'), std::string::npos);  // all twelve texts are there
  for (const std::vector<int32_t>& sizes : std::vector<std::vector<int32_t>>{
           {4096, 0}, {4096, 1}, {9000, 100}, {4096, 0, 4096, 0}, {6000, 17}}) {
    const Outcome run = runWithSizes(doc, sizes);
    std::string named;
    for (int32_t s : sizes) named += std::to_string(s) + " ";
    EXPECT_TRUE(run.error.empty()) << "sizes " << named << ": " << run.error;
    EXPECT_TRUE(run.ended) << "sizes " << named;
    EXPECT_TRUE(run.text == reference.text)
        << "sizes " << named << firstDifference(run.text, reference.text);
  }
}

TEST(ShrinkingBuffer, ALongTextRunIsCutBetweenCharactersWhenNoWholeTokenFits) {
  // Runs of up to the first call's size go into the chunks; a later call of
  // size 0 has room for HTM_FILL_RESERVE bytes only.
  std::string doc = "<area alt=\"x\">";
  for (int i = 0; i < 6; ++i) doc += std::string(3000, static_cast<char>('a' + i)) + " ";
  doc += areaWithTexts(12);
  const Outcome reference = runWithSizes(doc, {65536});
  ASSERT_TRUE(reference.error.empty()) << reference.error;
  const Outcome run = runWithSizes(doc, {12000, 0});
  EXPECT_TRUE(run.error.empty()) << run.error;
  EXPECT_TRUE(run.text == reference.text) << firstDifference(run.text, reference.text);
}

TEST(ShrinkingBuffer, SizesThatChangeOnEveryCallKeepFramingReserveAndText) {
  const std::vector<int32_t> choices = {0, 1, 17, 300, 2048, 4096, 9000};
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    std::mt19937 rng(seed);
    const std::string doc = spillingDocument(rng, 4000 + 500 * seed);
    const Outcome reference = runWithSizes(doc, {1 << 20});
    ASSERT_TRUE(reference.error.empty()) << "seed " << seed << ": " << reference.error;
    std::uniform_int_distribution<size_t> pick(0, choices.size() - 1);
    std::vector<int32_t> sizes;
    for (int i = 0; i < 4000; ++i) sizes.push_back(choices[pick(rng)]);
    const Outcome run = runWithSizes(doc, sizes);
    EXPECT_TRUE(run.error.empty()) << "seed " << seed << ": " << run.error;
    EXPECT_TRUE(run.ended) << "seed " << seed;
    EXPECT_TRUE(run.text == reference.text)
        << "seed " << seed << ": " << firstDifference(run.text, reference.text);
  }
}

// Each allocation of a run failing in turn: either the text comes out whole,
// or some call said that output was lost.
TEST(MemoryFailure, TextIsCompleteUnlessACallReturnedSix) {
  for (uint32_t seed = 50; seed < 56; ++seed) {
    std::mt19937 rng(seed);
    const std::string doc = spillingDocument(rng, 9000, 4);
    htmhost::Host counting;
    const Outcome reference = runWithSizes(counting, doc, {700});
    ASSERT_TRUE(reference.error.empty()) << reference.error;
    const uint64_t calls = counting.allocator().calls();
    ASSERT_GT(calls, 5u) << "seed " << seed << ": the document saves no chunks";
    for (uint64_t n = 1; n <= calls; ++n) {
      htmhost::Host host;
      host.allocator().failAt(n);
      const Outcome run = runWithSizes(host, doc, {700});
      EXPECT_TRUE(run.error.empty()) << "seed " << seed << ", failing " << n << ": " << run.error;
      if (!run.sawMemoryError) {
        EXPECT_TRUE(run.text == reference.text)
            << "seed " << seed << ", failing allocation " << n << " lost text silently, "
            << firstDifference(run.text, reference.text);
      }
    }
  }
}

TEST(MemoryFailure, EveryAllocationFailingFromSomePointOnIsReported) {
  std::mt19937 rng(7);
  const std::string doc = spillingDocument(rng, 12000, 4);
  htmhost::Host counting;
  const Outcome reference = runWithSizes(counting, doc, {700});
  ASSERT_TRUE(reference.error.empty()) << reference.error;
  for (uint64_t n = 1; n <= counting.allocator().calls(); ++n) {
    htmhost::Host host;
    host.allocator().failFrom(n);
    const Outcome run = runWithSizes(host, doc, {700});
    EXPECT_TRUE(run.error.empty()) << "failing from " << n << ": " << run.error;
    if (!run.sawMemoryError) {
      EXPECT_TRUE(run.text == reference.text) << "failing from " << n << " lost text silently, "
                                              << firstDifference(run.text, reference.text);
    }
  }
}

TEST(MemoryFailure, MetaTagWhoseTextCannotBeStoredEndsTheCallWithSix) {
  const std::string doc = "<meta name=author content=\"someone\">text after";
  htmhost::Host counting;
  ASSERT_TRUE(runWithSizes(counting, doc, {4096}).error.empty());
  bool sawSix = false;
  for (uint64_t n = 1; n <= counting.allocator().calls(); ++n) {
    htmhost::Host host;
    host.allocator().failAt(n);
    const Outcome run = runWithSizes(host, doc, {4096});
    EXPECT_TRUE(run.error.empty()) << run.error;
    if (!run.started) continue;
    EXPECT_NE(run.text.find("text after"), std::string::npos) << "failing " << n;
    sawSix = sawSix || run.sawMemoryError;
  }
  EXPECT_TRUE(sawSix);
}

}  // namespace
