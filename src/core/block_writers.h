// paraBreak and emitPara with their common cases inline, for the handlers
// of the block tags that come by the thousand: a soft break on a line
// without text adds nothing, a hard break is one token, and a paragraph
// token is written in place.  They write what paraBreak and emitPara write.
#pragma once

#include <cstdint>

#include "core/context.h"
#include "core/tokens.h"
#include "core/writers.h"

inline void paraBreakInline(HtmContext* cx, int32_t soft) {
  WriterState& w = cx->writer;
  if (soft != 0) {
    if (w.lineHasText != 1) return;
    paraBreak(cx, soft);
    return;
  }
  if (roomFor(cx->out, kBareSize)) putBareHere(cx->out, TK_BREAK);
  w.paraFlags |= (w.paraFlags & kOneHardBreak) ? kTwoHardBreaks : kOneHardBreak;
}

inline void emitParaInline(HtmContext* cx) {
  OutputState& o = cx->out;
  if (!roomFor(o, kParaSize)) return;
  putParaHere(o, static_cast<uint32_t>(cx->para.leftIndent),
              static_cast<uint32_t>(cx->para.rightIndent),
              static_cast<uint32_t>(cx->para.firstLineIndent), cx->writer.alignByte);
}
