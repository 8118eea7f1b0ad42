#include "core/writers.h"

#include <bit>

#include "core/block_writers.h"
#include "core/context.h"

namespace {

// emitBare and emitWord, inline for the writers that every tag of a kind
// calls.
inline void putBreak(HtmContext* cx) {
  if (uint8_t* p = beginTokenAt(cx->out, TK_BREAK, 5)) cx->out.outPtr = p;
}
inline void putAttr(HtmContext* cx, uint32_t v) {
  if (uint8_t* p = beginTokenAt(cx->out, TK_ATTR, 9)) {
    put32(p, v);
    cx->out.outPtr = p;
  }
}

}  // namespace

void writeTextRun(HtmContext* cx, const uint8_t* bytes, int32_t n) {
  if (cx->emitEnabled != 0 && n > 0) putText(cx->out, bytes, static_cast<uint32_t>(n));
}

void noteTextWritten(HtmContext* cx) {
  noteText(cx->writer);
}

// A soft break ends the current line only if it has text; after two hard
// breaks it adds nothing, so a paragraph end after <br><br> is not doubled.
void paraBreak(HtmContext* cx, int32_t soft) {
  paraBreakInline(cx, soft);
}

void softBreakRare(HtmContext* cx) {
  WriterState& w = cx->writer;
  if (w.addressMode != 0) {
    putBreak(cx);
    return;
  }
  if (w.paraFlags & kTwoHardBreaks) {
    w.paraFlags &= static_cast<uint8_t>(~(kOneHardBreak | kTwoHardBreaks));
  } else {
    putBreak(cx);
    w.paraFlags &= static_cast<uint8_t>(~kOneHardBreak);
  }
  w.lineHasText = 0;
}

// Only the closing tag that matches the push which switched an attribute on
// switches it off; an attribute opened while already on stays on.
void setCharAttr(HtmContext* cx, uint8_t a) {
  setCharAttrInline(cx, a);
}

void openCharAttr(HtmContext* cx, uint8_t b) {
  WriterState& w = cx->writer;
  // A full stack has its top replaced.
  if (w.attrDepth < kAttrStackSize - 1) ++w.attrDepth;
  if (w.charAttrs & b) {
    w.attrStack[w.attrDepth] = b;
    return;
  }
  w.charAttrs |= b;
  w.attrStack[w.attrDepth] = static_cast<uint8_t>(b | 0x80);
  putAttr(cx, b + 0x8000u);
}

void closeCharAttr(HtmContext* cx, uint8_t b) {
  WriterState& w = cx->writer;
  bool switchedOff = false;
  for (int32_t i = w.attrDepth; i >= 0; --i) {
    if ((w.attrStack[i] & 0x7F) != b) continue;
    if (w.attrStack[i] & 0x80) {
      w.charAttrs &= static_cast<uint8_t>(~b);
      switchedOff = true;
    }
    if (i > 0) w.attrDepth = static_cast<uint8_t>(i - 1);
    break;
  }
  // A mis-nested close dropped the entry that switched this attribute on
  // (<b><i>x</b>y</i>): the entry just above the top still says so.
  if (!switchedOff && (w.charAttrs & b) && w.attrDepth < kAttrStackSize - 1 &&
      (w.attrStack[w.attrDepth + 1] & 0x80)) {
    w.charAttrs &= static_cast<uint8_t>(~b);
    switchedOff = true;
  }
  if (switchedOff) putAttr(cx, b);
}

void setCharAttrs(HtmContext* cx, uint8_t s) {
  // Opened from the lowest bit up, closed from the highest down; only the
  // bits that are set are visited.
  uint32_t bits = s & 0x7Fu;
  if (s & kOpen) {
    for (; bits != 0; bits &= bits - 1)
      setCharAttr(cx, static_cast<uint8_t>((bits & (0u - bits)) | kOpen));
  } else {
    while (bits != 0) {
      const uint32_t bit = 1u << (31 - std::countl_zero(bits));
      setCharAttr(cx, static_cast<uint8_t>(bit));
      bits &= ~bit;
    }
  }
}

// A closing tag pops only an entry of its own kind that is on top.
void setAlignment(HtmContext* cx, uint8_t a) {
  setAlignmentInline(cx, a);
}

void changeAlignment(HtmContext* cx, uint8_t a) {
  WriterState& w = cx->writer;
  if (a & kOpen) {
    if (w.alignDepth != kAlignStackSize - 1) ++w.alignDepth;
    w.alignByte = a & 0x03;
    w.alignStack[w.alignDepth] = a;
  } else {
    if (w.alignDepth > 0) --w.alignDepth;
    w.alignByte = w.alignStack[w.alignDepth] & 0x03;
  }
  emitPara(cx);
}

void writeTabStops(HtmContext* cx, int32_t n) {
  writeTabStopsInline(cx, n);
}

int32_t entityCharFilter(HtmContext* cx, const uint8_t* bytes) {
  const uint8_t c = bytes[0];
  if (c >= 32 || c == 13 || c == 10) return 1;
  if (c == 12) emitBare(cx, TK_PAGEBREAK);
  return 0;
}

void writeWesternText(HtmContext* cx, const uint8_t* bytes, int32_t n) {
  const bool switchSet = cx->docCharset != 0 && cx->docCharset != HTM_CHARSET_WESTERN;
  if (switchSet) emitWord(cx, TK_CHARSET, HTM_CHARSET_WESTERN);
  writeTextRun(cx, bytes, n);
  if (switchSet) emitWord(cx, TK_CHARSET, cx->docCharset);
}

int32_t divisorPointSize(const HtmContext* cx) {
  return divisorPointSizeInline(cx);
}
