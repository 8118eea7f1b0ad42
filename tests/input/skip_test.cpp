// Script and caption bodies: the search for the closing tag, across
// refills, into the context's window or a window of the caller's, and the
// exact rewind when the closing tag never comes.
#include "input/skip.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/charsets.h"
#include "input/window_context.h"
#include "support/names.h"
#include "support/run.h"

namespace {

using scantest::WindowContext;
using scantest::WindowSnapshot;

TEST(SkipToCloseTag, FindsTheNameInTheWindow) {
  WindowContext c("<script>if (a</b) x = '</scr';</SCRIPT > after");
  c.window().readPtr = c.at(7);
  EXPECT_EQ(skipToCloseTag(c.cx(), "script", nullptr), 1);
  EXPECT_EQ(c.ahead(8), " > after");
}

TEST(SkipToCloseTag, NameIsComparedOverItsOwnLength) {
  WindowContext c("x</scripts>y");
  EXPECT_EQ(skipToCloseTag(c.cx(), "script", nullptr), 1);
  EXPECT_EQ(c.ahead(3), "s>y");
}

TEST(SkipToCloseTag, NameCutByTheEndOfTheInputIsNotFound) {
  WindowContext c("<script>x</scri");
  c.window().readPtr = c.at(7);
  const WindowSnapshot before = WindowSnapshot::of(c);
  EXPECT_EQ(skipToCloseTag(c.cx(), "script", nullptr), 0);
  EXPECT_TRUE(WindowSnapshot::of(c) == before);
}

TEST(SkipToCloseTag, FindsTheNameSeveralWindowsAhead) {
  const std::string text = "<script>" + scantest::filler(7000, 's') + "</script> after";
  WindowContext c(text);
  c.window().readPtr = c.at(7);
  ASSERT_EQ(skipToCloseTag(c.cx(), "script", nullptr), 1);
  EXPECT_EQ(c.ahead(7), "> after");
  EXPECT_GE(c.window().readPtr, c.window().inputBuffer);
  EXPECT_LE(c.window().readPtr, c.window().inputEnd);
}

TEST(SkipToCloseTag, FailedSearchRestoresPointersAndStream) {
  const std::string text = "<script>" + scantest::filler(9000, 's');
  WindowContext c(text);
  c.window().readPtr = c.at(7);
  const WindowSnapshot before = WindowSnapshot::of(c);
  EXPECT_EQ(skipToCloseTag(c.cx(), "script", nullptr), 0);
  EXPECT_TRUE(WindowSnapshot::of(c) == before);
  EXPECT_GT(c.stream().seeks(), 0u);
}

// The pre-scan of a table keeps the window pointers in a window of its own;
// the search reads ahead from there and, once found, leaves the new window
// in that buffer, never touching the context's.
TEST(SkipToCloseTag, UsesTheCallersWindow) {
  const std::string text = "<caption>" + scantest::filler(5000, 'k') + "</caption> rest";
  WindowContext c(text);
  InputWindow& w = c.window();
  uint8_t side[kWindowSize + kWindowGuard] = {};
  std::memcpy(side, w.inputBuffer, kWindowSize);
  const std::vector<uint8_t> own(w.inputBuffer, w.inputBuffer + kWindowSize);
  uint8_t* const ownStart = w.inputBuffer;
  w.readPtr = side + 8;
  w.inputEnd = side + (w.inputEnd - ownStart);
  w.refillMark = side + (w.refillMark - ownStart);
  w.runStart = side;
  ASSERT_EQ(skipToCloseTag(c.cx(), "caption", side), 1);
  EXPECT_GE(w.readPtr, side);
  EXPECT_LE(w.inputEnd, side + kWindowSize);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(w.readPtr), 6), "> rest");
  EXPECT_EQ(std::memcmp(own.data(), ownStart, kWindowSize), 0);
}

TEST(SkipToCloseTag, FailedSearchInTheCallersWindowRestoresIt) {
  const std::string text = "<caption>" + scantest::filler(5000, 'k');
  WindowContext c(text);
  InputWindow& w = c.window();
  uint8_t side[kWindowSize + kWindowGuard] = {};
  std::memcpy(side, w.inputBuffer, kWindowSize);
  uint8_t* const ownStart = w.inputBuffer;
  w.readPtr = side + 8;
  w.inputEnd = side + (w.inputEnd - ownStart);
  w.refillMark = side + (w.refillMark - ownStart);
  w.runStart = side;
  const std::vector<uint8_t> sideBefore(side, side + kWindowSize);
  uint8_t* const end = w.inputEnd;
  uint8_t* const mark = w.refillMark;
  const int32_t position = c.stream().position();
  EXPECT_EQ(skipToCloseTag(c.cx(), "caption", side), 0);
  EXPECT_EQ(w.readPtr, side + 8);
  EXPECT_EQ(w.inputEnd, end);
  EXPECT_EQ(w.refillMark, mark);
  EXPECT_EQ(w.runStart, side);
  EXPECT_EQ(std::memcmp(sideBefore.data(), side, kWindowSize), 0);
  EXPECT_EQ(c.stream().position(), position);
}

struct SkipCase {
  const char* html;
  const char* listing;
};

