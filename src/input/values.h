// Attribute values: read from the window at the read position, unquoted,
// with double-byte characters kept whole, ISO-2022 escapes followed so that
// a '>' inside two-byte text does not end the value, and entity references
// decoded.
#pragma once

#include <cstdint>

struct HtmContext;

enum ValueQuote : uint8_t { kBareValue, kDoubleQuoted, kSingleQuoted };

// Passes over the lead-in of a value (bytes up to 0x20 and '=') and an
// opening quote, which fixes the quote mode.  False when the input ends
// before the value.
bool openValue(HtmContext* cx, ValueQuote* quote);

// Called with readPtr just past an attribute's name.  Stores the value as a
// NUL-terminated string of at most capacity - 1 bytes and returns the length
// of the whole decoded value, counting bytes that did not fit; 0 when the
// input ended before or inside the value.  Leaves readPtr on the byte that
// ended the value (closing quote or space), or one byte before a '>' that
// ended it, so that callers step one byte and see the '>'.
uint32_t readAttrValue(HtmContext* cx, uint8_t* buffer, uint32_t capacity);
