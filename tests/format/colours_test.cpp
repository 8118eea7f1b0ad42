// Colour values: the name table's order, hexadecimal values, names that
// begin other names, and where the read position ends.
#include "format/colours.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "core/context.h"
#include "input/names.h"
#include "support/context.h"
#include "support/names.h"

namespace {

constexpr uint32_t kUntouched = 0xDEADBEEF;

struct Parsed {
  int32_t ok = -1;
  uint32_t colour = kUntouched;
  int64_t offset = -1;  // readPtr after the call, from where it started
  bool inWindow = false;
};

// parseColour on `document` from byte `start` on, in a freshly read window.
Parsed parseAt(const std::string& document, size_t start = 0) {
  htmtest::Started doc(document);
  HtmContext* cx = doc.cx;
  refill(cx);
  InputWindow& w = cx->window;
  w.readPtr = w.inputBuffer + start;
  Parsed p;
  p.ok = parseColour(cx, &p.colour);
  p.inWindow = w.readPtr >= w.inputBuffer && w.readPtr <= w.inputEnd;
  // Offsets count input bytes, so they hold across a refill.
  p.offset = static_cast<int64_t>(w.bytesRead) - static_cast<int64_t>(w.inputEnd - w.readPtr) -
             static_cast<int64_t>(start);
  return p;
}

uint32_t rgb(const ColourRow& row) {
  return static_cast<uint32_t>(row.red) | static_cast<uint32_t>(row.green) << 8 |
         static_cast<uint32_t>(row.blue) << 16;
}

TEST(ColourTable, HoldsOneHundredRowsInAscendingOrderUnderTagCompare) {
  EXPECT_EQ(kColourRows, 100);
  EXPECT_EQ(sizeof ColourTable, 100u * 28u);
  EXPECT_STREQ(ColourTable[0].name, "Aqua");
  EXPECT_STREQ(ColourTable[99].name, "Yellow");
  for (int32_t i = 0; i + 1 < kColourRows; ++i) {
    const uint8_t* next = reinterpret_cast<const uint8_t*>(ColourTable[i + 1].name);
    EXPECT_EQ(tagCompare(ColourTable[i].name, next, kColourNameSize), 1)
        << ColourTable[i].name << " should sort before " << ColourTable[i + 1].name;
  }
}

// Every name, in its own case and in upper case, reads back as its own row,
// so the search by halves reaches each row and prefers no shorter name.
TEST(ColourTable, EveryNameReadsAsItsOwnRow) {
  for (int32_t i = 0; i < kColourRows; ++i) {
    const ColourRow& row = ColourTable[i];
    std::string upper = row.name;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const std::string& name : {std::string(row.name), upper}) {
      const Parsed p = parseAt("\"" + name + "\">");
      EXPECT_EQ(p.ok, 1) << name;
      EXPECT_EQ(p.colour, rgb(row)) << name;
    }
  }
}

// Each letter's rows are exactly the rows whose names begin with it.
TEST(ColourTable, LetterRowsHoldEachRowOfTheirLetter) {
  for (int32_t k = 0; k < 26; ++k) {
    const char letter = static_cast<char>('a' + k);
    const ColourLetterRows rows = ColourLetterTable[k];
    EXPECT_LE(rows.first, rows.end) << letter;
    for (int32_t i = 0; i < kColourRows; ++i) {
      const bool begins = (ColourTable[i].name[0] | 0x20) == letter;
      EXPECT_EQ(begins, i >= rows.first && i < rows.end)
          << letter << " row " << ColourTable[i].name;
    }
  }
}

// Within a letter's rows the folded second letters ascend, so the lookup
// can stop at the first row whose second letter sorts after the input's.
TEST(ColourTable, SecondLettersAscendWithinEachLetter) {
  for (const ColourLetterRows rows : ColourLetterTable) {
    for (int32_t i = rows.first; i + 1 < rows.end; ++i) {
      const uint8_t second = static_cast<uint8_t>(ColourTable[i].name[1]) | 0x20;
      const uint8_t next = static_cast<uint8_t>(ColourTable[i + 1].name[1]) | 0x20;
      EXPECT_LE(second, next) << ColourTable[i].name << " before " << ColourTable[i + 1].name;
    }
  }
}

// A table cell steps over a colour name at once, so no name may hold a
// byte or a name that the cell's attribute loop acts on.
TEST(ColourTable, NoNameHoldsWhatTheAttributeLoopActsOn) {
  const char* const kAttributeNames[] = {"align",   "border", "bgcolor", "colspan", "nowrap",
                                         "rowspan", "style",  "valign",  "width"};
  for (const ColourRow& row : ColourTable) {
    std::string folded = row.name;
    for (char& c : folded) c = static_cast<char>(c | 0x20);
    EXPECT_EQ(folded.find_first_of("<>="), std::string::npos) << row.name;
    for (const char* attribute : kAttributeNames)
      EXPECT_EQ(folded.find(attribute), std::string::npos) << row.name << " holds " << attribute;
  }
}

