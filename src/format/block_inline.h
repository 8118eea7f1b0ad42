// The format routines that every block tag calls, with their common case
// inline, for the handlers of the block tags that come by the thousand
// (paragraphs, divisions, items, definition lists):
//
//   elementStarts, elementOpened, elementEnds: outside a stretch of hidden
//     text, nearly always, none of them has anything to do but answer;
//   readBlockAttrs: a tag without attributes (or a call that reads none)
//     keeps the alignment in force, and most often that is the one written.
#pragma once

#include <cstdint>

#include "core/context.h"
#include "format/paragraphs.h"
#include "format/styles.h"

inline int32_t elementStartsInline(HtmContext* cx, uint8_t element) {
  if (cx->style.hidden.element == kElementNone) return cx->emitEnabled;
  return elementStarts(cx, element);
}

// Outside a hidden stretch an element that leaves its text shown opens
// nothing; only one whose style turned the text off goes the long way.
inline void elementOpenedInline(HtmContext* cx, uint8_t element, int32_t shownBefore) {
  if (cx->style.hidden.element == kElementNone && (shownBefore == 0 || cx->emitEnabled != 0))
    return;
  elementOpened(cx, element, shownBefore);
}

inline void elementEndsInline(HtmContext* cx, uint8_t element) {
  if (cx->style.hidden.element != kElementNone) elementEnds(cx, element);
}

inline int32_t readBlockAttrsInline(HtmContext* cx, uint8_t openFlag) {
  const InputWindow& in = cx->window;
  const WriterState& w = cx->writer;
  if ((openFlag & kOpen) == 0 || (in.readPtr < in.inputEnd && *in.readPtr == '>')) {
    const int32_t align = w.alignStack[w.alignDepth] & 0x03;
    if (align == w.alignByte) return align;
  }
  return readBlockAttrs(cx, openFlag);
}
