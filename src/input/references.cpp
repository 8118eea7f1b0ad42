// The value is scanned in the window from keepMark on; refills keep it whole
// (refillFromMark), so it is copied once, when its end is known.
#include "input/references.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/context.h"
#include "input/names.h"

namespace {

bool isSlash(uint8_t b) {
  return b == '/' || b == '\\';
}

// The read position of a value scan, kept in locals while the scan runs:
// `p` stands for readPtr, `end` for inputEnd, and both are written back
// and taken again around a refill, which moves the window's bytes.
struct ValueCursor {
  uint8_t* p;
  const uint8_t* end;
};

ValueCursor cursorAt(const InputWindow& w) {
  return {w.readPtr, w.inputEnd};
}

// Makes the cursor point at a byte: true when one is there after refilling
// from the mark, false when the input (or the room for the value) ended.
bool haveValueByte(HtmContext* cx, ValueCursor& c) {
  if (c.p < c.end) [[likely]]
    return true;
  InputWindow& w = cx->window;
  w.readPtr = c.p;
  refillFromMark(cx);
  c = cursorAt(w);
  return c.p < c.end;
}

// Passes over bytes up to 0x20 and '=' before a value; refills as a tag
// reader does.  True when a byte is left.
bool skipLeadIn(HtmContext* cx) {
  InputWindow& w = cx->window;
  for (;;) {
    if (!haveTagBytes(cx, 1)) return false;
    if (*w.readPtr > 0x20 && *w.readPtr != '=') return true;
    ++w.readPtr;
  }
}

bool endsValue(uint8_t b, bool quoted) {
  return b == '>' || (quoted ? b == '"' : b <= 0x20);
}

#if defined(__SSE2__)
// What the sixteen bytes at p hold, one bit a byte: the bytes that end the
// value (its quote, or any byte up to 0x20 in a bare one, and '>'), its
// slashes and backslashes, and the bytes from 0x80 up, among which any lead
// byte lies where this is used.
struct ValueBlock {
  uint32_t ends;
  uint32_t slashes;
  uint32_t high;
};

[[gnu::always_inline]] inline ValueBlock valueBlock(const uint8_t* p, bool quoted) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i end =
      quoted ? _mm_cmpeq_epi8(v, _mm_set1_epi8('"'))
             : _mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(0x20)), _mm_set1_epi8(0x20));
  const __m128i slash =
      _mm_or_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('/')), _mm_cmpeq_epi8(v, _mm_set1_epi8('\\')));
  return {static_cast<uint32_t>(
              _mm_movemask_epi8(_mm_or_si128(end, _mm_cmpeq_epi8(v, _mm_set1_epi8('>'))))),
          static_cast<uint32_t>(_mm_movemask_epi8(slash)),
          static_cast<uint32_t>(_mm_movemask_epi8(v))};
}
#endif

void copyOut(char* text, int32_t capacity, const uint8_t* from, int32_t n) {
  if (n > capacity - 1) n = capacity - 1;
  if (n < 0) n = 0;
  std::memcpy(text, from, static_cast<size_t>(n));
  text[n] = '\0';
}

}  // namespace

uint32_t readReference(HtmContext* cx, char* text, int32_t capacity, int32_t mode,
                       int32_t* filePos) {
  InputWindow& w = cx->window;
  text[0] = '\0';
  bool quoted = false;
  if (skipLeadIn(cx) && *w.readPtr == '"') {
    quoted = true;
    ++w.readPtr;
  }
  w.keepMark = w.readPtr;
  const uint8_t* cls = cx->scanClasses.cls;
  int32_t slashes = 0;
  int32_t third = 0;
  int32_t last = 0;
  bool ended = false;  // the value ended at a byte, not with the input
  // A slash stepped onto from the byte before it.
  const auto countSlash = [&](uint8_t* at) {
    const int32_t offset = static_cast<int32_t>(at - w.keepMark);
    ++slashes;
    if (slashes == 3) third = offset;
    if (slashes >= 3) last = offset;
    if (mode == kImageReference) {
      *at = '/';
      *filePos = offset + 1;
    }
  };
  ValueCursor c = cursorAt(w);
#if defined(__SSE2__)
  // Where no lead byte lies below 0x80, the sixteen bytes from the one in
  // hand are looked at together: up to the first that ends the value or
  // lies from 0x80 up, every slash after the first byte is stepped onto from
  // the byte before it, and the loop goes on from the byte before the stop
  // as it would have reached it.
  const bool highLeads = cx->scanClasses.firstLead >= 0x80;
#endif
  while (haveValueByte(cx, c)) {
#if defined(__SSE2__)
    if (highLeads && c.end - c.p >= 16) {
      const ValueBlock block = valueBlock(c.p, quoted);
      const uint32_t stops = block.ends | block.high;
      const int32_t stop = stops != 0 ? __builtin_ctz(stops) : 16;
      if (stop > 1) {
        for (uint32_t m = block.slashes & ((1u << stop) - 2); m != 0; m &= m - 1)
          countSlash(c.p + __builtin_ctz(m));
        c.p += stop - 1;
      }
    }
#endif
    const uint8_t b = *c.p;
    if (cls[b] == kLead) {
      ++c.p;
      if (haveValueByte(cx, c)) ++c.p;
      continue;
    }
    if (endsValue(b, quoted)) {
      ended = true;
      break;
    }
    ++c.p;
    if (!haveValueByte(cx, c)) break;
    if (isSlash(*c.p)) countSlash(c.p);
  }
  w.readPtr = c.p;
  const uint8_t* value = w.keepMark;
  const int32_t length = static_cast<int32_t>(w.readPtr - value);
  int32_t from = 0;
  if (mode == kImageReference && slashes >= 3 && length >= 5 && tagCompare("http:", value, 5) == 0)
    from = third + 1;
  copyOut(text, capacity, value + from, length - from);
  if (ended && *w.readPtr == '>') --w.readPtr;
  if (mode == kPlainReference) {
    *filePos = last;
    return static_cast<uint32_t>(third);
  }
  if (from != 0) *filePos -= from;
  // A value cut to the buffer keeps its file name position inside the copy.
  const int32_t copied = static_cast<int32_t>(std::strlen(text));
  if (*filePos > copied) *filePos = copied;
  if (*filePos < 0) *filePos = 0;
  return third != 0 ? static_cast<uint32_t>(third) : 1u;
}

int32_t peekAttrValue(HtmContext* cx, char* text, int32_t capacity) {
  InputWindow& w = cx->window;
  w.keepMark = w.readPtr;
  int32_t n = 0;
  bool quoted = false;
  ValueCursor c = cursorAt(w);
  while (haveValueByte(cx, c) && (*c.p <= 0x20 || *c.p == '=')) ++c.p;
  if (haveValueByte(cx, c) && *c.p == '"') {
    quoted = true;
    ++c.p;
  }
  while (haveValueByte(cx, c)) {
#if defined(__SSE2__)
    // Where sixteen bytes fit the copy, they are copied at once, and those
    // before the value's end among them are kept.
    if (c.end - c.p >= 16 && capacity - 1 - n >= 16) {
      const uint32_t ends = valueBlock(c.p, quoted).ends;
      const int32_t kept = ends != 0 ? __builtin_ctz(ends) : 16;
      std::memcpy(text + n, c.p, 16);
      n += kept;
      c.p += kept;
      if (ends != 0) break;
      continue;
    }
#endif
    if (endsValue(*c.p, quoted)) break;
    if (n < capacity - 1) text[n++] = static_cast<char>(*c.p);
    ++c.p;
  }
  text[n] = '\0';
  w.readPtr = w.keepMark;
  return 1;
}
