// Character entity references: &name; and &#NNN;, decoded into bytes of the
// Western character set (host id 7).
#pragma once

#include <array>
#include <cstdint>

struct HtmContext;

struct EntityRow {
  char name[8];   // lower-case letters and digits, NUL-padded
  uint8_t lower;  // code when the reference's first letter is lower case
  uint8_t upper;  // code otherwise
};

inline constexpr int32_t kEntityCount = 88;
// In ascending order under tagCompare; no name is a prefix of another.
extern const EntityRow EntityTable[kEntityCount];

// The rows whose names begin with the same two letters stand together:
// for each pair of lower-case letters, the first of them and the row after
// the last (begin == end: none).  A name's first two bytes folded with 0x20
// pick the only rows that can match it.
struct EntityRange {
  uint8_t begin;
  uint8_t end;
};
extern const std::array<std::array<EntityRange, 26>, 26> EntityPairRows;

// Each row's name as a word for comparing eight input bytes at once: the
// name's bytes folded with 0x20 where a copy of them into a zeroed 64-bit
// word would put them, and a mask over those bytes.
struct EntityKey {
  uint64_t word;
  uint64_t mask;
  int32_t length;  // bytes in the name
};
extern const std::array<EntityKey, kEntityCount> EntityKeys;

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
