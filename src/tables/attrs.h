// The attributes of table, row and cell tags: the test for a tag without
// any inline, for most row and cell tags have none, and the attribute loop
// in attrs.cpp.
#pragma once

#include <cstdint>

#include "core/context.h"
#include "tables/tables.h"

// The attributes from readPtr to the tag's end, as readTableAttrs reads them.
int32_t readAttrList(HtmContext* cx, uint8_t* rowspanExtra, int32_t* colspanExtra, int32_t kind);

// Reads the attributes of a table (kind 0), row (1) or cell (2) tag; 0 when
// a '<' came before the tag's '>' or the input ended inside the tag.  The
// span counts are stored for a cell only.
inline int32_t readTableAttrs(HtmContext* cx, uint8_t* rowspanExtra, int32_t* colspanExtra,
                              int32_t kind) {
  TableState& t = cx->tables;
  TableRecord& r = t.table;
  cx->style.lastShadeId = 0;
  if (t.tableDepth == 0 && r.tableShade != 0) {
    if (kind == 1) r.rowShade = r.tableShade;
    if (kind == 2 && r.rowShade != 0) r.cellShade = r.rowShade;
  }
  // The loop would stop on the '>' at once.
  const InputWindow& w = cx->window;
  if (w.readPtr < w.inputEnd && *w.readPtr == '>') {
    if (kind == 2) {
      *rowspanExtra = 0;
      *colspanExtra = 0;
    }
    return 1;
  }
  return readAttrList(cx, rowspanExtra, colspanExtra, kind);
}

// readTableAttrs for a cell of the outermost table, without its shading
// step: the cell takes its shading from lastShadeId and its row itself.
// False for a tag without attributes.
inline bool readCellAttrs(HtmContext* cx, uint8_t* rowspanExtra, int32_t* colspanExtra) {
  cx->style.lastShadeId = 0;
  const InputWindow& w = cx->window;
  if (w.readPtr < w.inputEnd && *w.readPtr == '>') {
    *rowspanExtra = 0;
    *colspanExtra = 0;
    return false;
  }
  readAttrList(cx, rowspanExtra, colspanExtra, 2);
  return true;
}
