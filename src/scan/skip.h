// Sections passed over up to a closing tag: script bodies, and captions in
// the ordinary scan (tables output captions themselves).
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

// Rows of the tag table: the section is passed over up to its closing tag's
// name, or, without one, only the tag itself is.
int32_t scriptTag(HtmContext* cx, uint8_t open);
int32_t captionTag(HtmContext* cx, uint8_t open);
