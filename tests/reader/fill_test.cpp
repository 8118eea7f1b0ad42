// The fill cycle: the preamble, text across fills, saved chunks and the
// percent figure, with the host-side checks of every fill (framing, the
// reserve behind the buffer, every block returned).
#include <gtest/gtest.h>

#include <string>

#include "host/driver.h"
#include "host/host.h"
#include "host/listing.h"
#include "host/streams.h"
#include "support/context.h"
#include "support/run.h"

namespace {

// Words separated by single spaces and line ends: the text the reader writes
// is the document with each line end turned into one space.
std::string wordsDocument(size_t bytes) {
  std::string doc;
  for (size_t i = 0; doc.size() < bytes; ++i) {
    doc += "word" + std::to_string(i);
    doc += (i % 9 == 8) ? "\n" : " ";
  }
  doc.resize(bytes);
  if (doc.back() == ' ' || doc.back() == '\n') doc.back() = 'x';
  return doc;
}

std::string expectedText(const std::string& doc) {
  std::string text = doc;
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

htmhost::RunResult run(const std::string& doc, int32_t bufferSize, htmhost::Host& host,
                       int32_t totalSize = -1) {
  htmhost::MemoryStream stream(doc);
  htmhost::RunOptions options;
  options.bufferSize = bufferSize;
  options.totalSize = totalSize;
  return htmhost::runDocument(host, stream.stream(), options);
}

TEST(Fill, FirstCallWritesThePreambleInOrderEvenIntoATinyBuffer) {
  for (int32_t size : {1, 16, 4096}) {
    htmtest::Started doc("Hello");
    const auto fill = doc.session.fill(size);
    ASSERT_TRUE(fill.error.empty()) << fill.error;
    ASSERT_GE(fill.tokens.size(), 6u);
    const uint8_t codes[] = {TK_FONT, TK_PAGE, TK_BREAK, TK_DOCSTART, TK_CHARSET, TK_TABS};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(fill.tokens[i].code, codes[i]) << "size " << size;
    EXPECT_EQ(htmhost::formatToken(fill.tokens[0]), "FONT id=1 size=12");
    EXPECT_EQ(htmhost::formatToken(fill.tokens[1]), "PAGE 12240x15840 margins=1440,1308,1440,1440");
    EXPECT_EQ(fill.tokens[4].u32(0), 0u);
    // Tab stops every 5 x 1440 / 12 twips.
    EXPECT_EQ(fill.tokens[5].u32(0), 15u);
    EXPECT_EQ(fill.tokens[5].i32(4 + 5 * 14 + 1), 14 * 600);
    // The default white background goes to the host with the first fill.
    const auto background = doc.host.notifier().eventsOf(HTM_EVENT_BACKGROUND);
    ASSERT_EQ(background.size(), 1u);
    EXPECT_EQ(background[0].value, 0xFFFFFFu);
  }
}

TEST(Fill, EmptyDocumentEndsInTheFirstCall) {
  htmhost::Host host;
  const auto result = run("", 4096, host);
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(result.calls, 1u);
  EXPECT_EQ(result.tokens.size(), 6u);
  EXPECT_EQ(result.percents.back(), 100);
}

TEST(Fill, CallsAfterTheEndWriteNothingAndReportHundred) {
  htmtest::Started doc("abc");
  doc.session.fill(4096);
  ASSERT_TRUE(doc.session.done());
  for (int i = 0; i < 2; ++i) {
    const auto again = doc.session.fill(4096);
    EXPECT_EQ(again.length, 0);
    EXPECT_EQ(again.percent, 100);
  }
}

TEST(Fill, DocumentEndingInsideARunKeepsItsLastCharacter) {
  EXPECT_EQ(htmtest::body("last word"), "TEXT \"last word\"\n");
  EXPECT_EQ(htmtest::body("x"), "TEXT \"x\"\n");
  EXPECT_EQ(htmtest::body("end\x1A"), "TEXT \"end\"\n");
}

TEST(Fill, PercentGrowsWithTheWindowsReadAndReachesHundredOnlyAtTheEnd) {
  const std::string doc = wordsDocument(10000);
  htmhost::Host host;
  const auto result = run(doc, 256, host);
  ASSERT_TRUE(result.ok()) << result.error;
  ASSERT_GT(result.percents.size(), 3u);
  for (size_t i = 0; i + 1 < result.percents.size(); ++i) {
    EXPECT_LT(result.percents[i], 100) << "call " << i;
    EXPECT_LE(result.percents[i], result.percents[i + 1]) << "call " << i;
  }
  EXPECT_EQ(result.percents.back(), 100);
  EXPECT_GT(result.percents.front(), 0);
  EXPECT_EQ(htmtest::joinedText(result), expectedText(doc));
}

TEST(Fill, ZeroTotalSizeGivesPercentZeroUntilTheEnd) {
  const std::string doc = wordsDocument(8000);
  htmhost::Host host;
  const auto result = run(doc, 128, host, 0);
  ASSERT_TRUE(result.ok()) << result.error;
  for (size_t i = 0; i + 1 < result.percents.size(); ++i) EXPECT_EQ(result.percents[i], 0);
  EXPECT_EQ(result.percents.back(), 100);
}

TEST(Fill, RunLongerThanTheRoomContinuesInTheNextCall) {
  htmtest::Started doc("abcdefghijklmnopqrstuvwxyz");
  const auto first = doc.session.fill(170);  // the preamble takes 155 bytes
  ASSERT_TRUE(first.error.empty()) << first.error;
  ASSERT_EQ(first.tokens.back().code, TK_TEXT);
  const std::string head = first.tokens.back().bytes(4, first.tokens.back().operands.size() - 4);
  EXPECT_EQ(head, "abcdefghijklmno");  // whole characters while below the room of 15
  const auto second = doc.session.fill(170);
  ASSERT_EQ(second.tokens.size(), 1u);
  EXPECT_EQ(htmhost::formatToken(second.tokens[0]), "TEXT \"pqrstuvwxyz\"");
  EXPECT_EQ(second.percent, 100);
}

// Every buffer size gives the same text, inside the reserve, with every
// block returned; some sizes make the refill save the buffer as a chunk.
TEST(Fill, EveryBufferSizeGivesTheSameTextAndSomeSaveChunks) {
  const std::string doc = wordsDocument(9000);
  const std::string expected = expectedText(doc);
  size_t sizesThatSavedChunks = 0;
  for (int32_t size = 1; size <= 300; size += (size < 40 ? 1 : 7)) {
    htmhost::Host host;
    const auto result = run(doc, size, host);
    ASSERT_TRUE(result.ok()) << "size " << size << ": " << result.error;
    ASSERT_TRUE(htmtest::joinedText(result) == expected) << "size " << size << ": text differs";
    if (!host.allocator().flags().empty()) ++sizesThatSavedChunks;
    for (uint32_t flag : host.allocator().flags()) EXPECT_EQ(flag, 1u);
  }
  EXPECT_GT(sizesThatSavedChunks, 0u);
}

// A chunk saved by a refill is handed out by the same call; the call's own
// tail follows in the next call, and only then does scanning go on.
TEST(Fill, SavedChunksComeOutInOrderBeforeScanningGoesOn) {
  const std::string doc = wordsDocument(9000);
  for (int32_t size = 20; size <= 300; ++size) {
    htmhost::Host host;
    htmhost::MemoryStream stream(doc);
    htmhost::Session session(host, 0);
    session.init(stream.stream(), static_cast<int32_t>(doc.size()));
    std::string text;
    bool sawChunk = false;
    while (!session.done()) {
      const uint64_t flaggedBefore = host.allocator().flags().size();
      const auto fill = session.fill(size);
      ASSERT_TRUE(fill.error.empty()) << fill.error;
      for (const auto& t : fill.tokens)
        if (t.code == TK_TEXT) text += t.bytes(4, t.operands.size() - 4);
      if (host.allocator().flags().size() > flaggedBefore) {
        sawChunk = true;
        // The tail of this call is waiting; the next call hands it out
        // without reading more input.
        const uint64_t reads = stream.reads();
        const auto tail = session.fill(size);
        ASSERT_TRUE(tail.error.empty()) << tail.error;
        EXPECT_EQ(stream.reads(), reads);
        for (const auto& t : tail.tokens)
          if (t.code == TK_TEXT) text += t.bytes(4, t.operands.size() - 4);
      }
    }
    session.free();
    EXPECT_TRUE(text == expectedText(doc)) << "size " << size << ": text differs";
    EXPECT_EQ(host.allocator().liveBlocks(), 0u);
    if (sawChunk) return;
  }
  FAIL() << "no buffer size made the reader save a chunk";
}

TEST(Fill, FailingChunkAllocationsLoseNoBlockAndNeverOverrun) {
  const std::string doc = wordsDocument(9000);
  for (int32_t size : {23, 37, 61, 97}) {
    for (uint64_t n = 1; n <= 12; ++n) {
      htmhost::Host host;
      host.allocator().failAt(n);
      const auto result = run(doc, size, host);
      EXPECT_TRUE(result.framingOk && result.reserveOk && result.memoryOk)
          << "size " << size << " failing allocation " << n << ": " << result.error;
    }
  }
}

TEST(Fill, StreamThatEndsEarlyMakesItsBytesTheWholeDocument) {
  const std::string doc = wordsDocument(5000);
  htmhost::Host host;
  htmhost::MemoryStream stream(doc);
  stream.limitTo(1000);
  htmhost::RunOptions options;
  options.totalSize = 5000;
  const auto result = htmhost::runDocument(host, stream.stream(), options);
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(htmtest::joinedText(result), expectedText(doc.substr(0, 1000)));
  EXPECT_EQ(result.percents.back(), 100);
}

// A word taken whole to the end of a full window that does not fit the
// buffer leaves the read position at the window's end; the input goes on.
TEST(Fill, WordReachingTheEndOfAFullWindowIsNotTheEndOfTheInput) {
  const std::string doc = "start " + std::string(5000, 'w') + " end";
  for (int32_t size : {300, 512, 1000}) {
    htmhost::Host host;
    const auto result = run(doc, size, host);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_TRUE(htmtest::joinedText(result) == doc) << "size " << size;
    for (size_t i = 0; i + 1 < result.percents.size(); ++i) EXPECT_LT(result.percents[i], 100);
  }
}

// A meta tag cut off by the end of the input ends the call at once; what the
// call wrote before it still reaches the host.
TEST(Fill, CallEndedByAHandlerStillReportsItsOutput) {
  EXPECT_EQ(htmtest::body("Hello there<meta name=a content=b"), "TEXT \"Hello there\"\n");
}

TEST(Fill, NegativeSizeCountsAsZero) {
  htmtest::Started doc("some text");
  const auto fill = doc.session.fill(-40);
  EXPECT_TRUE(fill.error.empty()) << fill.error;
  EXPECT_EQ(fill.tokens.size(), 6u);
}

}  // namespace
