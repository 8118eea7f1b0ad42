// Searching ahead for a closing tag, for sections passed over whole (script
// bodies, captions) and for the tables' look-ahead.
#pragma once

#include <cstdint>

struct HtmContext;

// Searches for "</" followed by `name` (compared over its own length, so
// "</scripts" ends "script"), with readPtr just after the opening tag's
// name.  `window` is the buffer the window pointers point into; null means
// the context's own window.  Returns 1 with readPtr just after the name when
// found, 0 when not, with the pointers, the window and the stream as they
// were at the call.
int32_t skipToCloseTag(HtmContext* cx, const char* name, uint8_t* window);
