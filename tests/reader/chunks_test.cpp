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

// A run with the size of each fill taken from `sizes` in turn, over and over,
// and allocation call `failAt` failing (0: none).
htmtest::Read runWithSizes(const std::string& doc, const std::vector<int32_t>& sizes,
                           uint64_t failAt = 0, uint64_t failFrom = 0) {
  htmtest::Steps steps;
  steps.sizes = sizes;
  steps.failAt = failAt;
  steps.failFrom = failFrom;
  steps.maxCalls = 200000;
  return htmtest::readDocument(doc, steps);
}

TEST(ShrinkingBuffer, ChunksSavedUnderALargeSizeAreHandedOutInParts) {
  const std::string doc = areaWithTexts(12);
  const htmtest::Read reference = runWithSizes(doc, {65536});
  ASSERT_TRUE(reference.error().empty()) << reference.error();
  ASSERT_NE(reference.text().find('l'), std::string::npos);  // all twelve texts are there
  for (const std::vector<int32_t>& sizes : std::vector<std::vector<int32_t>>{
           {4096, 0}, {4096, 1}, {9000, 100}, {4096, 0, 4096, 0}, {6000, 17}}) {
    const htmtest::Read run = runWithSizes(doc, sizes);
    std::string named;
    for (int32_t s : sizes) named += std::to_string(s) + " ";
    EXPECT_TRUE(run.error().empty()) << "sizes " << named << ": " << run.error();
    EXPECT_TRUE(run.ended) << "sizes " << named;
    EXPECT_TRUE(run.text() == reference.text())
        << "sizes " << named << htmtest::firstDifference(run.text(), reference.text());
  }
}

TEST(ShrinkingBuffer, ALongTextRunIsCutBetweenCharactersWhenNoWholeTokenFits) {
  // Runs of up to the first call's size go into the chunks; a later call of
  // size 0 has room for HTM_FILL_RESERVE bytes only.
  std::string doc = "<area alt=\"x\">";
  for (int i = 0; i < 6; ++i) doc += std::string(3000, static_cast<char>('a' + i)) + " ";
  doc += areaWithTexts(12);
  const htmtest::Read reference = runWithSizes(doc, {65536});
  ASSERT_TRUE(reference.error().empty()) << reference.error();
  const htmtest::Read run = runWithSizes(doc, {12000, 0});
  EXPECT_TRUE(run.error().empty()) << run.error();
  EXPECT_TRUE(run.text() == reference.text())
      << htmtest::firstDifference(run.text(), reference.text());
}

TEST(ShrinkingBuffer, SizesThatChangeOnEveryCallKeepFramingReserveAndText) {
  const std::vector<int32_t> choices = {0, 1, 17, 300, 2048, 4096, 9000};
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    std::mt19937 rng(seed);
    const std::string doc = spillingDocument(rng, 4000 + 500 * seed);
    const htmtest::Read reference = runWithSizes(doc, {1 << 20});
    ASSERT_TRUE(reference.error().empty()) << "seed " << seed << ": " << reference.error();
    std::uniform_int_distribution<size_t> pick(0, choices.size() - 1);
    std::vector<int32_t> sizes;
    for (int i = 0; i < 4000; ++i) sizes.push_back(choices[pick(rng)]);
    const htmtest::Read run = runWithSizes(doc, sizes);
    EXPECT_TRUE(run.error().empty()) << "seed " << seed << ": " << run.error();
    EXPECT_TRUE(run.ended) << "seed " << seed;
    EXPECT_TRUE(run.text() == reference.text())
        << "seed " << seed << ": " << htmtest::firstDifference(run.text(), reference.text());
  }
}

// Each allocation of a run failing in turn: either the text comes out whole,
// or some call said that output was lost.
TEST(MemoryFailure, TextIsCompleteUnlessACallReturnedSix) {
  for (uint32_t seed = 50; seed < 56; ++seed) {
    std::mt19937 rng(seed);
    const std::string doc = spillingDocument(rng, 9000, 4);
    const htmtest::Read reference = runWithSizes(doc, {700});
    ASSERT_TRUE(reference.error().empty()) << reference.error();
    const uint64_t calls = reference.allocationCalls;
    ASSERT_GT(calls, 5u) << "seed " << seed << ": the document saves no chunks";
    for (uint64_t n = 1; n <= calls; ++n) {
      const htmtest::Read run = runWithSizes(doc, {700}, n);
      if (!run.started) continue;  // the host was told: the context is null
      EXPECT_TRUE(run.error().empty())
          << "seed " << seed << ", failing " << n << ": " << run.error();
      if (!run.memoryError) {
        EXPECT_TRUE(run.text() == reference.text())
            << "seed " << seed << ", failing allocation " << n << " lost text silently, "
            << htmtest::firstDifference(run.text(), reference.text());
      }
    }
  }
}

TEST(MemoryFailure, EveryAllocationFailingFromSomePointOnIsReported) {
  std::mt19937 rng(7);
  const std::string doc = spillingDocument(rng, 12000, 4);
  const htmtest::Read reference = runWithSizes(doc, {700});
  ASSERT_TRUE(reference.error().empty()) << reference.error();
  for (uint64_t n = 1; n <= reference.allocationCalls; ++n) {
    const htmtest::Read run = runWithSizes(doc, {700}, 0, n);
    if (!run.started) continue;
    EXPECT_TRUE(run.error().empty()) << "failing from " << n << ": " << run.error();
    if (!run.memoryError) {
      EXPECT_TRUE(run.text() == reference.text())
          << "failing from " << n << " lost text silently, "
          << htmtest::firstDifference(run.text(), reference.text());
    }
  }
}

TEST(MemoryFailure, MetaTagWhoseTextCannotBeStoredEndsTheCallWithSix) {
  const std::string doc = "<meta name=author content=\"someone\">text after";
  const htmtest::Read reference = runWithSizes(doc, {4096});
  ASSERT_TRUE(reference.error().empty());
  bool sawSix = false;
  for (uint64_t n = 1; n <= reference.allocationCalls; ++n) {
    const htmtest::Read run = runWithSizes(doc, {4096}, n);
    if (!run.started) continue;
    EXPECT_TRUE(run.error().empty()) << run.error();
    EXPECT_NE(run.text().find("text after"), std::string::npos) << "failing " << n;
    sawSix = sawSix || run.memoryError;
  }
  EXPECT_TRUE(sawSix);
}

}  // namespace
