// Moving the output into the next cell of the laid-out table: the common
// step inline, for every cell tag takes it, and every other case in
// advance.cpp.
#pragma once

#include <cstdint>

#include "core/context.h"
#include "core/tokens.h"
#include "tables/room.h"
#include "tables/tables.h"

// Every case of advanceCell: cells under row spans, merged columns, a
// row's first cell after the definition, a span or border to register.
void enterCell(HtmContext* cx, uint8_t rowspanExtra, int32_t colspanExtra, bool shadeChanged);

// A TK_SHADE token at p, which the caller knows ends before outLimit.
[[gnu::always_inline]] inline void putShadeAt(OutputState& o, uint8_t*& p, uint32_t shade) {
  put8(p, TK_SHADE);
  put32(p, 10);
  put8(p, 1);
  put32(p, shade);
  o.lastCode = TK_SHADE;
}

// TK_CELL at p, which the caller knows ends before outLimit, and the
// shading after it when it changed.
[[gnu::always_inline]] inline void putCellAt(OutputState& o, TableRecord& r, uint8_t*& p,
                                             bool shadeChanged) {
  put8(p, TK_CELL);
  put32(p, 5);
  o.lastCode = TK_CELL;
  ++r.currentColumn;
  if (shadeChanged) putShadeAt(o, p, r.cellShade);
}

// Moves the output into the next cell, entering cells covered by row spans
// and skipping the previous cell's merged columns on the way.  True when
// the buffer was seen to keep kRoomAfter bytes before outLimit after what
// it wrote, so that the caller's own ask for them would do nothing.
template <int32_t kRoomAfter = 0>
[[gnu::always_inline]] inline bool advanceCell(HtmContext* cx, uint8_t rowspanExtra,
                                               int32_t colspanExtra, bool shadeChanged) {
  TableState& t = cx->tables;
  TableRecord& r = t.table;
  // Most cells span nothing and enter an uncovered column of a row with
  // room: one cell token, and the shading when it changed.
  // The counts and flags are or'ed together: one test for all of them.
  const uint32_t special = static_cast<uint32_t>(rowspanExtra) |
                           static_cast<uint32_t>(colspanExtra) |
                           static_cast<uint32_t>(t.pendingColspan) | t.tableDefPending;
  const bool plain =
      special == 0 && r.currentColumn < r.columnCount &&
      (r.currentColumn >= kSpanColumns || t.columnSpans[r.currentColumn].rowsLeft == 0);
  if (!plain) {
    enterCell(cx, rowspanExtra, colspanExtra, shadeChanged);
    return false;
  }
  OutputState& o = cx->out;
  if (t.borderResetPending != 0) {
    // The first cell after a span gets the full border again.  With its id
    // known and room for enterCell's two asks (the cell and the border, then
    // the shading after them), the buffer is not saved between the tokens.
    constexpr int32_t kAsks = 5 + 10 + 12 + 10;
    const uint32_t id = t.borderIdCache[r.border != 0 ? 1 : 0];
    if (id == 0 || o.outPtr == nullptr || o.outLimit - o.outPtr < kAsks) {
      enterCell(cx, rowspanExtra, colspanExtra, shadeChanged);
      return false;
    }
    // The asks leave room for the caller's when the tokens leave it.
    const bool roomAfter = o.outLimit - o.outPtr >= kAsks + kRoomAfter;
    uint8_t* p = o.outPtr;
    put8(p, TK_CELL);
    put32(p, 5);
    put8(p, TK_BORDER);
    put32(p, 10);
    put8(p, 1);
    put32(p, id);
    o.lastCode = TK_BORDER;
    ++r.currentColumn;
    t.borderResetPending = 0;
    if (shadeChanged) putShadeAt(o, p, r.cellShade);
    o.outPtr = p;
    return roomAfter;
  }
  // With room for both asks the buffer is not saved between the tokens:
  // they are framed here with no check of their own.  Nearly always the
  // room left after them is known at the same time.
  constexpr int32_t kAsks = 5 + 12 + 10;
  if (o.outPtr != nullptr && o.outLimit - o.outPtr >= kAsks + kRoomAfter) {
    uint8_t* p = o.outPtr;
    putCellAt(o, r, p, shadeChanged);
    o.outPtr = p;
    return true;
  }
  if (o.outPtr != nullptr && o.outLimit - o.outPtr >= kAsks) {
    uint8_t* p = o.outPtr;
    putCellAt(o, r, p, shadeChanged);
    o.outPtr = p;
    return false;
  }
  makeTableRoom(cx, 5 + 10);
  emitCell(cx);
  ++r.currentColumn;
  makeTableRoom(cx, 12 + 10);
  if (shadeChanged) emitShade(cx, r.cellShade);
  return false;
}
