// Text runs and white space: the per-byte step of the fill loop.
#pragma once

#include <cstdint>

struct HtmContext;

struct ScanState {
  int32_t suppressText;   // while nonzero, text and entities are discarded
  int32_t plaintextMode;  // 1 after a plaintext tag: no tag or entity is recognised
  int32_t listingMode;    // nonzero inside listing or xmp
  int32_t preMode;        // nonzero inside pre
  int32_t spaceAllowed;   // 1 when the last character written was not white space
};

// Handles the byte at readPtr: a tag, an entity reference or text.  Returns 0
// when the fill must end at its overflow end (a pending run does not fit).
int32_t scanStep(HtmContext* cx);

// Writes the pending run (runStart to readPtr) unless text is suppressed.
// Returns 0, leaving the run pending, when it does not fit in the buffer.
int32_t writePendingRun(HtmContext* cx);

// Writes one soft space, or decoded entity bytes, in the Western character
// set, switching the character set around it when the document has its own.
void writeWesternText(HtmContext* cx, const uint8_t* bytes, int32_t n);
