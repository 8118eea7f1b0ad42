// Name comparison: the one case-insensitive comparison that every lookup of a
// tag, attribute, entity, colour, font or character-set name goes through.
#pragma once

#include <cstdint>

// Case-insensitive comparison of at most n bytes of the NUL-terminated
// pattern with the input: 0 equal, 2 pattern larger, 1 pattern smaller.
// Only the first n bytes count, so a name matches every input it begins.
// Inline: every tag row, keyword and entity probe calls it.
inline int32_t tagCompare(const char* pattern, const uint8_t* input, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t p = static_cast<uint8_t>(pattern[i]);
    const uint8_t c = input[i];
    if (p == 0 && c == 0) return 0;
    if (c == 0) return 2;
    if (p == 0) return 1;
    const uint8_t pp = p | 0x20;
    const uint8_t cc = c | 0x20;
    if (pp != cc) return pp > cc ? 2 : 1;
  }
  return 0;
}
