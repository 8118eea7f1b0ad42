// A colour value read where it lies (colourValueAt) ends where the cell's
// quick attribute reader goes on: it steps over a name at once, which the
// attribute loop does only where no letter follows the name.  So a name
// colourValueAt takes must never have a letter after it.  Every short
// name of the table, in either case, is read with every byte after it and
// a tail of '>' bytes: where a name is taken, it must be the run of name
// bytes whole, a row's name, with its colour, and the byte after it no
// letter.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "format/colour_value.h"

namespace {

bool isLetter(uint8_t b) {
  const uint8_t f = static_cast<uint8_t>(b | 0x20);
  return f >= 'a' && f <= 'z';
}

// The row whose name is `word` folded with 0x20; -1 for none.
int32_t rowNamed(const std::string& word) {
  for (int32_t i = 0; i < kColourRows; ++i) {
    const char* name = ColourTable[i].name;
    if (strnlen(name, kColourNameSize) != word.size()) continue;
    bool same = true;
    for (size_t k = 0; k < word.size() && same; ++k)
      same = (static_cast<uint8_t>(word[k]) | 0x20) == (static_cast<uint8_t>(name[k]) | 0x20);
    if (same) return i;
  }
  return -1;
}

TEST(ColourValueAt, ANameItTakesHasNoLetterAfterIt) {
  int32_t taken = 0;
  for (int32_t row = 0; row < kColourRows; ++row) {
    const std::string name(ColourTable[row].name, strnlen(ColourTable[row].name, kColourNameSize));
    if (name.size() >= 8) continue;  // longer names are the lookup's, not this reader's
    for (const bool capitals : {false, true}) {
      std::string spelled = name;
      if (capitals)
        for (char& c : spelled) c = static_cast<char>(c & ~0x20);
      for (int32_t after = 0; after < 256; ++after) {
        std::vector<uint8_t> bytes(spelled.begin(), spelled.end());
        bytes.push_back(static_cast<uint8_t>(after));
        bytes.resize(bytes.size() + kColourLookAhead + 8, '>');
        uint32_t colour = 0;
        const uint8_t* const end = colourValueAt(bytes.data(), &colour);
        if (end == nullptr) continue;
        ++taken;
        const size_t length = static_cast<size_t>(end - bytes.data());
        SCOPED_TRACE(spelled + " then byte " + std::to_string(after));
        EXPECT_FALSE(isLetter(*end));
        // The name is a row's, and the bytes before its end are that name.
        const int32_t found = rowNamed(std::string(bytes.begin(), bytes.begin() + length));
        ASSERT_GE(found, 0);
        const ColourRow& r = ColourTable[found];
        EXPECT_EQ(colour, static_cast<uint32_t>(r.red | r.green << 8 | r.blue << 16));
      }
    }
  }
  // Most names are taken before most bytes.
  EXPECT_GT(taken, 1000);
}

}  // namespace
