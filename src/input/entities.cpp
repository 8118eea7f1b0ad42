// Decoding one entity reference.  The decoder does not refill the window: it
// relies on the look-ahead kept in front of the read position, and it never
// reads past inputEnd.
#include "input/entities.h"

#include "core/context.h"

namespace {

int32_t namedReference(HtmContext* cx, uint8_t* amp, uint8_t* out) {
  InputWindow& w = cx->window;
  const int32_t found = namedEntityRow(amp + 1, w.inputEnd);
  if (found < 0) {
    w.readPtr = amp;
    return 0;
  }
  const EntityKey& key = EntityKeys[found];
  out[0] = amp[1] == key.first ? key.lower : key.upper;
  uint8_t* last = amp + key.length;  // the name's last byte
  w.readPtr = (last + 1 < w.inputEnd && last[1] == ';') ? last + 1 : last;
  return 1;
}

// The Western byte of a character beyond U+00FF; 0 when the set lacks it.
uint8_t westernByte(int32_t codePoint) {
  for (const WesternRow& row : WesternTable)
    if (row.codePoint == codePoint) return row.byte;
  return 0;
}

// The reference as written, with its ';': "&#" and the value in decimal.
int32_t referenceText(int32_t value, uint8_t* out) {
  char reversed[6];
  int32_t digits = 0;
  for (int32_t v = value; v != 0; v /= 10) reversed[digits++] = static_cast<char>('0' + v % 10);
  out[0] = '&';
  out[1] = '#';
  for (int32_t i = 0; i < digits; ++i) out[2 + i] = static_cast<uint8_t>(reversed[digits - 1 - i]);
  out[2 + digits] = ';';
  return digits + 3;
}

// Not a reference after all: a lone '&', and the rest reads as text.
int32_t loneAmpersand(HtmContext* cx, uint8_t* amp, uint8_t* out) {
  out[0] = '&';
  cx->window.readPtr = amp;
  return 1;
}

int32_t numericReference(HtmContext* cx, uint8_t* amp, uint8_t* out) {
  InputWindow& w = cx->window;
  uint8_t* p = amp + 2;  // past "&#"
  // No digit at all ("&#x41;"): not a reference, which is the usual failure.
  if (p >= w.inputEnd || static_cast<uint32_t>(*p - '0') >= 10) return loneAmpersand(cx, amp, out);
  int32_t value = 0;
  int32_t significant = 0;
  p = referenceDigits(p, w.inputEnd, value, significant);
  int32_t n = 0;
  if (const int32_t byte = numericByte(value, significant); byte >= 0) {
    out[0] = static_cast<uint8_t>(byte);
    n = 1;
  } else if (significant >= 2 && significant <= 4) {
    // Beyond one byte: its byte in the Western set, or the reference as
    // written, never the value's low byte, which would be another character.
    const uint8_t b = westernByte(value);
    if (b != 0) {
      out[0] = b;
      n = 1;
    } else {
      n = referenceText(value, out);
    }
  } else if (significant == kMaxSignificantDigits) {
    // Beyond one byte: the reference goes out as written, with its ';'.
    n = referenceText(value, out);
  }
  if (n == 0) return loneAmpersand(cx, amp, out);
  uint8_t* last = p - 1;
  w.readPtr = (p < w.inputEnd && *p == ';') ? p : last;
  return n;
}

}  // namespace

int32_t namedEntityRowNearEnd(const uint8_t* name, const uint8_t* end) {
  uint8_t bytes[sizeof(uint64_t)] = {};
  copyNameBytes(name, end, bytes);
  uint64_t have = 0;
  std::memcpy(&have, bytes, sizeof have);
  return entityRowOf(have | 0x2020202020202020u, bytes[0], bytes[1]);
}

int32_t decodeEntity(HtmContext* cx, uint8_t* out) {
  uint8_t* amp = cx->window.readPtr;
  if (amp + 1 < cx->window.inputEnd && amp[1] == '#') return numericReference(cx, amp, out);
  return namedReference(cx, amp, out);
}
