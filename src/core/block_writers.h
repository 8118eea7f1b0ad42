// The writers of the block tags that come by the thousand, with their
// common cases inline: a soft break on a line without text adds nothing, a
// hard break is one token, an alignment pushed or popped without a change
// writes nothing, an attribute opened or closed on top of the stack is one
// token, and a paragraph token and the tab stops are written in place.  The
// routines of writers.h and tokens.h are these forms; what is rarer goes to
// the routines declared below.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/context.h"
#include "core/tokens.h"
#include "core/writers.h"

// The rarer cases, out of line (writers.cpp): a soft break on a line with
// text in address mode or after two hard breaks; a push or a pop that
// changes the alignment; an open of an attribute already on, or onto a full
// stack; a close whose entry is not the push on top.
void softBreakRare(HtmContext* cx);
void changeAlignment(HtmContext* cx, uint8_t a);
void openCharAttr(HtmContext* cx, uint8_t b);
void closeCharAttr(HtmContext* cx, uint8_t b);

inline void paraBreakInline(HtmContext* cx, int32_t soft) {
  WriterState& w = cx->writer;
  if (soft != 0) {
    if (w.lineHasText != 1) return;
    // A soft break ends the line, once: after two hard breaks it adds none.
    if (w.addressMode != 0 || (w.paraFlags & kTwoHardBreaks) != 0) {
      softBreakRare(cx);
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

// The point size that measures are divided by: the body's where none is set.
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
  changeAlignment(cx, a);
}

// An attribute opened is pushed (and switched on with a TK_ATTR where it was
// off); closed where the top entry is the push that switched it on, that
// entry goes and a TK_ATTR switches it off.  Any other open goes to rareOpen
// and any other close to rareClose (openCharAttr and closeCharAttr, or forms
// of them that return 1, whose result it returns: a tag handler that ends
// with it then keeps no frame).  Returns 1 otherwise.
template <typename Open, typename Close>
[[gnu::always_inline]] inline int32_t charAttrStep(HtmContext* cx, uint8_t a, Open rareOpen,
                                                   Close rareClose) {
  WriterState& w = cx->writer;
  const uint8_t b = a & 0x7F;
  uint32_t value;
  if (a & kOpen) {
    const uint32_t depth = w.attrDepth;
    if ((w.charAttrs & b) != 0 || depth >= kAttrStackSize - 1) return rareOpen(cx, b);
    w.attrDepth = static_cast<uint8_t>(depth + 1);
    w.attrStack[depth + 1] = static_cast<uint8_t>(b | 0x80);
    w.charAttrs |= b;
    value = b + 0x8000u;
  } else {
    const uint32_t depth = w.attrDepth;
    if (depth == 0 || w.attrStack[depth] != (b | 0x80)) return rareClose(cx, b);
    w.attrDepth = static_cast<uint8_t>(depth - 1);
    w.charAttrs &= static_cast<uint8_t>(~b);
    value = b;
  }
  if (uint8_t* p = beginTokenAt(cx->out, TK_ATTR, kWordSize)) {
    put32(p, value);
    cx->out.outPtr = p;
  }
  return 1;
}

inline void setCharAttrInline(HtmContext* cx, uint8_t a) {
  charAttrStep(
      cx, a,
      [](HtmContext* c, uint8_t b) {
        openCharAttr(c, b);
        return 1;
      },
      [](HtmContext* c, uint8_t b) {
        closeCharAttr(c, b);
        return 1;
      });
}

// setCharAttrs with one attribute bit inline.
inline void setCharAttrsInline(HtmContext* cx, uint8_t s) {
  const uint8_t b = s & 0x7F;
  if (b == 0 || (b & (b - 1)) != 0) {
    setCharAttrs(cx, s);
    return;
  }
  setCharAttrInline(cx, s);
}
