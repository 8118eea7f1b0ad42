// Comments: passed over without output.
#pragma once

#include <cstdint>

struct HtmContext;

// The "<!--" row of the tag table: the comment is passed over, first to its
// proper end, else to the next '>'.  With neither, "<!" is text and
// scanning goes on right after it.  Leaves readPtr on the last byte taken.
int32_t commentTag(HtmContext* cx, uint8_t open);
