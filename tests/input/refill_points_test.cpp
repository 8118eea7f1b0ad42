// Where the readers inside a tag or a value refill the window.  Seen from
// outside, a refill shows twice:
//
// - in the run boundaries: the window that a refill starts has its refill
//   mark 2560 bytes after its first byte, and the text run that crosses that
//   mark ends with the word holding the byte after the mark.  Each document
//   below puts the word "abcdefghijk" just after the stream position where
//   the mark must fall, behind a space at that position: the run ends after
//   the word, and a window that started even one byte early would end it
//   before the word;
// - in the percent figures: only the fill loop's and the value reader's
//   refills count as progress, so the bytes that a look-ahead brings in keep
//   the figure below the share of the input read.
#include <gtest/gtest.h>
#include <htmreader/htmreader.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "core/context.h"
#include "host/charsets.h"
#include "input/values.h"
#include "input/window_context.h"
#include "props/meta.h"
#include "support/names.h"
#include "support/run.h"

namespace {

using scantest::filler;
using scantest::WindowContext;

constexpr size_t kWindow = 3072;     // bytes in a full window
constexpr size_t kMarkAfter = 2560;  // a full window's refill mark, from its start
constexpr size_t kFirstMark = kMarkAfter;
constexpr int32_t kWholeDocument = 1 << 16;  // a buffer that takes every document at once
constexpr int32_t kSmallBuffer = 15;

struct RefillCase {
  std::string name;
  std::string html;
  size_t nextMark = 0;   // stream position of the refill mark after the construct
  size_t lookAhead = 0;  // stream bytes taken by a look-ahead, not counted as progress
};

// A failing case names itself rather than printing its bytes.
void PrintTo(const RefillCase& c, std::ostream* os) {
  *os << c.name;
}

// Words of 'w' from the end of `doc` on, with a space at stream position
// `mark` followed by "abcdefghijk", and more words after.
std::string withWordAfterMark(std::string doc, size_t mark) {
  EXPECT_LE(doc.size() + 2, mark) << "the construct reaches past the mark";
  doc += filler(mark - 2 - doc.size());
  doc += "ww abcdefghijk ";
  doc += filler(600);
  return doc;
}

RefillCase finished(std::string name, std::string html, size_t windowStart, size_t lookAhead) {
  const size_t mark = windowStart + kMarkAfter;
  return {std::move(name), withWordAfterMark(std::move(html), mark), mark, lookAhead};
}

// 2400 bytes of text, then the start of a tag padded with spaces so that
// `lead` ends just before stream position `valueStart`.
std::string tagUpTo(const std::string& open, const std::string& lead, size_t valueStart) {
  std::string html = filler(2400) + open;
  html += std::string(valueStart - lead.size() - html.size(), ' ') + lead;
  return html;
}

std::string signedText(int64_t d) {
  return (d < 0 ? "minus " : "plus ") + std::to_string(d < 0 ? -d : d);
}

std::vector<RefillCase> refillCases() {
  std::vector<RefillCase> cases;
  // Attribute values that run past the end of the first window, their first
  // byte at 3072 + d.  The value reader refills where the window runs out,
  // so the next window starts at 3072.  At d 1 and 2 the window ends in the
  // value's lead-in (the quote, or the '=' and the quote).
  for (int64_t d : {-70, -8, -4, -3, -2, -1, 0, 1, 2}) {
    const size_t value = static_cast<size_t>(static_cast<int64_t>(kWindow) + d);
    const std::string where = " value at window end " + signedText(d);
    cases.push_back(finished("area alt" + where,
                             tagUpTo("<area", "alt=\"", value) + filler(120, 'y') + "\">", kWindow,
                             0));
    cases.push_back(finished("img alt" + where,
                             tagUpTo("<img", "alt=\"", value) + filler(120, 'y') + "\">", kWindow,
                             0));
    if (d <= 0)
      cases.push_back(finished("meta name" + where,
                               tagUpTo("<meta", "name=\"", value) + filler(80, 'y') + "\">",
                               kWindow, 0));
  }
  // A meta tag across the first refill mark, its '<' k bytes before it: the
  // tag's blanks and names are read without a refill, and the fill loop
  // refills after the tag, at the byte after its '>'.
  const std::string nameFirst = "<meta name=\"Author\"" + std::string(60, ' ') + ">";
  for (size_t k : {1, 2, 5, 12, 40, 79}) {
    std::string html = filler(kFirstMark - k) + nameFirst;
    const size_t after = html.size();
    cases.push_back(finished("meta name then blanks from " + std::to_string(k) + " before the mark",
                             html, after, 0));
  }
  const std::string contentFirst =
      "<meta content=\"Ann\"" + std::string(60, ' ') + "name=\"Author\">";
  for (size_t k : {19, 50, 80}) {
    std::string html = filler(kFirstMark - k) + contentFirst;
    const size_t after = html.size();
    cases.push_back(finished(
        "meta content then blanks from " + std::to_string(k) + " before the mark", html, after, 0));
  }
  // A meta tag whose blanks run past the end of the first window, its '>'
  // at 3072 + j: the blank skipping refills where the window runs out, and
  // the next window starts at 3072.
  for (int64_t j : {-1, 0, 1, 30}) {
    const size_t close = static_cast<size_t>(static_cast<int64_t>(kWindow) + j);
    std::string html = filler(2500) + "<meta name=\"Author\"";
    html += std::string(close - html.size(), ' ') + ">";
    cases.push_back(finished("meta blanks to window end " + signedText(j), html, kWindow, 0));
  }
  // A 300-byte content value across the first refill mark, its first byte o
  // bytes before the byte after the mark.  The value is read on with a
  // look-ahead of the window itself when its reading passes the mark: the
  // window then starts at that byte (2561), and the 2561 bytes that the
  // look-ahead reads are not progress.
  for (size_t o : {0, 1, 2, 10, 100, 250}) {
    const size_t value = kFirstMark + 1 - o;
    const std::string lead = "<meta name=\"Author\" content=\"";
    std::string html = filler(value - lead.size()) + lead + filler(300, 'y') + "\">";
    cases.push_back(finished("quoted content from " + std::to_string(o) + " before the mark", html,
                             kFirstMark + 1, kFirstMark + 1));
  }
  // An unquoted content value that ends at the mark: its '>' is the first
  // byte of the look-ahead window, and the step back before it stays in
  // the input.
  {
    const std::string lead = "<meta name=\"Author\" content=";
    std::string html = filler(2300) + lead;
    html += std::string(kFirstMark + 1 - html.size(), 'y') + ">";
    cases.push_back(
        finished("unquoted content ending at the mark", html, kFirstMark + 1, kFirstMark + 1));
  }
  return cases;
}

// The bytes of each TEXT token, in order.
std::vector<std::string> textTokens(const htmtest::Read& read) {
  std::vector<std::string> texts;
  for (const htmhost::Token& t : read.run.tokens)
    if (t.code == TK_TEXT) texts.emplace_back(t.operands.begin() + 4, t.operands.end());
  return texts;
}

// The highest percent figure that a fill reported before the end.
int32_t lastFigureBelowHundred(const htmtest::Read& read) {
  int32_t last = -1;
  for (int32_t p : read.run.percents)
    if (p < 100) {
      EXPECT_GE(p, last) << "the percent figure went back";
      last = p;
    }
  return last;
}

htmtest::Read readWith(const std::string& html, int32_t bufferSize) {
  htmtest::Steps steps;
  steps.sizes = {bufferSize};
  return htmtest::readDocument(html, steps);
}

class RefillPoints : public ::testing::TestWithParam<RefillCase> {};

TEST_P(RefillPoints, RunCrossingTheNextMarkEndsAfterTheWordAtTheMark) {
  const RefillCase& t = GetParam();
  ASSERT_EQ(t.html.substr(t.nextMark, 12), " abcdefghijk");
  const htmtest::Read read = readWith(t.html, kWholeDocument);
  ASSERT_TRUE(read.ended) << read.error();
  ASSERT_TRUE(read.run.ok()) << read.error();
  const std::vector<std::string> texts = textTokens(read);
  size_t i = 0;
  while (i < texts.size() && texts[i].find("abcdefghijk") == std::string::npos) ++i;
  ASSERT_LT(i, texts.size()) << "the word is not in the output";
  const std::string& run = texts[i];
  const std::string tail = "ww abcdefghijk";
  EXPECT_TRUE(run.size() >= tail.size() &&
              run.compare(run.size() - tail.size(), tail.size(), tail) == 0)
      << "the run ends \"" << run.substr(run.size() < 20 ? 0 : run.size() - 20) << "\"";
  ASSERT_LT(i + 1, texts.size());
  EXPECT_EQ(texts[i + 1].substr(0, 3), " ww");
}

TEST_P(RefillPoints, PercentFiguresCountNoLookAheadBytes) {
  const RefillCase& t = GetParam();
  const htmtest::Read small = readWith(t.html, kSmallBuffer);
  ASSERT_TRUE(small.ended) << small.error();
  ASSERT_TRUE(small.run.ok()) << small.error();
  // Every byte comes in through a counted refill but those of the
  // look-ahead, and the figure stays below 100 until the end.
  const int64_t n = static_cast<int64_t>(t.html.size());
  const int64_t counted = n - static_cast<int64_t>(t.lookAhead);
  const int32_t expected = static_cast<int32_t>(counted * 100 / n > 99 ? 99 : counted * 100 / n);
  EXPECT_EQ(lastFigureBelowHundred(small), expected);
  // The small buffer cuts the runs elsewhere, but the text is the same.
  EXPECT_EQ(htmtest::firstDifference(small.text(), readWith(t.html, kWholeDocument).text()),
            "same");
}

INSTANTIATE_TEST_SUITE_P(Constructs, RefillPoints, ::testing::ValuesIn(refillCases()),
                         htmtest::CaseName());

// A bare value that ends with the first byte of the next window: the value
// reader leaves readPtr on the byte before the '>', which is then the last
// look-behind byte, directly before the window.
TEST(RefillPointsInValues, StepBackFromTheWindowStartReadsTheByteBeforeIt) {
  const std::string text = std::string(kWindow - 6, ' ') + "=abcde> after";
  WindowContext c(text);
  InputWindow& w = c.window();
  w.readPtr = c.at(static_cast<int32_t>(kWindow - 6));
  uint8_t buffer[16];
  EXPECT_EQ(readAttrValue(c.cx(), buffer, sizeof buffer), 5u);
  EXPECT_STREQ(reinterpret_cast<char*>(buffer), "abcde");
  // The window starts at the '>', the first byte the stream had not given.
  EXPECT_EQ(c.stream().position() - c.offsetOf(w.inputEnd), static_cast<int32_t>(kWindow));
  EXPECT_EQ(w.readPtr, w.inputBuffer - 1);
  EXPECT_EQ(c.ahead(2), "e>");
}

// A double-byte character whose trail byte is the first byte of the next
// window stays whole, even when that byte is a '>'; so do an ISO-2022
// escape sequence and an entity reference that the window end splits.
TEST(RefillPointsInValues, CharacterAndEscapeSplitByTheWindowEndStayWhole) {
  struct Split {
    std::string before, after, value;
    uint32_t charset;
  };
  const Split splits[] = {
      {"\x83",
       "\x3E"
       "b\">",
       "a\x83\x3E"
       "b",
       htmhost::kShiftJis},
      {"\x1b$", "B>\x1b(B\">", "a\x1b$B>\x1b(B", 0},
      {"\x1b$(", "B>\x1b(B\">", "a\x1b$(B>\x1b(B", 0},
      // Entity references are decoded across the window end too.
      {"&e", "acute;b\">",
       "a\xE9"
       "b",
       0},
      {"&#2", "33;b\">",
       "a\xE9"
       "b",
       0},
      {"&eacute", ";b\">",
       "a\xE9"
       "b",
       0},
  };
  for (const Split& s : splits) {
    const std::string start = "=\"a" + s.before;
    const std::string text = std::string(kWindow - start.size(), ' ') + start + s.after + " x";
    WindowContext c(text, s.charset);
    c.window().readPtr = c.at(static_cast<int32_t>(kWindow - start.size()));
    uint8_t buffer[32];
    const uint32_t length = readAttrValue(c.cx(), buffer, sizeof buffer);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer)), s.value) << s.value;
    EXPECT_EQ(length, s.value.size()) << s.value;
    EXPECT_EQ(c.ahead(3), "\"> ") << s.value;
    // The next window starts where the first one ended.
    EXPECT_EQ(c.stream().position() - c.offsetOf(c.window().inputEnd),
              static_cast<int32_t>(kWindow))
        << s.value;
  }
}

