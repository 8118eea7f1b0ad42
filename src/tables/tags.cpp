// The table, row and cell tags.  The outermost table is measured ahead by
// the pre-scan when it opens, writes its definition at its first cell and
// its end tokens at its closing tag; tables inside it only count their depth
// and turn their rows and cells into paragraph breaks.
#include "core/context.h"
#include "core/tokens.h"
#include "core/writers.h"
#include "format/fonttags.h"
#include "format/styles.h"
#include "tables/advance.h"
#include "tables/align.h"
#include "tables/attrs.h"
#include "tables/room.h"
#include "tables/tables.h"

namespace {

constexpr uint8_t kNoAlign = 0xFF;
constexpr uint8_t kCaptionBottom = 1;

// elementStarts, elementOpened and elementEnds for rows and cells, asked
// inline first: outside a stretch of hidden text (nearly always) the first
// only returns emitEnabled, the second does nothing unless the tag's style
// turned shown text off, and the third does nothing.
int32_t startsHere(HtmContext* cx, uint8_t element) {
  if (cx->style.hidden.element == kElementNone) return cx->emitEnabled;
  return elementStarts(cx, element);
}

void openedHere(HtmContext* cx, uint8_t element, int32_t shown) {
  if (cx->style.hidden.element == kElementNone && (shown == 0 || cx->emitEnabled != 0)) return;
  elementOpened(cx, element, shown);
}

void endsHere(HtmContext* cx, uint8_t element) {
  if (cx->style.hidden.element != kElementNone) elementEnds(cx, element);
}

void clearWidths(TableRecord& r) {
  r.columnWidths[0] = -1;
  for (int32_t k = 1; k < kSpanColumns; ++k) r.columnWidths[k] = 0;
}

void outputCaption(HtmContext* cx) {
  emitParaAligned(cx, captionParaAlign(cx->tables.captionAlign));
  emitCaption(cx);
}

int32_t openOutermostTable(HtmContext* cx) {
  TableState& t = cx->tables;
  TableRecord& r = t.table;
  WriterState& w = cx->writer;
  t.attrDepthAtTable = w.attrDepth;
  t.tableBorderAttr = 0;
  const int32_t shown = elementStarts(cx, kElementTable);
  const int32_t read = readTableAttrs(cx, nullptr, nullptr, 0);
  elementOpened(cx, kElementTable, shown);
  if (!read) return 0;
  pushTable(cx);
  r.availableWidth = t.tableWidth;
  if (cx->style.lastShadeId != 0) r.tableShade = cx->style.lastShadeId;
  clearWidths(r);
  t.pendingColspan = 0;
  // A row's align belongs to its own table: the last row of an earlier
  // table does not align the cells of this one before its first row tag.
  w.rowAlign = kNoAlign;
  t.alignDepthAtTable = w.alignDepth;
  if (!prescanTable(cx)) return 1;
  if (t.captionPresent != 0 && t.captionAlign != kCaptionBottom) outputCaption(cx);
  setAlignment(cx, kOpen);  // left, of the table's own kind
  t.tableDefPending = 1;
  t.borderResetPending = 0;
  return 1;
}

// The text width of the page in pixels.
int32_t pageTextWidth(const HtmContext* cx) {
  const int64_t twips = 12240 - static_cast<int64_t>(cx->body.pageMargins[0]) -
                        static_cast<int64_t>(cx->body.pageMargins[2]);
  return static_cast<int32_t>(twips * 96 / 1440);
}

void closeOutermostTable(HtmContext* cx) {
  TableState& t = cx->tables;
  TableRecord& r = t.table;
  WriterState& w = cx->writer;
  // A table whose cells never reached the real pass (a script hid them
  // from it) still gets its definition, so no cell token lies outside one.
  if (t.tableDefPending != 0 && r.columnCount > 0) emitTableDef(cx);
  clearWidths(r);
  t.tableWidth = r.availableWidth = pageTextWidth(cx);
  while (r.currentColumn < r.columnCount) {
    advanceCell(cx, 0, 0, false);
    t.tableDefPending = 0;
  }
  t.tableDefPending = 0;
  makeTableRoom(cx, 10 + 10 + 9);
  if (r.cellShade != 0) emitShade(cx, 0);
  r.cellShade = r.rowShade = r.tableShade = 0;
  emitBorderId(cx, 0xFFFFFFFFu);
  emitWord(cx, TK_TABLE, 0);
  t.tableDepth = -1;
  if (w.cellAlign != kNoAlign) w.alignByte = w.cellAlign;
  if (w.alignDepth > t.alignDepthAtTable) w.alignDepth = t.alignDepthAtTable;
  setAlignment(cx, 0);
  if (t.captionPresent != 0) {
    emitParaAligned(cx, 2);
    emitCaption(cx);
  }
}

}  // namespace