// The plain rule for a name: the longest row name the input begins with.
int32_t longestRowBegun(const std::string& input) {
  int32_t best = -1;
  size_t bestLength = 0;
  for (int32_t i = 0; i < kColourRows; ++i) {
    const size_t n = std::strlen(ColourTable[i].name);
    if (n > input.size() || n < bestLength) continue;
    if (tagCompare(ColourTable[i].name, reinterpret_cast<const uint8_t*>(input.data()),
                   static_cast<int32_t>(n)) != 0)
      continue;
    best = i;
    bestLength = n;
  }
  return best;
}

bool beginsWithSixHexDigits(const std::string& input) {
  if (input.size() < 6) return false;
  for (size_t i = 0; i < 6; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(input[i]))) return false;
  return true;
}

// The lookup among a letter's rows, in order of their second letter and
// stopping after the input's, against the plain rule, for every name cut
// short, with its last letter changed, run on into other letters, and for
// every single byte.
TEST(ColourTable, NameLookupAgreesWithTheLongestRowBegun) {
  std::vector<std::string> inputs;
  for (int32_t v = 1; v < 256; ++v)
    if (v != '"' && v != '\'' && v != '=' && v != '#' && v > 0x20)
      inputs.emplace_back(1, static_cast<char>(v));
  for (int32_t i = 0; i < kColourRows; ++i) {
    const std::string name = ColourTable[i].name;
    for (size_t n = 1; n <= name.size(); ++n) inputs.push_back(name.substr(0, n));
    for (char last : {'a', 'Z', '-', ' ', '~'})
      inputs.push_back(name.substr(0, name.size() - 1) + last);
    inputs.push_back(name + "ish");
    inputs.push_back(name + " Copper");
  }
  int32_t found = 0;
  for (const std::string& input : inputs) {
    if (beginsWithSixHexDigits(input)) continue;
    const int32_t row = longestRowBegun(input);
    const Parsed p = parseAt(input + ">");
    EXPECT_EQ(p.ok, row >= 0 ? 1 : 0) << input;
    if (row >= 0) {
      EXPECT_EQ(p.colour, rgb(ColourTable[row]))
          << input << " should read as " << ColourTable[row].name;
      ++found;
    }
  }
  EXPECT_GT(found, kColourRows);  // every name at least, and the names run on
}

// Six digits read at once against the digit-by-digit rule: a value with
// each of its six bytes in turn replaced by every byte.  Six digits read as
// a colour with readPtr past them; otherwise the value reads as a name or
// fails, with readPtr past the first byte that is not a digit unless that
// byte ends the tag.
TEST(ParseColourDigits, SixAtOnceAgreeWithOneByOne) {
  const std::string base = "a1B2c3";
  int32_t colours = 0;
  for (size_t pos = 0; pos < base.size(); ++pos) {
    for (int32_t v = 1; v < 256; ++v) {
      if (pos == 0 && (v <= 0x20 || v == '=' || v == '#' || v == '"' || v == '\'')) continue;
      std::string input = base;
      input[pos] = static_cast<char>(v);
      const Parsed p = parseAt(input + ">");
      if (beginsWithSixHexDigits(input)) {
        const uint32_t rgb = static_cast<uint32_t>(std::stoul(input, nullptr, 16));
        EXPECT_EQ(p.ok, 1) << input;
        EXPECT_EQ(p.colour, rgb >> 16 | (rgb & 0xFF00) | (rgb & 0xFF) << 16) << input;
        EXPECT_EQ(p.offset, 6) << input;
        ++colours;
        continue;
      }
      const int32_t row = longestRowBegun(input);
      EXPECT_EQ(p.ok, row >= 0 ? 1 : 0) << input;
      if (row < 0) {
        EXPECT_EQ(p.colour, kUntouched) << input;
      }
      const bool endsTag = v == '<' || v == '>';
      if (std::isxdigit(static_cast<unsigned char>(input[0]))) {
        EXPECT_EQ(p.offset, static_cast<int64_t>(pos) + (endsTag ? 0 : 1)) << input;
      }
    }
  }
  EXPECT_EQ(colours, 6 * 22);  // 22 bytes are digits: 0-9, a-f and A-F
}

struct ColourCase {
  const char* input;  // the bytes after the attribute name
  int32_t ok;
  uint32_t colour;  // kUntouched when the value must be left alone
  int64_t offset;   // where readPtr ends
};

