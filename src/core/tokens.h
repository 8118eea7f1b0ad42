// Framing and writing of output tokens.  Every token is a code byte, a 32-bit
// little-endian length of the whole token, then its operands packed without
// padding.  Writers write in place at outPtr.  A writer called while no host
// buffer is attached (between calls) writes nothing, and no writer ever goes
// past the buffer's published reserve.
#pragma once

#include <htmreader/htmreader.h>

#include <bit>
#include <cstdint>
#include <cstring>

struct HtmContext;

struct OutputState {
  uint8_t* outPtr;    // next write position in the host buffer; null between calls
  uint8_t* outStart;  // start of the host buffer of the current fill
  uint8_t* outEnd;    // start plus size: the fill stops once outPtr reaches it
  uint8_t* outLimit;  // outEnd + HTM_FILL_RESERVE: nothing is ever written past it
  uint8_t lastCode;   // code of the last token written, kept across calls: it tells
                      // a line end after a tag whether that tag ended the line
};

inline void put8(uint8_t*& p, uint32_t v) {
  *p++ = static_cast<uint8_t>(v);
}
// Little-endian whatever the machine; on a little-endian one, one store.
inline void put32(uint8_t*& p, uint32_t v) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &v, 4);
  } else {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
  }
  p += 4;
}

