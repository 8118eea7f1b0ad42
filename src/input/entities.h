// Character entity references: &name; and &#NNN;, decoded into bytes of the
// Western character set (host id 7).
#pragma once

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

// Called with readPtr on the '&'.  Writes 1 to 8 bytes into `out` (at least 9
// bytes) and returns their count, leaving readPtr on the reference's last
// byte (its ';' when one follows directly); 0 when no reference was
// recognised, with readPtr back on the '&'.
int32_t decodeEntity(HtmContext* cx, uint8_t* out);
