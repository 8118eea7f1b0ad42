// Text runs and white space: the per-byte step of the fill loop.
#pragma once

#include <cstdint>

struct ByteClasses;
struct HtmContext;

// Steps of the fill loop, each handling the byte at readPtr (a tag, an entity
// reference or text), while the fill loop would take them straight away:
// while the buffer has room and readPtr is inside the window, not past the
// refill mark, and no handler ended the call.  Returns 0 when the fill must
// end at its overflow end (a pending run does not fit), else 1.  Where the
// processor has AVX2 (wideBlocks) the steps run in a form compiled for it,
// with the 32-byte skips and copies inline; both forms write the same bytes.
int32_t scanSteps(HtmContext* cx);

// Writes the pending run (runStart to readPtr) unless text is suppressed.
// Returns 0, leaving the run pending, when it does not fit in the buffer.
int32_t writePendingRun(HtmContext* cx);

// Takes plain text from p on, where the byte before p was a printable byte
// just taken: printable bytes, and single spaces that each follow one.
// Returns the first byte not taken (a control byte, '<', '&', a byte from the
// first lead byte up, a space after a space) or limit.
uint8_t* skipPlainText(const ByteClasses& t, uint8_t* p, const uint8_t* limit);

// The same for preformatted text, where the byte before p was a printable
// byte just taken: printable bytes and spaces.  Returns the first byte not
// taken (a control byte, '<', '&', a byte from the first lead byte up) or
// limit.
uint8_t* skipPreText(const ByteClasses& t, uint8_t* p, const uint8_t* limit);

// From a lead byte at p: past each double-byte character (two bytes, or the
// one byte left before end) while the next byte before limit is a lead byte.
// Returns the first byte after them, limit or end.
uint8_t* skipDoubleByte(const ByteClasses& t, uint8_t* p, const uint8_t* limit, const uint8_t* end);
