// Comments: where they end, what a comment without an end leaves behind,
// and the exact rewind of a search that read ahead across refills.
#include "input/comments.h"

#include <gtest/gtest.h>

#include <string>

#include "core/context.h"
#include "host/listing.h"
#include "input/window_context.h"
#include "support/context.h"
#include "support/names.h"
#include "support/run.h"

namespace {

using scantest::WindowContext;
using scantest::WindowSnapshot;

struct CommentCase {
  const char* html;
  const char* listing;
};

class CommentListing : public ::testing::TestWithParam<CommentCase> {};

TEST_P(CommentListing, MatchesExpectedTokens) {
  EXPECT_EQ(htmtest::body(GetParam().html), GetParam().listing) << GetParam().html;
}

INSTANTIATE_TEST_SUITE_P(
    Comments, CommentListing,
    ::testing::Values(CommentCase{"a<!-- c -->b", "TEXT \"a\"\nTEXT \"b\"\n"},
                      // Only dashes and spaces may come between the end's dashes and '>'.
                      CommentCase{"<!-- a -- b -->x", "TEXT \"x\"\n"},
                      CommentCase{"<!-- x --  >y", "TEXT \"y\"\n"},
                      CommentCase{"<!-- x - - >y", "TEXT \"y\"\n"},
                      CommentCase{"<!-- <b> -->x", "TEXT \"x\"\n"},
                      // A tab before the '>' keeps the comment open; it ends at the next end.
                      CommentCase{"<!-- a --\t> b --> c", "TEXT \"c\"\n"},
                      // No proper end anywhere: the comment ends at its first '>'.
                      CommentCase{"<!-- a > b", "TEXT \"b\"\n"},
                      CommentCase{"<!-->x", "TEXT \"x\"\n"},
                      // No '>' at all: "<!" is text and the rest reads as text.
                      CommentCase{"<!-- x", "TEXT \"<!\"\nTEXT \"-- x\"\n"},
                      CommentCase{"q<!--", "TEXT \"q\"\nTEXT \"<!\"\nTEXT \"--\"\n"},
                      // "<!" is written even while text is suppressed.
                      CommentCase{"<head><!-- x", "TEXT \"<!\"\n"},
                      // A comment at the very end of the input.
                      CommentCase{"x<!-- y -->", "TEXT \"x\"\n"},
                      // A declaration is not a comment.
                      CommentCase{"<!DOCTYPE html>q", "TEXT \"q\"\n"}),
    htmtest::CaseName());

TEST(SkipComment, ManyDashesStillEndTheComment) {
  const std::string html = "<!--" + std::string(300, '-') + ">after";
  EXPECT_EQ(htmtest::body(html), "TEXT \"after\"\n");
}

TEST(SkipComment, FindsTheEndSeveralWindowsAhead) {
  // The comment starts near the refill mark and ends two windows later.
  const std::string html =
      scantest::filler(2550) + "<!--" + scantest::filler(7000, 'c') + "-->tail";
  const htmhost::RunResult run = [&] {
    htmhost::Host host;
    htmhost::MemoryStream stream(html);
    return htmhost::runDocument(host, stream.stream());
  }();
  ASSERT_TRUE(run.ok()) << run.error;
  const std::string text = htmtest::joinedText(run);
  EXPECT_EQ(text.find('c'), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 4), "tail");
  EXPECT_EQ(text.find('w'), 0u);
}

TEST(SkipComment, OnContextLeavesReadPtrOnTheClosingBracket) {
  WindowContext c("<!-- a -- b --> rest");
  c.window().readPtr = c.at(4);
  EXPECT_EQ(skipComment(c.cx(), 0), 0);
  EXPECT_EQ(c.offsetOf(c.window().readPtr), 14);
  EXPECT_EQ(*c.window().readPtr, '>');
}

TEST(SkipComment, ModeOneStopsAtTheFirstBracket) {
  WindowContext c("<!-- a > b --> rest");
  c.window().readPtr = c.at(4);
  EXPECT_EQ(skipComment(c.cx(), 1), 0);
  EXPECT_EQ(c.offsetOf(c.window().readPtr), 7);
}

TEST(SkipComment, EndAcrossRefillsKeepsTheNewWindow) {
  const std::string text = "<!--" + scantest::filler(6000, 'c') + "--> rest";
  WindowContext c(text);
  c.window().readPtr = c.at(4);
  ASSERT_EQ(skipComment(c.cx(), 0), 0);
  EXPECT_EQ(c.ahead(6), "> rest");
  // Look-ahead reads do not count as progress.
  EXPECT_EQ(c.window().bytesRead, 3072);
}

