// Room in the host's buffer for a table tag's output, and the small tokens
// a cell writes, framed in place.
#pragma once

#include <cstdint>

#include "core/context.h"
#include "core/tokens.h"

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

// TK_CELL.  The cell tokens are inline: a cell writes one or two of them,
// and each would otherwise be a call for a few bytes.
inline void emitCell(HtmContext* cx) {
  OutputState& o = cx->out;
  if (uint8_t* p = beginTokenAt(o, TK_CELL, 5)) o.outPtr = p;
}

// TK_SHADE and TK_BORDER: a flag byte of 1 and the id.
inline void emitIdToken(HtmContext* cx, uint8_t code, uint32_t id) {
  OutputState& o = cx->out;
  if (uint8_t* p = beginTokenAt(o, code, 10)) {
    put8(p, 1);
    put32(p, id);
    o.outPtr = p;
  }
}
inline void emitShade(HtmContext* cx, uint32_t shadeId) {
  emitIdToken(cx, TK_SHADE, shadeId);
}
inline void emitBorderId(HtmContext* cx, uint32_t borderId) {
  emitIdToken(cx, TK_BORDER, borderId);
}
