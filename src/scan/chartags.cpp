#include "scan/chartags.h"

#include "core/block_writers.h"
#include "core/context.h"
#include "format/fonts.h"

namespace {

// openCharAttr and closeCharAttr for the attribute tags, which end with
// them: a jump, with no frame kept around a call.
[[gnu::noinline]] int32_t openRare(HtmContext* cx, uint8_t b) {
  openCharAttr(cx, b);
  return 1;
}
[[gnu::noinline]] int32_t closeRare(HtmContext* cx, uint8_t b) {
  closeCharAttr(cx, b);
  return 1;
}

// setCharAttr with its usual cases inline: the tags of one attribute come by
// the thousand.
[[gnu::always_inline]] inline int32_t attribute(HtmContext* cx, uint8_t bit, uint8_t open) {
  // Each branch with a constant: the inline form folds to the bit's own case.
  if (open != 0) return charAttrStep(cx, static_cast<uint8_t>(bit | kOpen), openRare, closeRare);
  return charAttrStep(cx, bit, openRare, closeRare);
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
