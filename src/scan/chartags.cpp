#include "scan/chartags.h"

#include "core/context.h"
#include "format/fonts.h"

namespace {

// setCharAttr(cx, bit | open), with its usual cases here: an attribute that
// is off, opened with room on the stack, and a close whose entry on top
// switched the attribute on.  The others (a repeated or mis-nested tag, a
// full stack) go to setCharAttr.
[[gnu::always_inline]] inline int32_t attribute(HtmContext* cx, uint8_t bit, uint8_t open) {
  WriterState& w = cx->writer;
  const uint32_t depth = w.attrDepth;
  uint32_t value;
  if (open != 0) {
    if ((w.charAttrs & bit) != 0 || depth >= kAttrStackSize - 1) {
      setCharAttr(cx, static_cast<uint8_t>(bit | open));
      return 1;
    }
    w.attrDepth = static_cast<uint8_t>(depth + 1);
    w.attrStack[depth + 1] = static_cast<uint8_t>(bit | 0x80);
    w.charAttrs = static_cast<uint8_t>(w.charAttrs | bit);
    value = bit + static_cast<uint32_t>(HTM_ATTR_ON);
  } else {
    if (depth == 0 || w.attrStack[depth] != (bit | 0x80)) {
      setCharAttr(cx, bit);
      return 1;
    }
    w.attrDepth = static_cast<uint8_t>(depth - 1);
    w.charAttrs = static_cast<uint8_t>(w.charAttrs & ~bit);
    value = bit;
  }
  if (uint8_t* p = beginTokenAt(cx->out, TK_ATTR, 9)) {
    put32(p, value);
    cx->out.outPtr = p;
  }
  return 1;
}

}  // namespace

int32_t boldTag(HtmContext* cx, uint8_t open) {
  return attribute(cx, HTM_ATTR_BOLD, open);
}
int32_t italicTag(HtmContext* cx, uint8_t open) {
  return attribute(cx, HTM_ATTR_ITALIC, open);
}
int32_t underlineTag(HtmContext* cx, uint8_t open) {
  return attribute(cx, HTM_ATTR_UNDERLINE, open);
}
int32_t strikeTag(HtmContext* cx, uint8_t open) {
  return attribute(cx, HTM_ATTR_STRIKE, open);
}
int32_t superscriptTag(HtmContext* cx, uint8_t open) {
  return attribute(cx, HTM_ATTR_SUPERSCRIPT, open);
}
int32_t subscriptTag(HtmContext* cx, uint8_t open) {
  return attribute(cx, HTM_ATTR_SUBSCRIPT, open);
}

int32_t codeTag(HtmContext* cx, uint8_t open) {
  changeFontStack(cx, static_cast<uint8_t>(PreFont | open));
  return 1;
}

int32_t keyboardTag(HtmContext* cx, uint8_t open) {
  codeTag(cx, open);
  return boldTag(cx, open);
}

// One size level up or down from the top entry; the arithmetic is on the
// byte, so small at level 0 pushes a copy of the top level (code 0xFF).
int32_t bigTag(HtmContext* cx, uint8_t open) {
  const FontState& f = cx->fonts;
  changeSizeStack(cx, open ? static_cast<uint8_t>((f.sizeStack[f.sizeDepth] + 1) | 0x80) : 0);
  return 1;
}

int32_t smallTag(HtmContext* cx, uint8_t open) {
  const FontState& f = cx->fonts;
  changeSizeStack(cx, open ? static_cast<uint8_t>((f.sizeStack[f.sizeDepth] - 1) | 0x80) : 0);
  return 1;
}
