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
// each pair of letters, the first of them and the row after the last, at the
// letters' low five bits.  A pair that begins no name has the range of the
// key after the last row (kNoEntityKey), which matches no input, so that a
// lookup always compares its first row before it asks whether there are
// more.  A name's first two bytes pick the only rows that can match it by
// their low five bits alone: every byte that folds to a letter has that
// letter's low bits, and the word comparison below turns down the others.
struct EntityRange {
  uint8_t begin;
  uint8_t end;
};
extern const std::array<std::array<EntityRange, 32>, 32> EntityPairRows;

// Each row's name as a word for comparing eight input bytes at once: the
// name's bytes folded with 0x20 where a copy of them into a zeroed 64-bit
// word would put them, and a mask over those bytes; with the row's length
// and codes, so that a match needs no second table.  In 64-bit builds a key
// takes thirty-two bytes, so that its place in the table is a shift (the
// 32-bit build's text step does better with the 24-byte keys).
#if defined(__i386__)
inline constexpr size_t kEntityKeyAlign = 8;
#else
inline constexpr size_t kEntityKeyAlign = 32;
#endif
struct alignas(kEntityKeyAlign) EntityKey {
  uint64_t word;
  uint64_t mask;
  int32_t length;  // bytes in the name
  uint8_t first;   // the name's first letter, in lower case
  uint8_t lower;   // EntityRow's codes
  uint8_t upper;
};

// The key after the rows: a zero word under a full mask, which no input
// matches, as folding sets a bit in every byte.
inline constexpr int32_t kNoEntityKey = kEntityCount;
static_assert(sizeof(EntityKey) == (kEntityKeyAlign == 32 ? 32 : 24), "a key's size");
extern const std::array<EntityKey, kEntityCount + 1> EntityKeys;

// The row whose name begins the folded word `have`, among the rows of the
// pair (b0, b1), the word's first two bytes; -1 when none does.
[[gnu::always_inline]] inline int32_t entityRowOf(uint64_t have, uint8_t b0, uint8_t b1) {
  const EntityRange range = EntityPairRows[b0 & 0x1F][b1 & 0x1F];
  int32_t i = range.begin;
#if !defined(__i386__)
  // The first row is compared before the loop's test: a pair that begins no
  // name has the key that matches nothing.  (In the 32-bit build the loop
  // alone leaves the text step's registers as they were.)
  if (((have ^ EntityKeys[i].word) & EntityKeys[i].mask) == 0) return i;
  ++i;
#endif
  for (; i < range.end; ++i)
    if (((have ^ EntityKeys[i].word) & EntityKeys[i].mask) == 0) return i;
  return -1;
}

// The eight bytes from `name` into `bytes`, those from `end` on as NUL.
[[gnu::always_inline]] inline void copyNameBytes(const uint8_t* name, const uint8_t* end,
                                                 uint8_t (&bytes)[sizeof(uint64_t)]) {
  for (size_t i = 0; i < sizeof bytes && name + i < end; ++i) bytes[i] = name[i];
}

// namedEntityRow for a name fewer than eight bytes before `end`.
int32_t namedEntityRowNearEnd(const uint8_t* name, const uint8_t* end);

// The row of the named reference whose name begins at `name` (the byte after
// the '&'), or -1.  No row name is longer than the word, so its eight bytes
// are all a probe reads; input from `end` on counts as NUL.  At most one row's
// name begins the input, as no name begins another.
[[gnu::always_inline]] inline int32_t namedEntityRow(const uint8_t* name, const uint8_t* end) {
#if defined(__i386__)
  // A call here, even one seldom made, costs the 32-bit text step registers.
  uint8_t bytes[sizeof(uint64_t)] = {};
  const uint8_t* from = name;
  if (end - name < static_cast<ptrdiff_t>(sizeof bytes)) {
    copyNameBytes(name, end, bytes);
    from = bytes;
  }
  uint64_t have = 0;
  std::memcpy(&have, from, sizeof have);
  return entityRowOf(have | 0x2020202020202020u, from[0], from[1]);
#else
  if (end - name < static_cast<ptrdiff_t>(sizeof(uint64_t))) [[unlikely]]
    return namedEntityRowNearEnd(name, end);
  uint64_t have = 0;
  std::memcpy(&have, name, sizeof have);
  return entityRowOf(have | 0x2020202020202020u, name[0], name[1]);
#endif
}

// A numeric reference's digits count from the first that is not 0; a sixth
// is not read.
inline constexpr int32_t kMaxSignificantDigits = 5;

// The decimal digits from p (past "&#") on, before end: adds them to value
// and counts the significant ones.  Returns the byte after the last digit
// read.
[[gnu::always_inline]] inline uint8_t* referenceDigits(uint8_t* p, const uint8_t* end,
                                                       int32_t& value, int32_t& significant) {
  // The usual number, three digits from 100 up and a byte after them that is
  // no digit, all before end, is read at once; every other goes digit by
  // digit.
  if (value == 0 && end - p >= 4) {
    const uint32_t d0 = p[0] - uint32_t{'0'};
    const uint32_t d1 = p[1] - uint32_t{'0'};
    const uint32_t d2 = p[2] - uint32_t{'0'};
    const uint32_t d3 = p[3] - uint32_t{'0'};
    if (d0 - 1 < 9 && d1 < 10 && d2 < 10 && d3 >= 10) {
      value = static_cast<int32_t>(d0 * 100 + d1 * 10 + d2);
      significant = 3;
      return p + 3;
    }
  }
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
