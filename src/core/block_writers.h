// paraBreak, emitPara, setAlignment, setCharAttrs, writeTabStops and
// divisorPointSize with their common cases inline, for the handlers of the block tags that come by
// the thousand: a soft break on a line without text adds nothing, a hard break is one token, an
// alignment pushed or popped without a change writes nothing, an attribute opened or closed on top
// of the stack is one token, and a paragraph token and the tab stops are written in place.  They
// write what the writers of writers.h and tokens.h write.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/context.h"
#include "core/tokens.h"
#include "core/writers.h"

inline void paraBreakInline(HtmContext* cx, int32_t soft) {
  WriterState& w = cx->writer;
  if (soft != 0) {
    if (w.lineHasText != 1) return;
    // A soft break ends the line, once: after two hard breaks it adds none.
    if (w.addressMode != 0 || (w.paraFlags & kTwoHardBreaks) != 0) {
      paraBreak(cx, soft);
      return;
    }
    if (roomFor(cx->out, kBareSize)) putBareHere(cx->out, TK_BREAK);
    w.paraFlags &= static_cast<uint8_t>(~kOneHardBreak);
    w.lineHasText = 0;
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

inline int32_t divisorPointSizeInline(const HtmContext* cx) {
  return cx->fonts.pointSize > 0 ? cx->fonts.pointSize : kBodyPointSize;
}

// The default tab stops every n quarter inches (at 12 points), from 0 on:
// the stops and the token's operands in one pass.
inline void writeTabStopsInline(HtmContext* cx, int32_t n) {
  WriterState& w = cx->writer;
  const int32_t step = n * 1440 / divisorPointSizeInline(cx);
  w.tabCount = kTabStops;
  std::memset(w.tabKinds, 0, sizeof w.tabKinds);
  constexpr uint32_t kTabsSize = 9 + 5 * kTabStops;
  OutputState& o = cx->out;
  uint8_t* p = roomFor(o, kTabsSize) ? o.outPtr : nullptr;
  if (p != nullptr) {
    put8(p, TK_TABS);
    put32(p, kTabsSize);
    put32(p, kTabStops);
  }
  int32_t position = 0;
  for (int32_t k = 0; k < kTabStops; ++k, position += step) {
    w.tabPositions[k] = position;
    if (p != nullptr) {
      put8(p, 0);
      put32(p, static_cast<uint32_t>(position));
    }
  }
  if (p == nullptr) return;
  o.lastCode = TK_TABS;
  o.outPtr = p;
}

// A push that keeps the alignment in force and a pop of an entry that did
// not change it only move the stack; the others go to setAlignment.
inline void setAlignmentInline(HtmContext* cx, uint8_t a) {
  WriterState& w = cx->writer;
  if (a & kOpen) {
    if (w.alignByte == (a & 0x03)) {
      if (w.alignDepth != kAlignStackSize - 1) ++w.alignDepth;
      w.alignStack[w.alignDepth] = static_cast<uint8_t>(a & 0x7F);
      return;
    }
  } else {
    const uint8_t top = w.alignStack[w.alignDepth];
    if ((top & 0x7C) != (a & 0x7C)) return;
    if ((top & 0x80) == 0) {
      if (w.alignDepth > 0) --w.alignDepth;
      return;
    }
  }
  setAlignment(cx, a);
}

// setCharAttrs for one attribute bit: opened, it is pushed (and switched on
// with a TK_ATTR where it was off); closed where the top entry is the push
// that switched it on, that entry goes and a TK_ATTR switches it off.  Any
// other set or close goes to setCharAttrs.
inline void setCharAttrsInline(HtmContext* cx, uint8_t s) {
  WriterState& w = cx->writer;
  const uint8_t b = s & 0x7F;
  if (b == 0 || (b & (b - 1)) != 0) {
    setCharAttrs(cx, s);
    return;
  }
  OutputState& o = cx->out;
  if (s & kOpen) {
    if (w.attrDepth < kAttrStackSize - 1) ++w.attrDepth;
    if (w.charAttrs & b) {
      w.attrStack[w.attrDepth] = b;
      return;
    }
    w.charAttrs |= b;
    w.attrStack[w.attrDepth] = static_cast<uint8_t>(b | 0x80);
    if (roomFor(o, kWordSize)) putWordHere(o, TK_ATTR, b + 0x8000u);
    return;
  }
  if (w.attrDepth == 0 || w.attrStack[w.attrDepth] != (b | 0x80)) {
    setCharAttrs(cx, s);
    return;
  }
  w.charAttrs &= static_cast<uint8_t>(~b);
  --w.attrDepth;
  if (roomFor(o, kWordSize)) putWordHere(o, TK_ATTR, b);
}
