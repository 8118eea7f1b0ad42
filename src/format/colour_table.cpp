// The built-in colour names, in ascending order under tagCompare (letters
// without case), because parseColour searches the rows by halves.
#include <cstddef>

#include "format/colours.h"

// Holds the built-in colour names with their red, green and blue values, and derives two lookup
// tables from them: the range of rows for each first letter, and for each row its folded leading
// bytes, packed colour and name length. A short-name lookup takes the range for the input's first
// letter and compares words within it, so both derived tables use the row numbers of the name
// table. Adding, moving or renaming a row changes them with it, because they are computed from the
// rows. The grouping by first letter is checked at compile time.
constexpr ColourRow ColourTable[kColourRows] = {
    {"Aqua", 0, 255, 255},
    {"Aquamarine", 112, 219, 147},
    {"Baker-s Chocolate", 92, 51, 23},
    {"Black", 0, 0, 0},
    {"Blue", 0, 0, 255},
    {"Brass", 181, 166, 66},
    {"Bright Gold", 217, 217, 25},
    {"Bronze", 140, 120, 83},
    {"Bronze II", 166, 125, 61},
    {"Brown", 166, 42, 42},
    {"Cadet Blue", 95, 159, 159},
    {"Copper", 184, 115, 51},
    {"Coral", 255, 127, 0},
    {"Corn Flower Blue", 66, 66, 111},
    {"Cyan", 0, 255, 255},
    {"Dark Brown", 92, 64, 51},
    {"Dark Green", 47, 79, 47},
    {"Dark Green Copper", 74, 118, 110},
    {"Dark Olive Green", 79, 79, 47},
    {"Dark Orchid", 153, 50, 205},
    {"Dark Purple", 135, 31, 120},
    {"Dark Slate Blue", 107, 35, 142},
    {"Dark Slate Grey", 47, 79, 79},
    {"Dark Tan", 151, 105, 79},
    {"Dark Turquoise", 112, 147, 219},
    {"Dark Wood", 133, 94, 66},
    {"Dim Grey", 84, 84, 84},
    {"Dusty Rose", 133, 99, 99},
    {"Feldspar", 209, 146, 117},
    {"Firebrick", 142, 35, 35},
    {"Forest Green", 35, 142, 35},
    {"Fuchsia", 255, 0, 255},
    {"Gold", 205, 127, 50},
    {"Goldenrod", 219, 219, 112},
    {"Gray", 128, 128, 128},
    {"Green", 0, 128, 0},
    {"Grey", 192, 192, 192},
    {"Hunter Green", 33, 94, 33},
    {"Indian Red", 78, 47, 47},
    {"Khaki", 159, 159, 95},
    {"Light Blue", 192, 217, 217},
    {"Light Grey", 168, 168, 168},
    {"Light Steel Blue", 143, 143, 189},
    {"Light Wood", 233, 194, 166},
    {"Lightgrey", 168, 168, 168},
    {"Lime", 0, 255, 0},
    {"Magenta", 255, 0, 255},
    {"Mandarian Orange", 228, 120, 51},
    {"Maroon", 128, 0, 0},
    {"Medium Aquamarine", 50, 205, 153},
    {"Medium Blue", 50, 50, 205},
    {"Medium Forest Green", 107, 142, 35},
    {"Medium Goldenrod", 234, 234, 174},
    {"Medium Orchid", 147, 112, 219},
    {"Medium Sea Green", 66, 111, 66},
    {"Medium Slate Blue", 127, 0, 255},
    {"Medium Spring Green", 127, 255, 0},
    {"Medium Turquoise", 112, 219, 219},
    {"Medium Violet Red", 219, 112, 147},
    {"Medium Wood", 166, 128, 100},
    {"Midnight Blue", 47, 47, 79},
    {"Navy", 0, 0, 128},
    {"Neon Blue", 77, 77, 255},
    {"Neon Pink", 255, 110, 199},
    {"New Midnight Blue", 0, 0, 156},
    {"New Tan", 235, 199, 158},
    {"Old Gold", 207, 181, 59},
    {"Olive", 128, 128, 0},
    {"Orange", 255, 127, 0},
    {"Orchid", 219, 112, 219},
    {"Pale Green", 143, 188, 143},
    {"Pink", 188, 143, 143},
    {"Plum", 234, 173, 234},
    {"Purple", 128, 0, 128},
    {"Quartz", 217, 217, 243},
    {"Red", 255, 0, 0},
    {"Rich Blue", 89, 89, 171},
    {"Salmon", 111, 66, 66},
    {"Scarlet", 140, 23, 23},
    {"Sea Green", 35, 142, 104},
    {"Semi-Sweet Chocolate", 107, 66, 38},
    {"Sienna", 142, 107, 35},
    {"Silver", 192, 192, 192},
    {"Sky Blue", 50, 153, 204},
    {"Slate Blue", 0, 127, 255},
    {"Spicy Pink", 255, 28, 174},
    {"Spring Green", 0, 255, 127},
    {"Steel Blue", 35, 107, 142},
    {"Summer Sky", 56, 176, 222},
    {"Tan", 219, 147, 112},
    {"Teal", 0, 128, 128},
    {"Thistle", 216, 191, 216},
    {"Turquoise", 173, 234, 234},
    {"Very Dark Brown", 92, 64, 51},
    {"Very Light Grey", 205, 205, 205},
    {"Violet", 79, 47, 79},
    {"Violet Red", 204, 50, 153},
    {"Wheat", 216, 216, 191},
    {"White", 255, 255, 255},
    {"Yellow", 255, 255, 0},
};