int32_t onTableTag(HtmContext* cx, uint8_t open) {
  TableState& t = cx->tables;
  if (open != 0) {
    if (t.tableDepth == -1) return openOutermostTable(cx);
    ++t.tableDepth;  // its attributes are not read; the dispatcher passes them over
    return 1;
  }
  if (t.tableDepth > 0) {
    --t.tableDepth;
    emitBare(cx, TK_BREAK);
  } else if (t.tableDepth == 0) {
    closeOutermostTable(cx);
  }
  elementEnds(cx, kElementTable);
  return 1;
}

int32_t onRowTag(HtmContext* cx) {
  TableState& t = cx->tables;
  TableRecord& r = t.table;
  WriterState& w = cx->writer;
  const int32_t shown = startsHere(cx, kElementRow);
  if (t.tableDefPending == 0) {
    if (r.cellShade != 0) {
      emitShade(cx, 0);
      r.cellShade = 0;
    }
    r.rowShade = 0;
    // A short row is filled with empty cells.
    while (r.currentColumn < r.columnCount) advanceCell(cx, 0, 0, false);
    t.pendingColspan = 0;
    r.currentColumn = 0;
  }
  w.cellAlign = kNoAlign;
  readTableAttrs(cx, nullptr, nullptr, 1);
  openedHere(cx, kElementRow, shown);
  if (cx->style.lastShadeId != 0) r.rowShade = cx->style.lastShadeId;
  w.rowAlign = w.cellAlign;
  return 1;
}

