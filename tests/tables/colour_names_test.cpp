// Colour values.  Names are found as the longest built-in name the value begins
// with, letters compared without case.  With eight bytes of the value in
// the window its first eight are compared with a name's at once; each case
// is read with a tail that leaves eight bytes or more and cut at the end of
// the input, where fewer are left, and must give what a plain byte-by-byte
// search of the table gives.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>

#include "format/colours.h"
#include "input/window_context.h"
#include "support/names.h"

namespace {

struct NameCase {
  const char* name;
  std::string value;  // may hold NULs
};

void PrintTo(const NameCase& c, std::ostream* os) {
  *os << c.name;
}

// The plain rule: the longest row name the bytes begin with, each byte pair
// equal when folded with 0x20 and no input byte a NUL.  -1 for none.
int32_t plainRow(const std::string& bytes, int32_t* length) {
  int32_t found = -1;
  for (int32_t i = 0; i < kColourRows; ++i) {
    const char* name = ColourTable[i].name;
    const size_t n = strnlen(name, kColourNameSize);
    if (n > bytes.size()) continue;
    bool same = true;
    for (size_t k = 0; k < n && same; ++k) {
      const uint8_t c = static_cast<uint8_t>(bytes[k]);
      same = c != 0 && (c | 0x20) == (static_cast<uint8_t>(name[k]) | 0x20);
    }
    if (same && (found < 0 || static_cast<int32_t>(n) >= *length)) {
      found = i;
      *length = static_cast<int32_t>(n);
    }
  }
  return found;
}

const NameCase kNameCases[] = {
    {"Short", "teal"},
    {"Capitals", "NAVY"},
    {"EightLetters", "Seashell"},
    {"LongerThanEight", "Aquamarine"},
    {"ShorterNameOfALongerOne", "Aquamar"},
    {"SpacesInsideTheName", "bright gold"},
    {"LongNameWithSpaces", "Dark Slate Grey"},
    {"NameRunsOnIntoLetters", "Silverish"},
    {"NulInsideTheFirstEight", std::string("Cor\0al", 6)},
    {"NulWhereANameHasASpace", std::string("Bright\0Gold", 11)},
    {"NulAfterTheFirstEight", std::string("Dark Sla\0e Grey", 15)},
    {"ReturnFoldsToAHyphen", "Baker\rs Chocolate"},
    {"TwoWordsWithASecondForm", "Bronze II"},
    // A name's bytes that end within the first eight: the name of exactly
    // that length, else the longest shorter one.
    {"ShortNameBeforeAQuote", "red\""},
    {"ShortNameOfALongerOne", "Gold\""},
    {"LetterAfterAShortName", "Redx\""},
    {"SpaceAfterAShortName", "Tan \""},
    {"ReturnAfterAShortName", "Red\r\""},
    {"TabAfterAShortName", "Navy\t"},
    {"HighByteAfterAShortName", "Teal\xE9"},
    {"SevenLetters", "Magenta"},
    {"OneLetter", "r\""},
    {"NameBytesRunPastTheEighth", "Sienna Red"},
    {"NoSuchName", "tealx"},
    {"NoNameAtAll", "zzzzzzzzzz"},
};

class ColourNameRows : public ::testing::TestWithParam<NameCase> {};

TEST_P(ColourNameRows, MatchAsThePlainSearchWithAndWithoutEightBytes) {
  const std::string& value = GetParam().value;
  int32_t length = 0;
  const int32_t row = plainRow(value, &length);
  // The longest tail leaves a name's whole look-ahead after the value, the
  // shorter one less of it for the shortest values, none leaves none.
  const std::string longTail = "> and some more text after it" + std::string(40, ' ');
  for (const std::string& tail :
       {longTail, std::string("> and some more text after it"), std::string()}) {
    scantest::WindowContext c("\"" + value + tail);
    InputWindow& w = c.window();
    w.readPtr = c.at(0);
    uint32_t colour = 0;
    const uint8_t* nameEnd = nullptr;
    const int32_t ok = parseColourAt(c.cx(), &colour, &nameEnd);
    const char* const where = tail.empty()                     ? "at the end"
                              : tail.size() == longTail.size() ? "with a long tail"
                                                               : "with a tail";
    if (row < 0) {
      EXPECT_EQ(ok, 0) << where;
      continue;
    }
    ASSERT_EQ(ok, 1) << where;
    const ColourRow& r = ColourTable[row];
    EXPECT_EQ(colour, static_cast<uint32_t>(r.red) | static_cast<uint32_t>(r.green) << 8 |
                          static_cast<uint32_t>(r.blue) << 16)
        << where << ": row " << r.name;
    ASSERT_NE(nameEnd, nullptr) << where;
    EXPECT_EQ(c.offsetOf(nameEnd), 1 + length) << where;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ColourNameRows, ::testing::ValuesIn(kNameCases),
                         htmtest::CaseName());

// Six digits well inside the window are read before the lead-in loop's
// general path; at the end of the input that path reads them.  Both must
// give the same colour and leave readPtr at the same byte.
struct DigitsCase {
  const char* name;
  const char* value;
  uint32_t colour;  // 0x00BBGGRR; 0 for no colour
};

void PrintTo(const DigitsCase& c, std::ostream* os) {
  *os << c.name;
}

const DigitsCase kDigitsCases[] = {
    {"HashAndQuotes", "=\"#ffffcc\"", 0xCCFFFF},
    {"BareCapitals", "=A0B1C2", 0xC2B1A0},
    {"BlanksAndSingleQuote", "= '#336699'", 0x996633},
    {"FiveDigitsAndALetter", "=#12345g", 0},
    {"SevenDigits", "=1234567", 0x563412},
    {"LetterThatIsNoDigit", "=\"#g0g0g0\"", 0},
};

class ColourDigits : public ::testing::TestWithParam<DigitsCase> {};

TEST_P(ColourDigits, ReadTheSameWithAndWithoutTheLookAhead) {
  const DigitsCase& d = GetParam();
  for (const std::string& tail : {std::string(40, ' ') + ">", std::string()}) {
    scantest::WindowContext c(std::string(d.value) + tail);
    InputWindow& w = c.window();
    w.readPtr = c.at(0);
    uint32_t colour = 0;
    const uint8_t* nameEnd = nullptr;
    const int32_t ok = parseColourAt(c.cx(), &colour, &nameEnd);
    const char* const where = tail.empty() ? "at the end" : "with a tail";
    if (d.colour == 0) {
      EXPECT_EQ(ok, 0) << where;
      continue;
    }
    ASSERT_EQ(ok, 1) << where;
    EXPECT_EQ(colour, d.colour) << where;
    const std::string value = d.value;
    const size_t digits = value.find_first_of("0123456789abcdefABCDEF");
    EXPECT_EQ(c.offsetOf(w.readPtr), static_cast<int32_t>(digits + 6)) << where;
    EXPECT_EQ(nameEnd, nullptr) << where;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ColourDigits, ::testing::ValuesIn(kDigitsCases),
                         htmtest::CaseName());

}  // namespace