namespace {

constexpr uint8_t foldedFirst(const ColourRow& row) {
  return static_cast<uint8_t>(row.name[0] | 0x20);
}

// For each letter, the half-open range of its rows: 'a' gets {0, 2} for Aqua and Aquamarine, 'b'
// gets {2, 10}. A letter that begins no name gets an empty range, as 'e' does with {28, 28}, so a
// loop over it makes no pass.
constexpr std::array<ColourLetterRows, 26> letterRows() {
  std::array<ColourLetterRows, 26> rows{};
  for (int32_t k = 0; k < 26; ++k) {
    const uint8_t letter = static_cast<uint8_t>('a' + k);
    int32_t i = 0;
    while (i < kColourRows && foldedFirst(ColourTable[i]) < letter) ++i;
    int32_t end = i;
    while (end < kColourRows && foldedFirst(ColourTable[end]) == letter) ++end;
    // Row numbers are cut to a byte here, so kColourRows must not exceed 255.
    rows[k] = {static_cast<uint8_t>(i), static_cast<uint8_t>(end)};
  }
  return rows;
}

// The rows of each first letter stand together, every name begins with a
// letter, and no row's first letter sorts before the letter of a row above.
constexpr bool lettersGroupRows() {
  for (int32_t i = 0; i < kColourRows; ++i) {
    const uint8_t f = foldedFirst(ColourTable[i]);
    // A row left without a name fails here too: its NUL folds to 0x20, which is below 'a'.
    if (f < 'a' || f > 'z') return false;
    // Equal neighbours pass, since only first letters are compared. The order of names within one
    // letter is not checked and must be kept by hand when a row is added.
    if (i > 0 && f < foldedFirst(ColourTable[i - 1])) return false;
  }
  return true;
}
static_assert(lettersGroupRows(), "the colour names are grouped by first letter");

// The first name byte goes into the lowest byte of the word, which matches eight input bytes
// loaded on a little-endian machine. Red becomes 0x646572 with length 3; the unused high bytes
// stay zero, as they do in the masked key it is compared with.
constexpr std::array<ColourNameWord, kColourRows> nameWords() {
  std::array<ColourNameWord, kColourRows> words{};
  for (int32_t i = 0; i < kColourRows; ++i) {
    uint64_t word = 0;
    int32_t n = 0;
    while (n < kColourNameSize && ColourTable[i].name[n] != '\0') {
      // Only eight bytes fit the word, but n counts on, so a longer name keeps its full length and
      // cannot match a short input by its first bytes.
      if (n < 8)
        word |= static_cast<uint64_t>(static_cast<uint8_t>(ColourTable[i].name[n] | 0x20))
                << (8 * n);
      ++n;
    }
    const ColourRow& row = ColourTable[i];
    // Packed as 0x00BBGGRR: Gold, 205, 127, 50, gives 0x00327FCD.
    const uint32_t colour = static_cast<uint32_t>(row.red) | static_cast<uint32_t>(row.green) << 8 |
                            static_cast<uint32_t>(row.blue) << 16;
    words[static_cast<size_t>(i)] = {word, colour, static_cast<uint8_t>(n)};
  }
  return words;
}

}  // namespace

// Indexed by the folded letter minus 'a', so the caller must first make sure that the byte is a
// letter.
const std::array<ColourLetterRows, 26> ColourLetterTable = letterRows();
const std::array<ColourNameWord, kColourRows> ColourWordTable = nameWords();
