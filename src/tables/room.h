// Room in the host's buffer for a table tag's output.
#pragma once

#include <cstdint>

#include "core/context.h"

// Saves the host buffer as a chunk, keeping the tag's own bytes out of the
// pending run.
void saveTableOutput(HtmContext* cx);

// Makes sure `need` bytes fit before the end of the reserve, saving the
// host buffer as a chunk when they would not, so that a tag with much
// table output loses none of it.  Inline: a cell asks several times, and
// the buffer nearly always has the room.
inline void makeTableRoom(HtmContext* cx, int32_t need) {
  const OutputState& o = cx->out;
  if (o.outPtr == nullptr || o.outLimit - o.outPtr >= need) return;
  saveTableOutput(cx);
}
