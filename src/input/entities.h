// Character entity references: &name; and &#NNN;, decoded into bytes of the
// Western character set (host id 7).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

struct HtmContext;

struct EntityRow {
  char name[8];   // lower-case letters and digits, NUL-padded
  uint8_t lower;  // code when the reference's first letter is lower case
  uint8_t upper;  // code otherwise
};

inline constexpr int32_t kEntityCount = 88;
// In ascending order under tagCompare; no name is a prefix of another.
extern const EntityRow EntityTable[kEntityCount];

// The rows whose names begin with the same two letters stand together: for
// each pair of letters, the first of them and the row after the last
// (begin == end: none), at the letters' low five bits.  A name's first two
// bytes pick the only rows that can match it by their low five bits alone:
// every byte that folds to a letter has that letter's low bits, and the word
// comparison below turns down the others.
struct EntityRange {
  uint8_t begin;
  uint8_t end;
};
extern const std::array<std::array<EntityRange, 32>, 32> EntityPairRows;

// Each row's name as a word for comparing eight input bytes at once: the
// name's bytes folded with 0x20 where a copy of them into a zeroed 64-bit
// word would put them, and a mask over those bytes; with the row's length
// and codes, so that a match needs no second table.
struct EntityKey {
  uint64_t word;
  uint64_t mask;
  int32_t length;  // bytes in the name
  uint8_t first;   // the name's first letter, in lower case
  uint8_t lower;   // EntityRow's codes
  uint8_t upper;
};
extern const std::array<EntityKey, kEntityCount> EntityKeys;

// The row of the named reference whose name begins at `name` (the byte after
// the '&'), or -1.  No row name is longer than the word, so its eight bytes
// are all a probe reads; input from `end` on counts as NUL.  At most one row's
// name begins the input, as no name begins another.
[[gnu::always_inline]] inline int32_t namedEntityRow(const uint8_t* name, const uint8_t* end) {
  uint8_t bytes[sizeof(uint64_t)] = {};
  const uint8_t* from = name;
  if (end - name < static_cast<ptrdiff_t>(sizeof bytes)) {
    for (size_t i = 0; i < sizeof bytes && name + i < end; ++i) bytes[i] = name[i];
    from = bytes;
  }
  uint64_t have = 0;
  std::memcpy(&have, from, sizeof have);
  have |= 0x2020202020202020u;
  const EntityRange range = EntityPairRows[from[0] & 0x1F][from[1] & 0x1F];
  for (int32_t i = range.begin; i < range.end; ++i)
    if ((have & EntityKeys[i].mask) == EntityKeys[i].word) return i;
  return -1;
}

// A numeric reference's digits count from the first that is not 0; a sixth
// is not read.
inline constexpr int32_t kMaxSignificantDigits = 5;

// The decimal digits from p (past "&#") on, before end: adds them to value
// and counts the significant ones.  Returns the byte after the last digit
// read.
[[gnu::always_inline]] inline uint8_t* referenceDigits(uint8_t* p, const uint8_t* end,
                                                       int32_t& value, int32_t& significant) {
  while (p < end && *p >= '0' && *p <= '9') {
    if (significant == kMaxSignificantDigits) break;
    value = value * 10 + (*p - '0');
    if (value != 0) ++significant;
    ++p;
  }
  return p;
}

// The one byte a numeric reference decodes to without a table: a space for 9
// (a tab), the value itself from 10 to 255; -1 for every other value.
inline int32_t numericByte(int32_t value, int32_t significant) {
  if (significant == 1 && value == 9) return ' ';
  if (significant >= 2 && significant <= 4 && value < 256) return value;
  return -1;
}

struct WesternRow {
  uint16_t codePoint;  // a character beyond U+00FF
  uint8_t byte;        // its byte in the Western character set
};

inline constexpr int32_t kWesternCount = 27;
// In ascending order of code point.
extern const WesternRow WesternTable[kWesternCount];

// Called with readPtr on the '&'.  Writes 1 to 8 bytes into `out` (at least 9
// bytes) and returns their count, leaving readPtr on the reference's last
// byte (its ';' when one follows directly); 0 when no reference was
// recognised, with readPtr back on the '&'.  A numeric reference from 256
// up gives the Western byte of its character where the set has one, and goes
// out as written otherwise, so that no character turns into another.
int32_t decodeEntity(HtmContext* cx, uint8_t* out);