// A content value read on past the refill mark: the look-ahead keeps the
// bytes that came before the new window as look-behind bytes, so the step
// back from a '>' at the window start reads the value's last byte; and
// nothing it read is counted as progress.
TEST(RefillPointsInValues, ContentValueAcrossTheMarkIsReadOnWithoutProgress) {
  const std::string lead = "<meta name=\"author\" content=";
  std::string text = filler(2300) + lead;
  const size_t valueStart = text.size();
  text += std::string(kFirstMark + 1 - text.size(), 'v') + "> after";
  text += filler(4000);
  WindowContext c(text);
  InputWindow& w = c.window();
  w.readPtr = c.at(static_cast<int32_t>(2300 + 5));  // after the tag's name
  const int32_t counted = w.bytesRead;
  ASSERT_EQ(metaTag(c.cx(), kOpen), 1);
  ASSERT_NE(c.cx()->props.summary.author, nullptr);
  EXPECT_EQ(std::string(c.cx()->props.summary.author),
            text.substr(valueStart, kFirstMark + 1 - valueStart));
  EXPECT_EQ(w.bytesRead, counted);
  EXPECT_EQ(c.stream().position() - c.offsetOf(w.inputEnd), static_cast<int32_t>(kFirstMark + 1));
  EXPECT_EQ(w.readPtr, w.inputBuffer - 1);
  EXPECT_EQ(c.ahead(3), "v> ");
}

}  // namespace

