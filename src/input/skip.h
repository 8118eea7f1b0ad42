// Searching ahead for a closing tag, for sections passed over whole (script
// bodies, captions) and for the tables' look-ahead.
#pragma once

#include <cstdint>

struct HtmContext;

// A search that ran to the end of the input without finding its closing
// tag proves that no "</" + name starts at or after fromPos: from there on
// it met no lead byte, so it looked at every byte.  A later search for the
// same name stops as soon as it reaches fromPos, with the same answer, so
// that a document of many unclosed sections stays linear.
struct CloseTagMemo {
  char name[16];     // the name searched for; empty when the slot is free
  int32_t fromPos;   // stream position
  uint32_t charset;  // the lead-byte character set of the search
};

inline constexpr int32_t kCloseTagMemos = 4;

struct SkipState {
  CloseTagMemo memos[kCloseTagMemos];
};

// Forgets every memo (a new document).
void resetSkips(HtmContext* cx);

// Searches for "</" followed by `name` (compared over its own length, so
// "</scripts" ends "script"), with readPtr just after the opening tag's
// name.  `window` is the buffer the window pointers point into; null means
// the context's own window.  Returns 1 with readPtr just after the name when
// found, 0 when not, with the pointers, the window and the stream as they
// were at the call.
int32_t skipToCloseTag(HtmContext* cx, const char* name, uint8_t* window);
