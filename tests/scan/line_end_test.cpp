// Line ends in text.  The text loop writes an ordinary line feed (and its
// soft space) itself; a tab, which the break step handles, follows the same
// rule outside preformatted text.  So a document read with its line feeds
// turned into tabs must give the same tokens, fill by fill, at any buffer
// size: where a fill ends, what a soft space follows, what the window start
// and the buffer's end do to the loop.
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "support/names.h"
#include "support/run.h"

namespace {

struct LineEndCase {
  const char* name;
  std::string html;
};

void PrintTo(const LineEndCase& c, std::ostream* os) {
  *os << c.name;
}

// Many lines of every length from 1 to 97 bytes, so that line feeds fall at
// every place in the window, at the refill mark and at the window's start.
std::string linesOfEveryLength() {
  static const char* const words[] = {"a", "of", "the", "runs", "text", "<b>x</b>", "&amp;", "y "};
  std::string doc;
  for (int line = 0; line < 600; ++line) {
    std::string l;
    for (int i = 0; static_cast<int>(l.size()) < 1 + line % 97; ++i) {
      if (!l.empty()) l += ' ';
      l += words[(line + i * 3) % 8];
    }
    doc += l;
    doc += '\n';
  }
  return doc;
}

const LineEndCase kCases[] = {
    {"BetweenWords", "one\ntwo\nthree"},
    {"AfterASpace", "one \ntwo  \nthree"},
    {"SeveralInARow", "one\n\n\ntwo\n"},
    {"AtTheStart", "\n\none"},
    {"AfterACharacterTag", "If <em>pattern</em>\nis"},
    {"AfterABreak", "a<br>\nb"},
    {"BetweenParagraphs", "<p>a</p>\n<p>b\n</p>\nc"},
    {"AfterAnEntity", "a &amp;\nb&lt;\nc"},
    {"AfterAGreaterThanInText", "a >\nb>\nc"},
    {"WithCarriageReturns", "a\r\nb\rc\n\rd"},
    {"InAStyleSheet", "<style>a\nb</style>c\nd"},
    {"InHiddenText", "a\n<span style=\"display:none\">b\nc</span>\nd\ne"},
    {"InAForeignDocument",
     "<meta http-equiv=\"Content-Type\" content=\"text/html; "
     "charset=windows-1251\">a\nb\n<b>c</b>\nd"},
    {"InPreformattedText", "<pre>a\nb</pre>\nc"},
    {"InLongLines", std::string(700, 'w') + "\n" + std::string(3000, 'v') + "\nend\n"},
    {"AtEveryPlaceInTheWindow", linesOfEveryLength()},
};

class LineEnds : public ::testing::TestWithParam<LineEndCase> {};

// What a run gives: every token and the length of every fill.
std::string fills(const std::string& html, int32_t size) {
  htmtest::Steps steps;
  steps.sizes = {size};
  const htmtest::Read read = htmtest::readDocument(html, steps);
  std::string out = read.error() + read.listing();
  for (int32_t length : read.run.lengths) out += std::to_string(length) + " ";
  return out;
}

TEST_P(LineEnds, GiveWhatTabsGiveAtEveryBufferSize) {
  const std::string& lineFeeds = GetParam().html;
  std::string tabs = lineFeeds;
  const size_t pre = tabs.find("<pre>");
  for (size_t i = 0; i < tabs.size(); ++i) {
    // Inside pre a tab is a tab and a line end a break: those stay.
    if (pre != std::string::npos && i >= pre && i < tabs.find("</pre>")) continue;
    if (tabs[i] == '\n') tabs[i] = '\t';
  }
  for (int32_t size : {7, 8, 9, 10, 11, 12, 13, 14, 16, 19, 24, 31, 64, 300, 4096}) {
    const std::string got = fills(lineFeeds, size);
    const std::string want = fills(tabs, size);
    ASSERT_EQ(got, want) << "buffer size " << size << ": " << htmtest::firstDifference(got, want);
  }
}

INSTANTIATE_TEST_SUITE_P(Text, LineEnds, ::testing::ValuesIn(kCases), htmtest::CaseName());

// The soft space goes out where the text goes on: between words and after
// character formatting, not after a break or a line end already taken.
TEST(LineEndsInText, WriteOneSoftSpaceBetweenWords) {
  EXPECT_EQ(htmtest::body("one\ntwo"), "TEXT \"one\"\nTEXT \" \"\nTEXT \"two\"\n");
  EXPECT_EQ(htmtest::body("one \n\ntwo"), "TEXT \"one \"\nTEXT \"two\"\n");
  EXPECT_EQ(htmtest::body("a<br>\nb"), "TEXT \"a\"\nBREAK\nTEXT \"b\"\n");
  EXPECT_EQ(htmtest::body("<b>a</b>\nb"),
            "ATTR +bold\nTEXT \"a\"\nATTR -bold\nTEXT \" \"\nTEXT \"b\"\n");
}

// A double-byte character whose second byte is a line feed takes it: the
// line feed after it follows a line feed, so no soft space comes.
TEST(LineEndsInText, AfterATrailByteThatIsALineFeedGiveNoSoftSpace) {
  htmtest::Steps steps;
  steps.charset = 1;  // Shift-JIS lead bytes 0x81-0x9F, 0xE0-0xFC
  const htmtest::Read read = htmtest::readDocument("a\x82\n\nb", steps);
  EXPECT_EQ(read.body(), "TEXT \"a\\x82\\x0A\"\nTEXT \"b\"\n");
}

}  // namespace