// A document of exactly one full window: the look-ahead for a content value
// past the mark finds nothing more, and the value is read to the end of
// what the window holds.
TEST(RefillPointsInValues, ContentValueInAWindowThatTheStreamEnds) {
  const std::string lead = "<meta name=\"author\" content=\"";
  for (const std::string end : {"\">", ""}) {
    std::string text = filler(2400) + lead;
    const size_t valueStart = text.size();
    text += filler(kWindow - end.size() - text.size(), 'v') + end;
    ASSERT_EQ(text.size(), kWindow);
    WindowContext c(text);
    InputWindow& w = c.window();
    w.readPtr = c.at(2400 + 5);
    const int32_t closed = end.empty() ? 0 : 1;
    EXPECT_EQ(metaTag(c.cx(), kOpen), closed) << "closed " << closed;
    if (closed == 1) {
      ASSERT_NE(c.cx()->props.summary.author, nullptr);
      EXPECT_EQ(std::string(c.cx()->props.summary.author),
                text.substr(valueStart, kWindow - 2 - valueStart));
      EXPECT_EQ(c.ahead(2), "\">");
    } else {
      EXPECT_EQ(c.cx()->props.summary.author, nullptr);
    }
    EXPECT_EQ(w.bytesRead, static_cast<int32_t>(kWindow));
  }
}
