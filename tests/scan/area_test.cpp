// Area tags: their alternative texts are written, and a tag with many long
// ones never makes a fill write past the buffer's reserve.
#include <gtest/gtest.h>

#include <string>

#include "host/driver.h"
#include "host/streams.h"
#include "support/run.h"

namespace {

TEST(AreaAltText, WritesEveryAltValueAsText) {
  EXPECT_EQ(htmtest::body("<area shape=rect alt=\"one &amp; two\" href=x ALT=three>z"),
            "TEXT \"one & two\"\nTEXT \"three\"\nTEXT \"z\"\n");
  EXPECT_EQ(htmtest::body("<area alt=\"\" alt=>z"), "TEXT \"z\"\n");
  // Written even while text is suppressed.
  EXPECT_EQ(htmtest::body("<head><area alt=a></head>"), "TEXT \"a\"\n");
  // The scan stops at a '<' that comes before the tag's '>'.
  EXPECT_EQ(htmtest::body("<area <b alt=x>y"), "ATTR +bold\nTEXT \"y\"\n");
}

std::string altValue(int i) {
  return std::string(500, static_cast<char>('a' + i));
}

std::string manyAlts(int count) {
  std::string html = "<area";
  for (int i = 0; i < count; ++i) html += " alt=\"" + altValue(i) + "\"";
  return html + ">end";
}

htmhost::RunResult run(const std::string& html, int32_t bufferSize) {
  htmhost::Host host;
  htmhost::MemoryStream stream(html);
  htmhost::RunOptions options;
  options.bufferSize = bufferSize;
  return htmhost::runDocument(host, stream.stream(), options);
}

TEST(AreaAltText, ManyLongAltsSpillIntoSavedChunks) {
  const htmhost::RunResult r = run(manyAlts(12), 4096);
  ASSERT_TRUE(r.ok()) << r.error;
  std::string expected;
  for (int i = 0; i < 12; ++i) expected += altValue(i);
  EXPECT_EQ(htmtest::joinedText(r), expected + "end");
}

// With a buffer smaller than one text, each text takes a chunk of its own;
// once the chunk slots are used up, the tag's remaining texts are dropped
// rather than written past the reserve.
TEST(AreaAltText, SmallBufferStaysWithinTheReserve) {
  const htmhost::RunResult r = run(manyAlts(12), 256);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_TRUE(r.reserveOk);
  std::string expected;
  for (int i = 0; i < 4; ++i) expected += altValue(i);
  EXPECT_EQ(htmtest::joinedText(r), expected + "end");
}

// The value reader refills inside the tag, so the tag's '<' is gone from the
// window: a tag cut off by the end of the input then ends with it.
TEST(AreaAltText, TagCutOffAfterARefillEndsWithTheInput) {
  const std::string html = "x<area alt=\"" + std::string(4000, 'v') + "\" y";
  const htmhost::RunResult r = run(html, 4096);
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(htmtest::joinedText(r), "x" + std::string(511, 'v'));
}

}  // namespace
