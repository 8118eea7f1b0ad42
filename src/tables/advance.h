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

// Moves the output into the next cell, entering cells covered by row spans
// and skipping the previous cell's merged columns on the way.
[[gnu::always_inline]] inline void advanceCell(HtmContext* cx, uint8_t rowspanExtra,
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
    return;
  }
  OutputState& o = cx->out;
  if (t.borderResetPending != 0) {
    // The first cell after a span gets the full border again.  With its id
    // known and room for enterCell's two asks (the cell and the border, then
    // the shading after them), the buffer is not saved between the tokens.
    const uint32_t id = t.borderIdCache[r.border != 0 ? 1 : 0];
    if (id == 0 || o.outPtr == nullptr || o.outLimit - o.outPtr < 5 + 10 + 12 + 10) {
      enterCell(cx, rowspanExtra, colspanExtra, shadeChanged);
      return;
    }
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
    return;
  }
  // With room for both asks the buffer is not saved between the tokens:
  // they are framed here with no check of their own.
  if (o.outPtr != nullptr && o.outLimit - o.outPtr >= 5 + 12 + 10) {
    uint8_t* p = o.outPtr;
    put8(p, TK_CELL);
    put32(p, 5);
    o.lastCode = TK_CELL;
    ++r.currentColumn;
    if (shadeChanged) putShadeAt(o, p, r.cellShade);
    o.outPtr = p;
    return;
  }
  makeTableRoom(cx, 5 + 10);
  emitCell(cx);
  ++r.currentColumn;
  makeTableRoom(cx, 12 + 10);
  if (shadeChanged) emitShade(cx, r.cellShade);
}
