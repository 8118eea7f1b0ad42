/*
 * Writes output tokens for callers that hold the context, either through the inline forms or by a
 * begin, operands, end sequence. When beginToken returns null the whole token is dropped and
 * outPtr stays put.
 */
#include "core/tokens.h"

#include "core/block_writers.h"
#include "core/context.h"

uint8_t* beginToken(HtmContext* cx, uint8_t code, uint32_t length) {
  return beginTokenAt(cx->out, code, length);
}

// Until this store the next token would start over the same bytes, though beginToken has already
// set lastCode.
void endToken(HtmContext* cx, uint8_t* end) {
  cx->out.outPtr = end;
}

void emitBare(HtmContext* cx, uint8_t code) {
  if (uint8_t* p = beginToken(cx, code, 5)) endToken(cx, p);
}

void emitByte(HtmContext* cx, uint8_t code, uint8_t v) {
  if (uint8_t* p = beginToken(cx, code, 6)) {
    put8(p, v);
    endToken(cx, p);
  }
}

void emitWord(HtmContext* cx, uint8_t code, uint32_t v) {
  if (uint8_t* p = beginToken(cx, code, 9)) {
    put32(p, v);
    endToken(cx, p);
  }
}

void emitText(HtmContext* cx, const uint8_t* bytes, uint32_t n) {
  putText(cx->out, bytes, n);
}

void emitFont(HtmContext* cx, uint32_t fontId, uint32_t pointSize) {
  putFont(cx->out, fontId, pointSize);
}

void emitPara(HtmContext* cx) {
  emitParaInline(cx);
}

void emitPage(HtmContext* cx) {
  // Letter paper, 12240 x 15840 twips, with the margins set by htmInitDoc.
  if (uint8_t* p = beginToken(cx, TK_PAGE, 38)) {
    put8(p, 2);
    put32(p, 12240);
    put32(p, 15840);
    // The length 38 is 5 + 1 + 8 + 16 + 8, so pageMargins must hold exactly four entries.
    for (int32_t margin : cx->body.pageMargins) put32(p, static_cast<uint32_t>(margin));
    put32(p, 0xFFFFFFFFu);
    put32(p, 0xFFFFFFFFu);
    endToken(cx, p);
  }
}
