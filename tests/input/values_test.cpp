// Attribute values read from the window: quote modes, entities, two-byte
// text, values longer than the buffer and values that cross a refill.
#include "input/values.h"

#include <gtest/gtest.h>

#include <string>

#include "host/charsets.h"
#include "input/window_context.h"
#include "support/names.h"

namespace {

using scantest::WindowContext;

struct ValueCase {
  const char* input;    // what follows the attribute's name
  const char* value;    // what the buffer holds
  uint32_t length;      // what readAttrValue returns
  const char* stopsOn;  // the bytes from readPtr on after the call
};

class ReadAttrValue : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ReadAttrValue, StoresValueAndStopsWhereTheCallerContinues) {
  const ValueCase& t = GetParam();
  WindowContext c(t.input);
  uint8_t buffer[512];
  const uint32_t length = readAttrValue(c.cx(), buffer, sizeof buffer);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer)), t.value) << t.input;
  EXPECT_EQ(length, t.length) << t.input;
  EXPECT_EQ(c.ahead(static_cast<int32_t>(std::string(t.stopsOn).size())), t.stopsOn) << t.input;
}

INSTANTIATE_TEST_SUITE_P(
    QuoteModes, ReadAttrValue,
    ::testing::Values(ValueCase{"=3 x>", "3", 1, " x>"}, ValueCase{" = 3>", "3", 1, "3>"},
                      ValueCase{" 3>", "3", 1, "3>"},
                      // An empty value: the caller's next step lands on the '>'.
                      ValueCase{"=>", "", 0, "=>"}, ValueCase{"=\"a>b\"", "a", 1, "a>b"},
                      ValueCase{"=\"it's\">", "it's", 4, "\">"},
                      ValueCase{"='say \"hi\"'>", "say \"hi\"", 8, "'>"},
                      ValueCase{"=Times New Roman>", "Times", 5, " New"},
                      ValueCase{"=\"Times New Roman\">", "Times New Roman", 15, "\">"},
                      // Tabs and line ends do not end a bare value; only a space does.
                      ValueCase{"=a\tb\nc d", "a\tb\nc", 5, " d"},
                      ValueCase{"=\"\" x", "", 0, "\" x"}),
    htmtest::CaseName());

INSTANTIATE_TEST_SUITE_P(Entities, ReadAttrValue,
                         ::testing::Values(ValueCase{"=\"&lt;&gt;\">", "<>", 2, "\">"},
                                           ValueCase{"=&amp;x>", "&x", 2, "x>"},
                                           ValueCase{"=\"a?x=1&y=2\">", "a?x=1&y=2", 9, "\">"},
                                           ValueCase{"=\"caf&eacute;\"", "caf\xE9", 4, "\""},
                                           ValueCase{"=\"&#x41;\"", "&#x41;", 6, "\""},
                                           ValueCase{"=\"&#65;&#10004;\"", "A&#10004;", 9, "\""},
                                           ValueCase{"=\"&copy2\"",
                                                     "\xA9"
                                                     "2",
                                                     2, "\""}),
                         htmtest::CaseName());

// ESC $ B selects two-byte text, in which a '>' is a character byte; ESC ( B
// goes back to single bytes.
INSTANTIATE_TEST_SUITE_P(
    Iso2022, ReadAttrValue,
    ::testing::Values(ValueCase{"=\"\x1b$B>A\x1b(B\">", "\x1b$B>A\x1b(B", 8, "\">"},
                      ValueCase{"=x\x1b$B>A\x1b(B>", "x\x1b$B>A\x1b(B", 9, "B>"},
                      ValueCase{"=\"\x1b$B>\r>\"", "\x1b$B>\r", 5, "\r>"}),
    htmtest::CaseName());

TEST(ReadAttrValueInput, EndOfInputInsideTheValueGivesZeroAndKeepsTheText) {
  WindowContext c("=\"abc");
  uint8_t buffer[16];
  EXPECT_EQ(readAttrValue(c.cx(), buffer, sizeof buffer), 0u);
  EXPECT_STREQ(reinterpret_cast<char*>(buffer), "abc");
}

