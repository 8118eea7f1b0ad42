// The alignment a table cell sets at its opening tag: the previous cell's
// alignment entry is closed and the new one pushed.
#pragma once

#include <cstdint>

#include "core/context.h"
#include "core/writers.h"

// setAlignment(cx, 0) followed by setAlignment(cx, align + kOpen), for an
// align of 0 (left), 1 (right) or 2 (centre).  Inline
// for the common case: the top entry is the previous cell's, of kind 0 and
// not the one that changed the alignment, with an entry below it, and the
// new alignment is the one in force.  The pair then pops that entry and
// pushes one in the same place that changes nothing, so only the entry's
// byte is stored.
inline void enterCellAlignment(HtmContext* cx, uint8_t align) {
  WriterState& w = cx->writer;
  if ((w.alignStack[w.alignDepth] & 0xFC) == 0 && w.alignDepth > 0 && w.alignByte == align) {
    w.alignStack[w.alignDepth] = align;
    return;
  }
  setAlignment(cx, 0);
  setAlignment(cx, static_cast<uint8_t>(align + kOpen));
}
