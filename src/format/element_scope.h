// elementStarts, elementOpened and elementEnds with their common case
// inline, for the handlers of the block tags that come by the thousand
// (paragraphs, divisions, items, definition lists): outside a stretch of
// hidden text, nearly always, none of them has anything to do but answer.
#pragma once

#include <cstdint>

#include "core/context.h"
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