// A value that filled the buffer and then met the end of the input is still
// terminated inside the buffer.
TEST(ReadAttrValueInput, FullBufferAtTheEndOfTheInputStaysInsideTheBuffer) {
  for (const std::string tail : {"", "\x82"}) {  // plain end, and a lead byte cut off
    WindowContext c("=\"" + std::string(40, 'v') + tail);
    c.cx()->scanClasses.cls[0x82] = kLead;
    uint8_t buffer[17];
    buffer[16] = 0x5A;  // one byte past the capacity given
    EXPECT_EQ(readAttrValue(c.cx(), buffer, 16), 0u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer)), std::string(15, 'v'));
    EXPECT_EQ(buffer[16], 0x5A);
  }
}

TEST(ReadAttrValueInput, EndOfInputBeforeTheValueGivesZero) {
  WindowContext c("  =  ");
  uint8_t buffer[16] = {'x'};
  EXPECT_EQ(readAttrValue(c.cx(), buffer, sizeof buffer), 0u);
  EXPECT_EQ(buffer[0], 0);
}

TEST(ReadAttrValueInput, LongValueIsTruncatedButCountedWhole) {
  const std::string value(600, 'v');
  WindowContext c("=\"" + value + "\">");
  uint8_t buffer[512];
  EXPECT_EQ(readAttrValue(c.cx(), buffer, sizeof buffer), 600u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer)), value.substr(0, 511));
  EXPECT_EQ(c.ahead(2), "\">");
}

TEST(ReadAttrValueInput, EntityAfterTheBufferIsFullCountsAsItsCharacters) {
  WindowContext c("=" + std::string(10, 'v') + "&amp;>");
  uint8_t buffer[8];
  EXPECT_EQ(readAttrValue(c.cx(), buffer, sizeof buffer), 15u);
  EXPECT_STREQ(reinterpret_cast<char*>(buffer), "vvvvvvv");
}

TEST(ReadAttrValueInput, DoubleByteCharactersStayWhole) {
  // In Shift-JIS 0x83 0x3E is one character whose second byte is '>'.
  WindowContext c("=\"\x83\x3E\x83\x22x\">", htmhost::kShiftJis);
  uint8_t buffer[16];
  EXPECT_EQ(readAttrValue(c.cx(), buffer, sizeof buffer), 5u);
  EXPECT_STREQ(reinterpret_cast<char*>(buffer), "\x83\x3E\x83\x22x");
  EXPECT_EQ(c.ahead(2), "\">");
}

TEST(ReadAttrValueInput, DoubleByteCharacterThatDoesNotFitIsCountedOnly) {
  WindowContext c("=\"ab\x83\x41\"", htmhost::kShiftJis);
  uint8_t buffer[4];
  EXPECT_EQ(readAttrValue(c.cx(), buffer, sizeof buffer), 4u);
  EXPECT_STREQ(reinterpret_cast<char*>(buffer), "ab");
}

// Values and entity references that cross the end of a full window: the
// reader refills and goes on, and the caller can still step back one byte.
TEST(ReadAttrValueInput, ValueAndEntityAcrossTheWindowEnd) {
  for (int32_t start : {2500, 3040, 3060, 3066, 3070}) {
    const std::string value = "x&eacute;" + std::string(40, 'y') + "&lt;z";
    std::string text = std::string(static_cast<size_t>(start), ' ') + "=\"" + value + "\"> after";
    WindowContext c(text);
    c.window().readPtr = c.at(start);
    uint8_t buffer[512];
    const uint32_t length = readAttrValue(c.cx(), buffer, sizeof buffer);
    const std::string expected = "x\xE9" + std::string(40, 'y') + "<z";
    EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer)), expected) << start;
    EXPECT_EQ(length, expected.size()) << start;
    EXPECT_EQ(c.ahead(8), "\"> after") << start;
    EXPECT_GT(c.window().readPtr, c.window().inputBuffer) << start;
  }
}

TEST(ReadAttrValueInput, ValueEndingAtBracketRightAfterARefill) {
  // The '>' is the first byte that a refill brings in.
  const int32_t start = 3068;
  std::string text = std::string(static_cast<size_t>(start), ' ') + "=abc> after";
  WindowContext c(text);
  c.window().readPtr = c.at(start);
  uint8_t buffer[16];
  EXPECT_EQ(readAttrValue(c.cx(), buffer, sizeof buffer), 3u);
  EXPECT_STREQ(reinterpret_cast<char*>(buffer), "abc");
  EXPECT_EQ(c.ahead(2), "c>");
}

}  // namespace
