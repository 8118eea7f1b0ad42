// The tag dispatcher: recognises a tag by its first letter and a short
// comparison of the letters after it, calls the handler that owns it, and
// passes over whatever is left of the tag up to its '>'.
#pragma once

#include <cstdint>

struct HtmContext;

// What the text step does after dispatchTag returns.
enum TagOutcome : int32_t {
  kTagDone = 0,    // readPtr is on the tag's last byte; the next run starts after it
  kTagIsText = 1,  // the '<' at readPtr is text and starts the next run
};

// Called with readPtr on a '<', after the pending run was written.
int32_t dispatchTag(HtmContext* cx);

// Case-insensitive comparison of at most n bytes of the NUL-terminated
// pattern with the input: 0 equal, 2 pattern larger, 1 pattern smaller.
// Only the first n bytes count, so a name matches every input it begins.
int32_t tagCompare(const char* pattern, const uint8_t* input, int32_t n);