class ParseColour : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ParseColour, ReadsTheValue) {
  const ColourCase& c = GetParam();
  const Parsed p = parseAt(c.input);
  EXPECT_EQ(p.ok, c.ok);
  EXPECT_EQ(p.colour, c.colour);
  EXPECT_EQ(p.offset, c.offset);
  EXPECT_TRUE(p.inWindow);
}

INSTANTIATE_TEST_SUITE_P(
    Values, ParseColour,
    ::testing::Values(
        // Hexadecimal: red in the low byte; readPtr just past the sixth digit.
        ColourCase{"=#ff0000>", 1, 0x000000FF, 8}, ColourCase{"FF0000>", 1, 0x000000FF, 6},
        ColourCase{"\"#FF0000\">", 1, 0x000000FF, 8}, ColourCase{"'ff0000'>", 1, 0x000000FF, 7},
        ColourCase{" = #FF8000 ", 1, 0x000080FF, 10}, ColourCase{"123456", 1, 0x00563412, 6},
        ColourCase{"#000000>", 1, 0, 7},
        // Names: readPtr stays at the value's first byte unless it is a
        // hexadecimal digit, then just past the first byte that is not one.
        ColourCase{"red>", 1, 0x000000FF, 0}, ColourCase{"RED>", 1, 0x000000FF, 0},
        ColourCase{"=Red>", 1, 0x000000FF, 1}, ColourCase{"Redish>", 1, 0x000000FF, 0},
        ColourCase{"\"Dark Slate Grey\">", 1, 0x004F4F2F, 4}, ColourCase{"Gray>", 1, 0x00808080, 0},
        ColourCase{"Grey>", 1, 0x00C0C0C0, 0},
        ColourCase{"\"Baker-s Chocolate\"", 1, 0x0017335C, 4}, ColourCase{"black>", 1, 0, 2},
        // Names that begin other names: the longest match wins either way.
        ColourCase{"Aqua>", 1, 0x00FFFF00, 2}, ColourCase{"Aquamarine\">", 1, 0x0093DB70, 2},
        ColourCase{"\"Bronze\">", 1, 0x0053788C, 3}, ColourCase{"\"Bronze II\">", 1, 0x003D7DA6, 3},
        ColourCase{"\"Dark Green\"", 1, 0x002F4F2F, 4},
        ColourCase{"\"Dark Green Copper\"", 1, 0x006E764A, 4},
        ColourCase{"Gold>", 1, 0x00327FCD, 0}, ColourCase{"Goldenrod>", 1, 0x0070DBDB, 0},
        ColourCase{"Violet>", 1, 0x004F2F4F, 0}, ColourCase{"\"Violet Red\"", 1, 0x009932CC, 1},
        // Failures leave the value alone.
        ColourCase{"DarkSlateGrey>", 0, kUntouched, 3}, ColourCase{"#12345G>", 0, kUntouched, 7},
        ColourCase{"#fff ", 0, kUntouched, 5}, ColourCase{"Zebra>", 0, kUntouched, 0},
        ColourCase{"Aqu>", 0, kUntouched, 2}, ColourCase{"", 0, kUntouched, 0},
        ColourCase{" = \"", 0, kUntouched, 4},
        // The input ends inside the value.
        ColourCase{"#ff00", 0, kUntouched, 5}, ColourCase{"Aqu", 0, kUntouched, 2},
        // A '<' or '>' that breaks a hexadecimal value is left for the tag's
        // reader, so the scan does not run on past the end of the tag.
        ColourCase{"#fff>", 0, kUntouched, 4}, ColourCase{"ab<b>", 0, kUntouched, 2}),
    htmtest::CaseName());

// A value that runs over the end of a full window is read across the refill,
// with its first byte kept for the name lookup.
TEST(ParseColourAcrossRefill, NameAndHexStraddlingTheWindowEnd) {
  for (size_t before = 3060; before < 3072; ++before) {
    const std::string filler(before, 'x');
    Parsed p = parseAt(filler + "=Aquamarine>" + std::string(4000, 'y'), before);
    EXPECT_EQ(p.ok, 1) << before;
    EXPECT_EQ(p.colour, 0x0093DB70u) << before;
    EXPECT_EQ(p.offset, 3) << before;
    EXPECT_TRUE(p.inWindow);
    p = parseAt(filler + "=#ff8000>" + std::string(4000, 'y'), before);
    EXPECT_EQ(p.ok, 1) << before;
    EXPECT_EQ(p.colour, 0x000080FFu) << before;
    EXPECT_EQ(p.offset, 8) << before;
  }
}

}  // namespace