// A comment with no end in a document of several windows: both modes give
// up, and each time the window, its pointers and the stream are exactly as
// they were.
TEST(SkipComment, FailedSearchRestoresWindowPointersAndStream) {
  const std::string text = "<!-- " + scantest::filler(9000, 'c');
  WindowContext c(text);
  c.window().readPtr = c.at(4);
  const WindowSnapshot before = WindowSnapshot::of(c);
  ASSERT_EQ(before.streamPosition, 3072);
  EXPECT_EQ(skipComment(c.cx(), 0), 1);
  EXPECT_TRUE(WindowSnapshot::of(c) == before);
  EXPECT_EQ(skipComment(c.cx(), 1), 1);
  EXPECT_TRUE(WindowSnapshot::of(c) == before);
  EXPECT_GT(c.stream().seeks(), 0u);
}

TEST(SkipComment, FailedSearchInTheLastBlockRestoresEverything) {
  WindowContext c("x <!-- y");
  c.window().readPtr = c.at(6);
  const WindowSnapshot before = WindowSnapshot::of(c);
  EXPECT_EQ(skipComment(c.cx(), 0), 1);
  EXPECT_TRUE(WindowSnapshot::of(c) == before);
}

// A stream whose reads come short makes a window look like the last block
// while input remains; what the search reads there must be given back too.
TEST(SkipComment, FailedSearchGivesBackReadsPastAShortBlock) {
  const std::string html = "<!-- " + scantest::filler(5000, 'c');
  htmhost::Host host;
  htmhost::MemoryStream stream(html);
  stream.maxRead(1000);
  const htmhost::RunResult run = htmhost::runDocument(host, stream.stream());
  ASSERT_TRUE(run.ok()) << run.error;
  // The reader ends where the first short read ended, without losing or
  // repeating any byte of it.
  EXPECT_EQ(htmtest::joinedText(run), "<!" + html.substr(2, 998));
}

TEST(SkipComment, CommentWithoutEndIsReadAsTextWithNothingLost) {
  const std::string rest = "-- " + scantest::filler(8000, 'c');
  const std::string html = "<!" + rest;
  htmhost::Host host;
  htmhost::MemoryStream stream(html);
  const htmhost::RunResult run = htmhost::runDocument(host, stream.stream());
  ASSERT_TRUE(run.ok()) << run.error;
  EXPECT_EQ(htmtest::joinedText(run), html);
}

// Comments that never close, repeated: each failed search is remembered,
// so the stream is read a bounded number of times over, not once per tag.
TEST(CommentMemo, RepeatedUnclosedCommentsReadTheInputInLinearTime) {
  for (const std::string unit : {"<!--x--", "<!-- a ", "<!--->-"}) {
    auto delivered = [&](size_t copies) {
      std::string html;
      for (size_t i = 0; i < copies; ++i) html += unit;
      htmhost::Host host;
      htmhost::MemoryStream stream(html);
      htmhost::RunOptions options;
      options.bufferSize = 65536;
      const auto run = htmhost::runDocument(host, stream.stream(), options);
      EXPECT_TRUE(run.ok()) << run.error;
      return static_cast<double>(stream.bytesDelivered()) / static_cast<double>(html.size());
    };
    EXPECT_LT(delivered(20000), 4.0) << unit;
    EXPECT_LT(delivered(40000), 4.0) << unit;
  }
}

// The remembered failures change nothing in the output: a run with one
// token a call, whose memo is cleared before every call (so that no search
// can use an earlier one), gives the same listing as a run that keeps it.
TEST(CommentMemo, OutputIsTheSameAsWithoutTheMemo) {
  const char* const pieces[] = {"<!--x--", "<!-- a ", "-->",   ">",    "<!-- ok -->", "word ", "--",
                                "<b>",     "</b>",    "\x82<", "<!--", "- ->",        "\n"};
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    uint32_t state = seed;
    std::string html;
    while (html.size() < 3000 + 300 * seed) {
      state = state * 1103515245u + 12345u;
      html += pieces[(state >> 16) % std::size(pieces)];
    }
    auto listing = [&](bool clearEachCall) {
      htmtest::Started doc(html);
      std::string out;
      for (int call = 0; !doc.session.done() && call < 1000000; ++call) {
        if (clearEachCall) doc.cx->comments = CommentMemo{};
        const auto fill = doc.session.fill(1);
        EXPECT_TRUE(fill.error.empty()) << fill.error;
        out += htmhost::listing(fill.tokens);
      }
      return out;
    };
    EXPECT_TRUE(listing(true) == listing(false)) << "seed " << seed;
  }
}

}  // namespace
