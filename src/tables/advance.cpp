// Moving from cell to cell of the laid-out table.
//
// The column a cell is about to be entered at is found in currentColumn: it
// still holds the 1-based position of the previous cell, which is the
// 0-based position of the new one (index 0 for the table's first cell,
// which the definition itself enters).  Columns from 256 on have no row-span
// state: they count as uncovered and record nothing.
#include "tables/advance.h"

#include "core/context.h"
#include "core/tokens.h"
#include "tables/room.h"
#include "tables/tables.h"

namespace {

// One covered cell, its border, its shading and a merge: what one run of
// the row-span skip writes before its merged cells.
constexpr int32_t kCoveredRunBytes = 5 + 10 + 10 + 12;

void emitCells(HtmContext* cx, int32_t n) {
  for (int32_t k = 0; k < n; ++k) {
    makeTableRoom(cx, 5);
    emitCell(cx);
  }
}

void emitMerge(HtmContext* cx, int32_t k) {
  OutputState& o = cx->out;
  if (uint8_t* p = beginTokenAt(o, TK_MERGE, 12)) {
    put32(p, static_cast<uint32_t>(k));
    put8(p, 0);
    put8(p, 0);
    put8(p, 0);
    o.outPtr = p;
  }
}

// registerBorder(cx, kAllSides), without the call when the id is known.
void registerFullBorder(HtmContext* cx) {
  const TableState& t = cx->tables;
  const uint32_t id = t.borderIdCache[t.table.border != 0 ? 1 : 0];
  if (id != 0)
    emitBorderId(cx, id);
  else
    registerBorder(cx, kAllSides);
}

// Enters the cells under row spans that start at the current column.
// Returns the new shadeChanged.
bool skipCoveredCells(HtmContext* cx, bool shadeChanged) {
  TableState& t = cx->tables;
  TableRecord& r = t.table;
  ColumnSpan* spans = t.columnSpans;
  int32_t col = r.currentColumn;
  bool shaded = false;
  while (col < kSpanColumns && spans[col].rowsLeft > 0) {
    const uint32_t spanShade = spans[col].shade;
    const uint8_t mask = spans[col].rowsLeft > 1 ? 0x0C : 0x0E;
    if (spans[col].rowsLeft == 1) spans[col].spanStart = 0;
    int32_t extra = -1;
    bool more = true;
    while (more && col < kSpanColumns && spans[col].rowsLeft > 0) {
      --spans[col].rowsLeft;
      ++col;
      ++extra;
      // The next span begins here.
      if (col < kSpanColumns && spans[col].spanStart != 0) more = false;
    }
    makeTableRoom(cx, kCoveredRunBytes);
    emitCell(cx);
    registerBorder(cx, mask);
    if (spanShade != 0) {
      emitShade(cx, spanShade);
      shaded = true;
    }
    if (extra > 0) {
      emitMerge(cx, extra);
      emitCells(cx, extra);
    }
    if (more) {
      // The run of covered cells ended at an uncovered column.
      if (col < r.columnCount) t.borderResetPending = 1;
      if (shaded && r.cellShade == 0)
        emitShade(cx, 0);
      else
        shadeChanged = true;
    }
  }
  r.currentColumn = col;
  return shadeChanged;
}

}  // namespace

void enterCell(HtmContext* cx, uint8_t rowspanExtra, int32_t colspanExtra, bool shadeChanged) {
  TableState& t = cx->tables;
  TableRecord& r = t.table;
  bool needBorder = false;
  uint8_t mask = kAllSides;

  if (r.currentColumn < kSpanColumns && t.columnSpans[r.currentColumn].rowsLeft > 0 &&
      t.pendingColspan == 0)
    shadeChanged = skipCoveredCells(cx, shadeChanged);

  if (t.pendingColspan != 0) {
    r.currentColumn += t.pendingColspan;
    emitCells(cx, t.pendingColspan);
    t.pendingColspan = 0;
  }

  // A span reaching past the row's last column covers the columns left, so
  // no tag writes more cells than the row has.
  const int32_t at = t.tableDefPending != 0 ? 0 : r.currentColumn;
  const int32_t columnsLeft = r.columnCount - at - 1;
  if (colspanExtra > columnsLeft) colspanExtra = columnsLeft > 0 ? columnsLeft : 0;

  if (rowspanExtra > 0 && r.currentColumn < kSpanColumns) {
    ColumnSpan& first = t.columnSpans[at];
    first.shade = r.cellShade;
    first.spanStart = 1;
    for (int32_t k = at; k <= at + colspanExtra && k < kSpanColumns; ++k)
      t.columnSpans[k].rowsLeft = rowspanExtra;
    mask = 0x0D;
    needBorder = true;
    t.borderResetPending = 1;
  }

  if (r.currentColumn < r.columnCount) {
    if (t.tableDefPending == 0) {
      makeTableRoom(cx, 5 + 10);
      emitCell(cx);
      ++r.currentColumn;
    }
    if (needBorder) {
      registerBorder(cx, mask);
    } else if (t.borderResetPending == 1) {
      registerFullBorder(cx);
      t.borderResetPending = 0;
    }
  }

  makeTableRoom(cx, 12 + 10);
  if (colspanExtra > 0) {
    emitMerge(cx, colspanExtra);
    t.pendingColspan = colspanExtra;
  }
  if (shadeChanged) emitShade(cx, r.cellShade);
}
