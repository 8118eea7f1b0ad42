// A colour value of the usual shape read where it lies: six hexadecimal
// digits or a short name, by the colour reader's own tables.  Inline, for
// the table cells' quick attribute reader takes most cells' colours so.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#include "format/colours.h"

constexpr int32_t hexDigit(uint8_t b) {
  if (b >= '0' && b <= '9') return b - '0';
  if (b >= 'a' && b <= 'f') return b - 'a' + 10;
  if (b >= 'A' && b <= 'F') return b - 'A' + 10;
  return -1;
}

// hexDigit for every byte, with 0x80 for a byte that is not a digit, so
// that six digits are told by one test of their values or'ed together.
constexpr std::array<uint8_t, 256> hexValues() {
  std::array<uint8_t, 256> values{};
  for (int32_t b = 0; b < 256; ++b) {
    const int32_t d = hexDigit(static_cast<uint8_t>(b));
    values[static_cast<size_t>(b)] = d < 0 ? 0x80 : static_cast<uint8_t>(d);
  }
  return values;
}
inline constexpr std::array<uint8_t, 256> kHexValues = hexValues();

// Reads six digits at p as 0xRRGGBB; false when one of them is not a digit.
[[gnu::always_inline]] inline bool sixDigits(const uint8_t* p, uint32_t* value) {
  const uint32_t d0 = kHexValues[p[0]], d1 = kHexValues[p[1]], d2 = kHexValues[p[2]];
  const uint32_t d3 = kHexValues[p[3]], d4 = kHexValues[p[4]], d5 = kHexValues[p[5]];
  if (((d0 | d1 | d2 | d3 | d4 | d5) & 0x80) != 0) return false;
  *value = d0 << 20 | d1 << 16 | d2 << 12 | d3 << 8 | d4 << 4 | d5;
  return true;
}

// 0xRRGGBB as the colour 0x00BBGGRR.
inline uint32_t fromRgb(uint32_t value) {
  return value >> 16 | (value & 0xFF00) | (value & 0xFF) << 16;
}

// The bytes a name may hold, as the comparison folds them: a letter of
// either case, a space, and a hyphen, which a carriage return folds to as
// well.  A NUL is never equal to a name's byte.
constexpr std::array<uint8_t, 256> nameBytes() {
  std::array<uint8_t, 256> bytes{};
  for (int32_t b = 1; b < 256; ++b) {
    const int32_t f = b | 0x20;
    bytes[static_cast<size_t>(b)] = (f >= 'a' && f <= 'z') || f == ' ' || f == '-' ? 1 : 0;
  }
  return bytes;
}
inline constexpr std::array<uint8_t, 256> kNameBytes = nameBytes();

// The row for eight input bytes whose name bytes end before the eighth: a
// name the input begins with cannot run past the first byte no name holds,
// so the longest one is the row of exactly that length whose folded bytes
// are the input's, when there is one; -1 sends the lookup to the rows.
[[gnu::always_inline]] inline int32_t shortNameRow(const ColourLetterRows rows,
                                                   const uint8_t* input) {
  int32_t n = 0;
  while (n < 8 && kNameBytes[input[n]] != 0) ++n;
  if (n == 8) return -1;
  uint64_t in = 0;
  std::memcpy(&in, input, 8);
  const uint64_t key = (in | 0x2020202020202020u) & (~uint64_t{0} >> (64 - 8 * n));
  for (int32_t i = rows.first; i < rows.end; ++i) {
    const ColourNameWord& word = ColourWordTable[static_cast<size_t>(i)];
    if (word.length == n && word.folded == key) return i;
  }
  return -1;
}

// The short name that `input` begins with, by its first letter: its row of
// the word table, or -1 (not a letter, no short name, or a big-endian
// build, where the folded words do not read as the table holds them).
// `input` has eight bytes after it.
[[gnu::always_inline]] inline int32_t shortColourNameAt(const uint8_t* input) {
  if constexpr (std::endian::native == std::endian::little) {
    const uint8_t folded = static_cast<uint8_t>(*input | 0x20);
    if (folded >= 'a' && folded <= 'z') return shortNameRow(ColourLetterTable[folded - 'a'], input);
  }
  return -1;
}

// The value of the usual shape whose first byte is at p, with at least
// kColourLookAhead bytes of the window from p on: six digits, or a short
// name that does not begin with one.  The byte after it, and the colour, as
// parseColourAt reads it from p; null for a value of any other shape.  A
// name is taken only where the byte after it is none a name may hold (a
// letter, a blank, a hyphen, a carriage return), so no letter follows it.
[[gnu::always_inline]] inline const uint8_t* colourValueAt(const uint8_t* p, uint32_t* out) {
  const uint8_t first = kHexValues[*p];
  uint32_t rgb = 0;
  if (first < 16) {
    if (!sixDigits(p, &rgb)) return nullptr;
    *out = fromRgb(rgb);
    return p + 6;
  }
  if (const int32_t row = shortColourNameAt(p); row >= 0) {
    const ColourNameWord& word = ColourWordTable[static_cast<size_t>(row)];
    *out = word.colour;
    return p + word.length;
  }
  return nullptr;
}
