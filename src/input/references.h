// Reference-like attribute values: image sources, backgrounds and base
// addresses.  They are copied as written (no entity decoding), and their
// slashes are counted so that callers can find the scheme and host part and
// the file name.
#pragma once

#include <cstdint>

#include "input/window.h"

struct HtmContext;

// A reference value is never longer than the window, which keeps it whole.
inline constexpr int32_t kReferenceSize = kWindowSize + 1;

enum ReferenceMode : int32_t { kPlainReference = 0, kImageReference = 1 };

// Slash counting: a '/' or '\' is counted when the reader steps onto it from
// the byte before, so the value's first byte never counts, nor a byte right
// after a double-byte character.  Positions count from the value's first
// byte.
//
// Reads the value at readPtr (after the attribute name) into text, cut to
// capacity - 1 bytes and NUL-terminated.
//   Plain mode: the value unchanged; *filePos = the position of the last
//   counted slash, 0 when fewer than three; the result is the position of
//   the third counted slash, 0 when fewer than three.
//   Image mode: counted backslashes become '/' in the window; an "http:"
//   value with a third counted slash loses its scheme and host; *filePos =
//   the position of the file name in the copied text (kept as given when no
//   slash was counted); the result is the third-slash position, or 1.
// readPtr is left on the byte that ended the value, or one byte before it
// when that byte is '>'.
uint32_t readReference(HtmContext* cx, char* text, int32_t capacity, int32_t mode,
                       int32_t* filePos);

// Copies the next attribute value unchanged into text (cut to capacity - 1
// bytes) and puts readPtr back where it was, so that the value can be read
// again.  Returns 1.
int32_t peekAttrValue(HtmContext* cx, char* text, int32_t capacity);