// The framing of beginToken and emitText on the output record itself, inline
// for the text step, which writes a token for every run.
inline uint8_t* beginTokenAt(OutputState& o, uint8_t code, uint32_t length) {
  uint8_t* p = o.outPtr;
  if (p == nullptr) return nullptr;
  if (length > static_cast<uint32_t>(o.outLimit - p)) return nullptr;
  put8(p, code);
  put32(p, length);
  o.lastCode = code;
  return p;
}
// putText for a caller that knows a buffer is attached and the token ends
// before outLimit (a run shorter than the room before outEnd, and a token of
// a few bytes after it, always do).
inline void putTextHere(OutputState& o, const uint8_t* bytes, uint32_t n) {
  uint8_t* p = o.outPtr;
  put8(p, TK_TEXT);
  put32(p, 9 + n);
  put32(p, n);
  // One byte (a soft space, most decoded entities) needs no call.
  if (n == 1)
    *p = *bytes;
  else
    std::memcpy(p, bytes, n);
  o.lastCode = TK_TEXT;
  o.outPtr = p + n;
}
// The frame of a text token of n bytes at outPtr, for a caller that knows it
// fits: moves outPtr past the token and returns where its bytes go.
inline uint8_t* frameTextHere(OutputState& o, uint32_t n) {
  uint8_t* p = o.outPtr;
  put8(p, TK_TEXT);
  put32(p, 9 + n);
  put32(p, n);
  o.lastCode = TK_TEXT;
  o.outPtr = p + n;
  return p;
}
// The copy putRunHere makes of every short run, whatever its length: one
// fixed copy predicts better than a copy of the run's own length.
inline constexpr uint32_t kRunCopy = 64;
// putTextHere for a run whose bytes are followed by at least kRunCopy - 1
// readable bytes (a run in the input window).  A run shorter than kRunCopy
// goes as one fixed copy of kRunCopy bytes where the reserve has room for
// it: the bytes after the run lie past the token's end, where the next token
// overwrites them or the fill ends before them.
inline void putRunHere(OutputState& o, const uint8_t* bytes, uint32_t n) {
  uint8_t* p = o.outPtr;
  put8(p, TK_TEXT);
  put32(p, 9 + n);
  put32(p, n);
  if (n < kRunCopy && static_cast<uint32_t>(o.outLimit - p) >= kRunCopy)
    std::memcpy(p, bytes, kRunCopy);
  else
    std::memcpy(p, bytes, n);
  o.lastCode = TK_TEXT;
  o.outPtr = p + n;
}
// writeWesternText of one space in a document with a set of its own, for a
// caller that knows a buffer is attached and that kWesternSpaceSize bytes
// from outPtr end before outLimit: the space goes out between a TK_CHARSET
// for Western text and one back to the document's set.
inline constexpr uint32_t kWesternSpaceSize = 9 + 10 + 9;
inline void putWesternSpaceHere(OutputState& o, uint32_t docCharset) {
  uint8_t* p = o.outPtr;
  put8(p, TK_CHARSET);
  put32(p, 9);
  put32(p, HTM_CHARSET_WESTERN);
  put8(p, TK_TEXT);
  put32(p, 10);
  put32(p, 1);
  put8(p, ' ');
  put8(p, TK_CHARSET);
  put32(p, 9);
  put32(p, docCharset);
  o.lastCode = TK_CHARSET;
  o.outPtr = p;
}
// A TK_PARA token (left, right and first-line indents, then the alignment
// byte) at outPtr, for a caller that knows kParaSize bytes from outPtr end
// before outLimit.
inline constexpr uint32_t kParaSize = 18;
inline void putParaHere(OutputState& o, uint32_t left, uint32_t right, uint32_t first,
                        uint8_t align) {
  uint8_t* p = o.outPtr;
  put8(p, TK_PARA);
  put32(p, kParaSize);
  put32(p, left);
  put32(p, right);
  put32(p, first);
  put8(p, align);
  o.lastCode = TK_PARA;
  o.outPtr = p;
}
// Tokens of five, six and nine bytes at outPtr (TK_BREAK; TK_TAB; TK_CHARSET,
// TK_ATTR...), for a caller that knows they end before outLimit.
inline constexpr uint32_t kBareSize = 5;
inline constexpr uint32_t kByteSize = 6;
inline constexpr uint32_t kWordSize = 9;
inline void putBareHere(OutputState& o, uint8_t code) {
  uint8_t* p = o.outPtr;
  put8(p, code);
  put32(p, kBareSize);
  o.lastCode = code;
  o.outPtr = p;
}
inline void putByteHere(OutputState& o, uint8_t code, uint8_t v) {
  uint8_t* p = o.outPtr;
  put8(p, code);
  put32(p, kByteSize);
  put8(p, v);
  o.lastCode = code;
  o.outPtr = p;
}
inline void putWordHere(OutputState& o, uint8_t code, uint32_t v) {
  uint8_t* p = o.outPtr;
  put8(p, code);
  put32(p, kWordSize);
  put32(p, v);
  o.lastCode = code;
  o.outPtr = p;
}
// A TK_FONT token (the host's font id, the point size) at outPtr.
inline constexpr uint32_t kFontSize = 13;
inline void putFontHere(OutputState& o, uint32_t fontId, uint32_t pointSize) {
  uint8_t* p = o.outPtr;
  put8(p, TK_FONT);
  put32(p, kFontSize);
  put32(p, fontId);
  put32(p, pointSize);
  o.lastCode = TK_FONT;
  o.outPtr = p;
}
// Is there a buffer, with n bytes of room before outLimit?
inline bool roomFor(const OutputState& o, uint32_t n) {
  return o.outPtr != nullptr && n <= static_cast<uint32_t>(o.outLimit - o.outPtr);
}
// emitFont on the output record, inline for the font stacks.
inline void putFont(OutputState& o, uint32_t fontId, uint32_t pointSize) {
  if (roomFor(o, kFontSize)) putFontHere(o, fontId, pointSize);
}
// The TK_COLOR that sets a text colour (0x00BBGGRR), and the short one that
// ends the colour set before, where they fit.
inline constexpr uint32_t kColourSize = 10;
inline void putColour(OutputState& o, uint32_t colour) {
  if (!roomFor(o, kColourSize)) return;
  uint8_t* p = o.outPtr;
  put8(p, TK_COLOR);
  put32(p, kColourSize);
  put8(p, 0);
  put32(p, colour);
  o.lastCode = TK_COLOR;
  o.outPtr = p;
}
inline void putColourEnd(OutputState& o) {
  if (roomFor(o, kByteSize)) putByteHere(o, TK_COLOR, 2);
}
inline void putText(OutputState& o, const uint8_t* bytes, uint32_t n) {
  if (o.outPtr == nullptr || 9 + n > static_cast<uint32_t>(o.outLimit - o.outPtr)) return;
  putTextHere(o, bytes, n);
}

// Starts a token of `length` bytes: writes code and length and returns where
// the operands go, or null when no buffer is attached or the token would pass
// the reserve.  endToken moves outPtr past the token.
uint8_t* beginToken(HtmContext* cx, uint8_t code, uint32_t length);
void endToken(HtmContext* cx, uint8_t* end);

// Tokens without operands: TK_BREAK, TK_CELL, TK_RULE, TK_PAGEBREAK.
void emitBare(HtmContext* cx, uint8_t code);
// Tokens with one u8 operand: TK_TAB, TK_DOCSTART and the short TK_LINK,
// TK_COLOR and TK_STRUCT forms.
void emitByte(HtmContext* cx, uint8_t code, uint8_t v);
// Tokens with one u32 operand: TK_ATTR, TK_HEADING, TK_CHARSET, TK_DIRECTION.
void emitWord(HtmContext* cx, uint8_t code, uint32_t v);
void emitText(HtmContext* cx, const uint8_t* bytes, uint32_t n);
void emitFont(HtmContext* cx, uint32_t fontId, uint32_t pointSize);
void emitPara(HtmContext* cx);
void emitPage(HtmContext* cx);
