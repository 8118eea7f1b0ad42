// Colour values: six hexadecimal digits, with or without '#', or one of the
// built-in colour names.  A colour is 0x00BBGGRR; 0 stands for the default
// colour, so black cannot be given explicitly.
#pragma once

#include <array>
#include <cstdint>

struct HtmContext;

inline constexpr int32_t kColourNameSize = 25;  // name bytes, NUL padding included
inline constexpr int32_t kColourRows = 100;

struct ColourRow {
  char name[kColourNameSize];  // NUL-padded
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};
static_assert(sizeof(ColourRow) == 28, "a colour row is 28 bytes");

// In ascending order under tagCompare: the name lookup searches it by halves.
extern const ColourRow ColourTable[kColourRows];

// For each letter a to z, the rows whose names begin with it in either case:
// the first of them and the one after the last.
struct ColourLetterRows {
  uint8_t first;
  uint8_t end;
};
extern const std::array<ColourLetterRows, 26> ColourLetterTable;

// Each row's name as an eight-byte word for the lookup of short names: its
// first bytes folded with 0x20, as a copy into a zeroed word on a
// little-endian machine would place them, and its length.
struct ColourNameWord {
  uint64_t folded;  // bytes from the ninth on are left out
  uint32_t colour;  // the row's colour, 0x00BBGGRR
  uint8_t length;   // bytes before the NUL padding
};
extern const std::array<ColourNameWord, kColourRows> ColourWordTable;

// Reads a colour value at readPtr (just past the attribute or property name).
// Returns 1 and stores the colour through `out`, or 0 and leaves *out alone.
// readPtr ends just past the sixth digit of a hexadecimal value; otherwise
// where the hexadecimal attempt stopped, so callers step over a name
// themselves.
int32_t parseColour(HtmContext* cx, uint32_t* out);
// parseColour, and where a name ends: the byte after the row name the value
// was read as, in the window; null for six digits or a value not read.
int32_t parseColourAt(HtmContext* cx, uint32_t* out, const uint8_t** nameEnd);

// The bytes of the window parseColourAt wants after a value's first byte to
// read it where it lies.
inline constexpr int32_t kColourLookAhead = 32;
