// Table captions: written before the table (top, left, right) or after its
// end (bottom) from a second read of their source, and the input read on
// correctly afterwards, wherever the table falls in the windows of a long
// document.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include "host/driver.h"
#include "host/host.h"
#include "host/streams.h"
#include "input/window_context.h"
#include "support/run.h"
#include "tables/table_run.h"

namespace {

using CaptionCase = tabletest::ListingCase;

class Captions : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(Captions, Listing) {
  const CaptionCase& c = GetParam();
  EXPECT_EQ(tabletest::tableBody(c.html), c.expected) << c.html;
}

const CaptionCase kCaptionCases[] = {
    {"TopCaptionComesBeforeTheDefinition", "<table><caption>Title</caption><tr><td>A</table>",
     "PARA left=0 right=0 first=0 align=centre\n"
     "TEXT \"Title\"\n"
     "BREAK\n"
     "PARA left=0 right=0 first=0 align=left\n"
     "TABLE 1 widths=-1 indent=0 border=0\n"
     "BORDER id=131\n"
     "TEXT \"A\"\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"BottomCaptionComesAfterTheEnd",
     "<table><caption align=bottom>Under</caption><tr><td>A</table>z",
     "TABLE 1 widths=-1 indent=0 border=0\n"
     "BORDER id=131\n"
     "TEXT \"A\"\n"
     "BORDER reset\n"
     "TABLE end\n"
     "PARA left=0 right=0 first=0 align=centre\n"
     "TEXT \"Under\"\n"
     "BREAK\n"
     "PARA left=0 right=0 first=0 align=left\n"
     "TEXT \"z\"\n"},
    {"LeftCaptionIsLeftAligned", "<table><caption align=\"LEFT\">L</caption><tr><td>A</table>",
     "PARA left=0 right=0 first=0 align=left\n"
     "TEXT \"L\"\n"
     "BREAK\n"
     "PARA left=0 right=0 first=0 align=left\n"
     "TABLE 1 widths=-1 indent=0 border=0\n"
     "BORDER id=131\n"
     "TEXT \"A\"\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"ParagraphInsideACaption",
     "<center><table><caption align=right>A<p>B</caption><tr><td>C</table>",
     "PARA left=0 right=0 first=0 align=centre\n"
     "PARA left=0 right=0 first=0 align=right\n"
     "TEXT \"A\"\n"
     "BREAK\n"
     "PARA left=0 right=0 first=0 align=right\n"
     "TEXT \"B\"\n"
     "BREAK\n"
     "PARA left=0 right=0 first=0 align=centre\n"
     "PARA left=0 right=0 first=0 align=left\n"
     "TABLE 1 widths=-1 indent=0 border=0\n"
     "BORDER id=131\n"
     "PARA left=0 right=0 first=0 align=centre\n"
     "PARA left=0 right=0 first=0 align=left\n"
     "TEXT \"C\"\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"CaptionTextIsWrittenAsItStands",
     "<table><caption>T&amp;  <b>x</b></caption><tr><td>A</table>",
     "PARA left=0 right=0 first=0 align=centre\n"
     "TEXT \"T&amp;  \"\n"
     "TEXT \"x\"\n"
     "BREAK\n"
     "PARA left=0 right=0 first=0 align=left\n"
     "TABLE 1 widths=-1 indent=0 border=0\n"
     "BORDER id=131\n"
     "TEXT \"A\"\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"SecondCaptionReplacesTheFirst",
     "<table><caption>one</caption><caption align=right>two</caption><tr><td>A</table>",
     "PARA left=0 right=0 first=0 align=right\n"
     "TEXT \"two\"\n"
     "BREAK\n"
     "PARA left=0 right=0 first=0 align=left\n"
     "TABLE 1 widths=-1 indent=0 border=0\n"
     "BORDER id=131\n"
     "TEXT \"A\"\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"UnclosedCaptionIsReadAsText", "<table><caption>cap<tr><td>A</table>",
     "TEXT \"cap\"\n"
     "TABLE 1 widths=-1 indent=0 border=0\n"
     "BORDER id=131\n"
     "TEXT \"A\"\n"
     "BORDER reset\n"
     "TABLE end\n"},
    {"CaptionOutsideATableIsNeverOutput", "<caption>x</caption>y", "TEXT \"y\"\n"},
    {"CaptionOfAGivenUpTableIsDropped", "<table><caption>cap</caption><tr><td>A", "TEXT \"A\"\n"},
    {"BrokenCaptionTagIsNoCaption", "<table><caption align=top<b>x</caption><tr><td>A</table>",
     "TABLE 1 widths=-1 indent=0 border=0\n"
     "BORDER id=131\n"
     "TEXT \"A\"\n"
     "BORDER reset\n"
     "TABLE end\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Captions, ::testing::ValuesIn(kCaptionCases),
                         [](const ::testing::TestParamInfo<CaptionCase>& p) {
                           return std::string(p.param.name);
                         });

// A document of several windows with a top and a bottom caption: the text
// comes out whole and in order, wherever the tables fall.
std::string longDocument(size_t prefix) {
  return scantest::filler(prefix, 'p') + "<table><caption>Top caption</caption><tr><td>" +
         scantest::filler(4000, 'c') + "</table>" + scantest::filler(5000, 'm') +
         "<table><caption align=bottom>Bottom caption</caption><tr><td>cell</table>" +
         scantest::filler(7000, 's') + "<b>end</b>";
}

std::string expectedText(size_t prefix) {
  return scantest::filler(prefix, 'p') + "Top caption" + scantest::filler(4000, 'c') +
         scantest::filler(5000, 'm') + "cell" + "Bottom caption" + scantest::filler(7000, 's') +
         "end";
}

class LongDocument : public ::testing::TestWithParam<std::tuple<int32_t, int32_t>> {};

TEST_P(LongDocument, ReadsOnAfterEachCaption) {
  const auto [prefix, bufferSize] = GetParam();
  const std::string html = longDocument(static_cast<size_t>(prefix));
  htmhost::Host host;
  htmhost::MemoryStream stream(html);
  htmhost::RunOptions options;
  options.bufferSize = bufferSize;
  const htmhost::RunResult run = htmhost::runDocument(host, stream.stream(), options);
  ASSERT_TRUE(run.ok()) << run.error;
  EXPECT_EQ(htmtest::joinedText(run), expectedText(static_cast<size_t>(prefix)));
  EXPECT_EQ(run.percents.back(), 100);
  // Progress never runs past the input: no fill but the last says 100.
  for (size_t k = 0; k + 1 < run.percents.size(); ++k) EXPECT_LT(run.percents[k], 100);
}

// Prefixes that put the table tag before, across and after the refill mark
// of the first window and around the end of the second.
INSTANTIATE_TEST_SUITE_P(Positions, LongDocument,
                         ::testing::Combine(::testing::Values(0, 100, 2530, 2555, 2561, 2600, 3060,
                                                              3080, 5600, 6100),
                                            ::testing::Values(64, 300, 4096)),
                         [](const ::testing::TestParamInfo<LongDocument::ParamType>& p) {
                           return "Prefix" + std::to_string(std::get<0>(p.param)) + "_Buffer" +
                                  std::to_string(std::get<1>(p.param));
                         });

// After the caption the window is as a refill at the read position would
// have left it: the same bytes ahead, the bytes before it in the
// look-behind, a full window's refill mark, and the progress counted up to
// where the stream stands.
TEST(CaptionWindow, IsAsARefillLeavesIt) {
  const std::string html =
      "0123456789<table><caption>Cap</caption><tr><td>a</table>" + scantest::filler(7000, 'f');
  scantest::WindowContext c(html);
  HtmContext* cx = c.cx();
  InputWindow& w = c.window();
  const int32_t at = static_cast<int32_t>(html.find('>'));
  w.readPtr = w.runStart = c.at(at);
  cx->tables.captionPos = static_cast<int32_t>(html.find("Cap"));
  cx->tables.captionPresent = 1;
  const int32_t bytesBefore = w.bytesRead;
  ASSERT_EQ(emitCaption(cx), 1);
  EXPECT_EQ(c.ahead(60), html.substr(static_cast<size_t>(at), 60));
  ASSERT_EQ(w.lookBehindLength, kLookBehindSize);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(w.lookBehind), kLookBehindSize),
            html.substr(static_cast<size_t>(at - kLookBehindSize), kLookBehindSize));
  EXPECT_EQ(w.inputEnd - w.inputBuffer, kWindowSize);
  EXPECT_EQ(w.refillMark - w.inputBuffer, kRefillMarkOffset);
  EXPECT_EQ(w.runStart, w.readPtr);
  EXPECT_EQ(w.bytesRead, bytesBefore + at);  // the window now ends `at` bytes further on
  EXPECT_EQ(w.bytesRead, c.stream().position());
  EXPECT_EQ(cx->tables.captionPresent, 0u);
}

// The caption is read again through the stream; a stream that cannot seek
// leaves the window as it was, and the document reads on without it.
TEST(CaptionStream, StreamThatCannotSeekLeavesTheInputWhole) {
  const std::string html = "<table><caption>cap</caption><tr><td>A</table>after";
  htmhost::Host host;
  htmhost::MemoryStream stream(html);
  stream.failSeeks(true);
  const htmhost::RunResult run = htmhost::runDocument(host, stream.stream());
  ASSERT_TRUE(run.ok()) << run.error;
  EXPECT_EQ(htmtest::joinedText(run), "Aafter");
}

}  // namespace
