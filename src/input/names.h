// Name comparison: the one case-insensitive comparison that every lookup of a
// tag, attribute, entity, colour, font or character-set name goes through.
#pragma once

#include <cstdint>

// Case-insensitive comparison of at most n bytes of the NUL-terminated
// pattern with the input: 0 equal, 2 pattern larger, 1 pattern smaller.
// Only the first n bytes count, so a name matches every input it begins.
int32_t tagCompare(const char* pattern, const uint8_t* input, int32_t n);
