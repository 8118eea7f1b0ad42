// Text runs and white space: the per-byte step of the fill loop.
#pragma once

#include <cstdint>

struct HtmContext;

// Handles the byte at readPtr: a tag, an entity reference or text.  Returns 0
// when the fill must end at its overflow end (a pending run does not fit).
int32_t scanStep(HtmContext* cx);

// Writes the pending run (runStart to readPtr) unless text is suppressed.
// Returns 0, leaving the run pending, when it does not fit in the buffer.
int32_t writePendingRun(HtmContext* cx);