namespace {

// The closing tag of a cell.
void closeCell(HtmContext* cx) {
  endsHere(cx, kElementCell);
  // The cell's end closes every font tag still open, even those opened
  // before the table.
  while (cx->fonts.fontDepth > 0) {
    const uint8_t before = cx->fonts.fontDepth;
    closeFontTag(cx);
    if (cx->fonts.fontDepth >= before) break;
  }
}

// closeCell where it has something to do: out of line, so that the
// handlers' common close needs no frame.
[[gnu::noinline]] int32_t closeCellWithWork(HtmContext* cx) {
  closeCell(cx);
  return 1;
}

// The opening tag of a cell: out of line, so that a closing tag does not
// pay for the registers it keeps, and compiled once for header cells and
// once for data cells.  It returns 1 for the handlers, which end with its
// call.
template <int32_t kHeader>
[[gnu::noinline]] int32_t openCell(HtmContext* cx) {
  TableState& t = cx->tables;
  TableRecord& r = t.table;
  WriterState& w = cx->writer;
  const int32_t shown = startsHere(cx, kElementCell);
  if (r.columnCount == 0) return 1;
  // The attributes opened in the previous cell end here.
  makeTableRoom(cx, 9 * (kAttrStackSize + 1));
  while (w.attrDepth > t.attrDepthAtTable) {
    const uint8_t before = w.attrDepth;
    setCharAttr(cx, static_cast<uint8_t>(w.attrStack[w.attrDepth] & 0x7F));
    if (w.attrDepth >= before) w.attrDepth = static_cast<uint8_t>(before - 1);
  }
  if constexpr (kHeader != 0) setCharAttr(cx, 0x81);  // bold on
  if (t.tableDefPending != 0) emitTableDef(cx);
  w.cellAlign = kHeader ? 2 : 0;
  const uint32_t previousShade = r.cellShade;
  uint8_t rowspanExtra = 0;
  int32_t colspanExtra = 0;
  // Without attributes there is no style to turn shown text off, and
  // inside hidden text a cell is counted by nothing: elementOpened would
  // do nothing.
  if (readCellAttrs(cx, &rowspanExtra, &colspanExtra)) openedHere(cx, kElementCell, shown);
  // A cell's shading is its own bgcolor, else its row's, which a row
  // without one takes from the table.
  const uint32_t ownShade = cx->style.lastShadeId;
  r.cellShade = ownShade != 0 ? ownShade : r.rowShade;
  bool changed = false;
  if (r.cellShade != 0) {
    changed = r.cellShade != previousShade;
  } else if (previousShade != 0) {
    emitShade(cx, 0);
  }
  constexpr int32_t kAlignmentBytes = 2 * 18;
  const bool roomKnown = advanceCell<kAlignmentBytes>(cx, rowspanExtra, colspanExtra, changed);
  // A row's align wins over the cell's own.
  if (w.rowAlign != kNoAlign) w.cellAlign = w.rowAlign;
  t.tableDefPending = 0;
  if (!roomKnown) makeTableRoom(cx, kAlignmentBytes);
  enterCellAlignment(cx, w.cellAlign);
  return 1;
}

// onCellTag, inline in the dispatcher's handlers: every cell tag comes
// through here, and a closing one does little more than this.  Outside
// hidden text and with no font tag open, a closing tag only steps past the
// name; everything else is a call the handler ends with, so it keeps no
// frame of its own.
[[gnu::always_inline]] inline int32_t takeCellTag(HtmContext* cx, int32_t isHeader, uint8_t open) {
  ++cx->window.readPtr;  // past the second letter of the name
  if (open != 0) return isHeader != 0 ? openCell<1>(cx) : openCell<0>(cx);
  if (cx->style.hidden.element == kElementNone && cx->fonts.fontDepth == 0) return 1;
  return closeCellWithWork(cx);
}

}  // namespace

void onCellTag(HtmContext* cx, int32_t isHeader, uint8_t open) {
  takeCellTag(cx, isHeader, open);
}

int32_t tableTag(HtmContext* cx, uint8_t open) {
  return onTableTag(cx, open);
}

// A closing tr writes nothing; it only ends the row's hidden text.
int32_t rowTag(HtmContext* cx, uint8_t open) {
  if (open == 0) {
    if (cx->tables.tableDepth == 0) endsHere(cx, kElementRow);
    return 1;
  }
  if (cx->tables.tableDepth == 0) return onRowTag(cx);
  if (cx->tables.tableDepth > 0) emitBare(cx, TK_BREAK);
  return 1;
}

namespace {

// A cell tag of a nested table: an opening one is a paragraph break.
[[gnu::noinline]] int32_t nestedCellTag(HtmContext* cx, uint8_t open) {
  if (cx->tables.tableDepth > 0 && open != 0) emitBare(cx, TK_BREAK);
  return 1;
}

[[gnu::always_inline]] inline int32_t cellTag(HtmContext* cx, int32_t isHeader, uint8_t open) {
  if (cx->tables.tableDepth != 0) return nestedCellTag(cx, open);
  return takeCellTag(cx, isHeader, open);
}

}  // namespace

int32_t dataCellTag(HtmContext* cx, uint8_t open) {
  return cellTag(cx, 0, open);
}

int32_t headerCellTag(HtmContext* cx, uint8_t open) {
  return cellTag(cx, 1, open);
}