class SkipListing : public ::testing::TestWithParam<SkipCase> {};

TEST_P(SkipListing, MatchesExpectedTokens) {
  EXPECT_EQ(htmtest::body(GetParam().html), GetParam().listing) << GetParam().html;
}

INSTANTIATE_TEST_SUITE_P(
    Sections, SkipListing,
    ::testing::Values(
        SkipCase{"<script>var a = \"<b>\";</script>after", "TEXT \"after\"\n"},
        SkipCase{"<SCRIPT type=x>a</Script\n>b", "TEXT \"b\"\n"},
        // Without its closing tag the script is ordinary text.
        SkipCase{"<script>no end<b>bold", "TEXT \"no end\"\nATTR +bold\nTEXT \"bold\"\n"},
        SkipCase{"x<script>", "TEXT \"x\"\n"},
        SkipCase{"<caption>Cap</caption>text", "TEXT \"text\"\n"},
        SkipCase{"<caption>Cap<i>", "TEXT \"Cap\"\nATTR +italic\n"},
        // The closing tag is found but cut off by the end of the input: the
        // opening tag's '<' is then text, and so is everything after it.
        SkipCase{"a<script>b</script",
                 "TEXT \"a\"\nTEXT \"<\"\nTEXT \"script>b\"\nTEXT \"<\"\nTEXT \"/script\"\n"},
        // Style text is read but not output; its tags still act.
        SkipCase{"<style>p { x }\n<b>q</style>r", "ATTR +bold\nTEXT \"r\"\n"},
        SkipCase{"<title>T</title><head>h</head>x<html>y</html>z", "TEXT \"x\"\nTEXT \"y\"\n"},
        // An opening body tag ends the suppression; its closing tag does nothing.
        SkipCase{"<head>h<body>b", "TEXT \"b\"\n"}, SkipCase{"<head>h</body>b", ""},
        // After the body tag a title is ordinary text.
        SkipCase{"<body><title>T</title>x", "TEXT \"T\"\nTEXT \"x\"\n"}),
    htmtest::CaseName());

TEST(SkipToCloseTag, ScriptWithoutEndKeepsEveryByteOfText) {
  const std::string script = scantest::filler(9000, 's');
  const std::string html = "<script>" + script;
  htmhost::Host host;
  htmhost::MemoryStream stream(html);
  const htmhost::RunResult run = htmhost::runDocument(host, stream.stream());
  ASSERT_TRUE(run.ok()) << run.error;
  EXPECT_EQ(htmtest::joinedText(run), script);
}

TEST(SkipToCloseTag, LongScriptNearTheRefillMarkIsSkippedWhole) {
  for (size_t at : {2550u, 3065u}) {
    const std::string html =
        scantest::filler(at) + "<script>" + scantest::filler(6000, 's') + "</script>tail";
    htmhost::Host host;
    htmhost::MemoryStream stream(html);
    const htmhost::RunResult run = htmhost::runDocument(host, stream.stream());
    ASSERT_TRUE(run.ok()) << run.error;
    const std::string text = htmtest::joinedText(run);
    EXPECT_EQ(text.find('s'), std::string::npos) << at;
    EXPECT_EQ(text.substr(text.size() - 4), "tail") << at;
  }
}

// The search refills where a byte-at-a-time search would: at the byte after
// the refill mark, which then begins the next window, though it passes plain
// bytes in blocks.  Lead bytes of a double-byte set go two at a time even
// where the second is a '<'.
TEST(SkipToCloseTag, PlainBytesInBlocksRefillAtTheByteAfterTheMark) {
  struct Case {
    std::string body;
    uint32_t charset;
    size_t tail;  // bytes of the body after the closing tag that ends the search
  };
  const std::string sjis = "\x82\xa0\x82\xa2";  // two double-byte characters
  const std::vector<Case> cases = {
      {scantest::filler(7000, 's') + "</script>", 0, 0},
      {scantest::filler(2555, 's') + "<b></scrip" + scantest::filler(600, 's') + "</script>", 0, 0},
      {scantest::filler(40, 's') + "\x81</script>" + scantest::filler(5000, 's') + "</script>",
       htmhost::kShiftJis, 0},
      {scantest::filler(2550, 's') + sjis + sjis + sjis + "x</script>" + sjis, htmhost::kShiftJis,
       sjis.size()}};
  for (const Case& k : cases) {
    for (size_t lead = 0; lead < 40; lead += 13) {
      const std::string text = "<script>" + std::string(lead, 'q') + k.body + " after";
      WindowContext c(text, k.charset);
      c.window().readPtr = c.at(7);
      ASSERT_EQ(skipToCloseTag(c.cx(), "script", nullptr), 1) << lead;
      const InputWindow& w = c.window();
      // Stream positions of the window's first byte and of readPtr.
      const int64_t first = c.stream().position() - (w.inputEnd - w.inputBuffer);
      const int64_t at = first + (w.readPtr - w.inputBuffer);
      EXPECT_EQ(at, static_cast<int64_t>(text.size() - 6 - k.tail - 1)) << lead;
      EXPECT_EQ(first % (kRefillMarkOffset + 1), 0) << "window begins at " << first;
    }
  }
}

}  // namespace
