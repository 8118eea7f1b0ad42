// Text runs and white space.
//
// A run is a stretch of input bytes that goes out unchanged as one TK_TEXT.
// The step below takes as many bytes into the pending run as it can in one
// loop (printable bytes, double-byte characters, the one space allowed after
// a word) and returns to the fill loop at the first byte with a meaning of its
// own: a tag, an entity reference or a break byte.  It never passes the byte
// after the refill mark, so the fill loop refills at exactly the byte where a
// byte-at-a-time scanner would.
#include "scan/text.h"

#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "input/bytes.h"
#if HTM_WIDE_BLOCKS
#include <immintrin.h>
#endif

#include "core/context.h"
#include "input/entities.h"
#include "scan/dispatch.h"

// A run's fixed copy reads up to kRunCopy - 1 bytes past the window's last
// byte: they are the guard and the fields after it, inside the record.
static_assert(offsetof(HtmContext, window) + offsetof(InputWindow, inputBuffer) + kWindowSize +
                      kRunCopy <=
                  sizeof(HtmContext),
              "a run's fixed copy must not read past the context");

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kCR = 13;
constexpr uint8_t kLF = 10;
constexpr uint8_t kTabByte = 9;

bool preformatted(const ScanState& s) {
  return (s.plaintextMode | s.listingMode | s.preMode) != 0;  // one test, no branches
}

// Past the byte at p: two bytes for a double-byte character, but never past
// the end of the input.
uint8_t* stepOver(const HtmContext* cx, uint8_t* p) {
  if (cx->fillClasses.cls[*p] == kLead) return p + 2 <= cx->window.inputEnd ? p + 2 : p + 1;
  return p + 1;
}

// A '<' or '&' that does not start a tag or a reference is printable.
bool startsTag(const HtmContext* cx) {
  return cx->scan.plaintextMode == 0 && cx->call.twoByte == 0;
}

bool startsEntity(const HtmContext* cx, const uint8_t* p) {
  return p[1] > 0x20 && cx->scan.plaintextMode == 0 && cx->scan.suppressText == 0;
}

// writePendingRun, inline for the text step, which calls it before every tag,
// reference and break byte.
[[gnu::always_inline]] inline int32_t flushRun(HtmContext* cx) {
  InputWindow& w = cx->window;
  if (w.runStart != w.readPtr && cx->scan.suppressText == 0) {
    noteText(cx->writer);
    const int32_t len = static_cast<int32_t>(w.readPtr - w.runStart);
    // Hidden text writes nothing, so it always fits: ending the call for it
    // would make calls that write nothing.
    if (cx->emitEnabled != 0) {
      if (len >= cx->out.outEnd - cx->out.outPtr) return 0;
      putRunHere(cx->out, w.runStart, static_cast<uint32_t>(len));  // writeTextRun, inline
    }
  }
  w.runStart = w.readPtr;
  return 1;
}

// writeWesternText, inline for the text step: soft spaces and decoded
// references in a document without a character set of its own need no
// switch around them.
[[gnu::always_inline]] inline void writeWestern(HtmContext* cx, const uint8_t* bytes, int32_t n) {
  if (cx->docCharset != 0 && cx->docCharset != HTM_CHARSET_WESTERN) {
    writeWesternText(cx, bytes, n);
  } else if (cx->emitEnabled != 0 && n > 0) {
    putText(cx->out, bytes, static_cast<uint32_t>(n));
  }
}

// The end of a stretch of double-byte text, a character at a time but four
// at once while the fourth one's lead byte lies before limit, and never past
// the end of the input.
[[gnu::always_inline]] inline uint8_t* leadStretchEnd(const uint8_t* cls, uint8_t* p,
                                                      const uint8_t* limit, const uint8_t* end) {
  while (limit - p > 8 && ((cls[p[2]] == kLead) & (cls[p[4]] == kLead) & (cls[p[6]] == kLead) &
                           (cls[p[8]] == kLead)))
    p += 8;
  do {
    p = p + 2 <= end ? p + 2 : p + 1;
  } while (p < limit && cls[*p] == kLead);
  return p;
}

#if defined(__SSE2__)
// Of the sixteen bytes at q, the odd places (bits 1, 3, ... 15) whose byte
// lies in neither lead-byte range [low, low + span]: there the run of
// double-byte characters from q - 1 ends.
[[gnu::always_inline]] inline uint32_t oddPlacesWithoutLead(const uint8_t* q, __m128i low0,
                                                            __m128i span0, __m128i low1,
                                                            __m128i span1) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
  const __m128i d0 = _mm_sub_epi8(x, low0);
  const __m128i d1 = _mm_sub_epi8(x, low1);
  const __m128i in = _mm_or_si128(_mm_cmpeq_epi8(_mm_min_epu8(d0, span0), d0),
                                  _mm_cmpeq_epi8(_mm_min_epu8(d1, span1), d1));
  return ~static_cast<uint32_t>(_mm_movemask_epi8(in)) & 0xAAAAu;
}
#endif

#if HTM_WIDE_BLOCKS
// skipLeadStretch with AVX2: the lead bytes of sixteen characters (the odd
// places of the thirty-two bytes from p + 1) at once, then of eight.
[[gnu::target("avx2")]] uint8_t* skipLeadWide(const ByteClasses& t, uint8_t* p,
                                              const uint8_t* limit, const uint8_t* end) {
  const __m128i low0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.leadLow[0]));
  const __m128i span0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.leadSpan[0]));
  const __m128i low1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.leadLow[1]));
  const __m128i span1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(t.leadSpan[1]));
  const __m256i wideLow0 = _mm256_broadcastsi128_si256(low0);
  const __m256i wideSpan0 = _mm256_broadcastsi128_si256(span0);
  const __m256i wideLow1 = _mm256_broadcastsi128_si256(low1);
  const __m256i wideSpan1 = _mm256_broadcastsi128_si256(span1);
  while (limit - p > 32) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 1));
    const __m256i d0 = _mm256_sub_epi8(x, wideLow0);
    const __m256i d1 = _mm256_sub_epi8(x, wideLow1);
    const __m256i in = _mm256_or_si256(_mm256_cmpeq_epi8(_mm256_min_epu8(d0, wideSpan0), d0),
                                       _mm256_cmpeq_epi8(_mm256_min_epu8(d1, wideSpan1), d1));
    const uint32_t other = ~static_cast<uint32_t>(_mm256_movemask_epi8(in)) & 0xAAAAAAAAu;
    if (other != 0) return p + __builtin_ctz(other) + 1;
    p += 32;
  }
  if (limit - p > 16) {
    const uint32_t other = oddPlacesWithoutLead(p + 1, low0, span0, low1, span1);
    if (other != 0) return p + __builtin_ctz(other) + 1;
    p += 16;
  }
  return leadStretchEnd(t.cls, p, limit, end);
}
#endif

// From a lead byte at p: past every double-byte character up to limit.
// Sixteen (with AVX2), eight or four characters are looked at a time while
// the last one's lead byte lies before limit; the loop after them steps one
// character at a time as the plain rule does, and never past the end of the
// input.
[[gnu::always_inline]] inline uint8_t* skipLeadStretch(const ByteClasses& t, uint8_t* p,
                                                       const uint8_t* limit, const uint8_t* end) {
#if HTM_WIDE_BLOCKS
  if (t.wideBlocks != 0 && t.leadRanges != 0) return skipLeadWide(t, p, limit, end);
#endif
#if defined(__SSE2__)
  // Where the lead bytes form at most two ranges, the lead bytes of the next
  // eight characters (at p + 2 to p + 16, the odd places of the sixteen
  // bytes from p + 1) are tested at once while the eighth lies before limit.
  if (t.leadRanges != 0) {
    const auto row = [](const uint8_t* r) {
      return _mm_loadu_si128(reinterpret_cast<const __m128i*>(r));
    };
    const __m128i low0 = row(t.leadLow[0]);
    const __m128i span0 = row(t.leadSpan[0]);
    const __m128i low1 = row(t.leadLow[1]);
    const __m128i span1 = row(t.leadSpan[1]);
    while (limit - p > 16) {
      const uint32_t other = oddPlacesWithoutLead(p + 1, low0, span0, low1, span1);
      if (other != 0) return p + __builtin_ctz(other) + 1;
      p += 16;
    }
  }
#endif
  return leadStretchEnd(t.cls, p, limit, end);
}

// Has the line gone on through the tags since the last text?  Text, character
// formatting and links keep it going; a break, a cell, a tab or a change of
// paragraph layout ends it, and the next word starts the line afresh.
bool lineGoesOn(const HtmContext* cx) {
  switch (cx->out.lastCode) {
    case TK_TEXT:
    case TK_ATTR:
    case TK_FONT:
    case TK_COLOR:
    case TK_CHARSET:
    case TK_LINK:
    case TK_IMAGE:
      return true;
    default:
      return false;
  }
}

// A line feed outside preformatted text while text is written, where the
// byte before it is in the window: writes the pending run and the soft space
// as breakByte below does, and returns true.  False, with nothing done, when
// the run does not fit.
[[gnu::always_inline]] inline bool takeLineEnd(HtmContext* cx, uint8_t* p, int32_t& spaceAllowed) {
  InputWindow& w = cx->window;
  OutputState& o = cx->out;
  const int32_t len = static_cast<int32_t>(p - w.runStart);
  if (len != 0) {
    if (len >= o.outEnd - o.outPtr) return false;
    noteText(cx->writer);
    putRunHere(o, w.runStart, static_cast<uint32_t>(len));
  }
  if (spaceAllowed == 1 && cx->writer.lineHasText == 1) {
    const uint8_t before = p[-1];
    if (before != kCR && before != kLF && (before != '>' || lineGoesOn(cx))) {
      static const uint8_t space = ' ';
      if (cx->docCharset == 0 || cx->docCharset == HTM_CHARSET_WESTERN)
        putTextHere(o, &space, 1);  // writeWestern, where text is written and fits
      else
        writeWesternText(cx, &space, 1);
    }
    spaceAllowed = 0;
  }
  w.runStart = p + 1;
  return true;
}

// skipPlainText (kPre false) and skipPreText, below.
template <bool kPre>
uint8_t* skipText(const ByteClasses& t, uint8_t* p, const uint8_t* limit);

// What takeRun stopped for when no byte needs a step of its own: the limit,
// or a buffer that a line end filled.
constexpr uint8_t kRunGoesOn = 0xFF;

// Takes bytes into the pending run up to `limit`.  Returns with readPtr on
// the first byte that needs handling of its own and gives its class, or
// kRunGoesOn at limit.  A line feed between words is taken here too while the
// buffer has room, as the fill loop would take it in a step of its own and
// come straight back; kRunGoesOn when that filled the buffer.
[[gnu::always_inline]] inline uint8_t takeRun(HtmContext* cx, uint8_t* limit) {
  InputWindow& w = cx->window;
  ScanState& s = cx->scan;
  const uint8_t* cls = cx->fillClasses.cls;
  uint8_t* p = w.readPtr;
  int32_t spaceAllowed = s.spaceAllowed;
  const bool pre = preformatted(s);
  // The stopping byte's class, tested most frequent first: a chain of
  // compares predicts better than one jump through a table.
  uint8_t stop;
  for (;;) {
    if (p >= limit) {
      stop = kRunGoesOn;
      break;
    }
    if (cls[*p] == kPrintable) {
      spaceAllowed = 1;
      uint8_t* q = p + 1;
      if (!pre) {
        q = skipText<false>(cx->fillClasses, q, limit);
        if (q[-1] == ' ') spaceAllowed = 0;
      } else {
        // After a printable byte every space is taken too.
        q = skipPreText(cx->fillClasses, q, limit);
      }
      p = q;
      if (p >= limit) {
        stop = kRunGoesOn;
        break;
      }
    }
    stop = cls[*p];
    if (stop == kTagOpen) {
      if (startsTag(cx)) break;
      spaceAllowed = 1;
      ++p;
      continue;
    }
    if (stop == kControl) {
      // A line feed would only write the run and a soft space in a step
      // of its own, unless it is kept (preformatted text) or text is not
      // written; byteBefore would read the look-behind at the window start.
      if (*p == kLF && !pre && s.suppressText == 0 && cx->emitEnabled != 0 && p > w.inputBuffer &&
          p <= w.inputBuffer + kWindowSize && takeLineEnd(cx, p, spaceAllowed)) {
        ++p;
        stop = kRunGoesOn;
        if (cx->out.outPtr < cx->out.outEnd) continue;
      }
      break;
    }
    if (stop == kLead) {
      // Double-byte text comes in long stretches of lead and trail bytes.
      spaceAllowed = 1;
      p = skipLeadStretch(cx->fillClasses, p, limit, w.inputEnd);
      continue;
    }
    if (stop == kSpace) {
      if (spaceAllowed == 1 && (p != w.runStart || cx->writer.lineHasText == 1 || s.preMode != 0)) {
        if (!pre) spaceAllowed = 0;
        ++p;
        continue;
      }
      break;
    }
    if (stop == kAmpersand) {
      if (startsEntity(cx, p)) break;
      spaceAllowed = 1;
      ++p;
      continue;
    }
    // The skip stops at every byte from the first lead byte up; one that
    // leads no character (a half-width katakana) is plain text.
    if (stop == kPrintable) continue;
    break;
  }
  s.spaceAllowed = spaceAllowed;
  w.readPtr = p;
  return stop;
}

// Lets the escape sequences of ISO-2022 text switch the two-byte flag.
void followEscape(HtmContext* cx) {
  InputWindow& w = cx->window;
  const uint8_t* p = w.readPtr;
  if (p[1] == '$' && (p[2] == 'B' || p[2] == 'D' || p[2] == '@' || (p[2] == '(' && p[3] == 'B'))) {
    cx->call.twoByte = 1;
  } else if (p[1] == '(' && (p[2] == 'B' || p[2] == 'J')) {
    cx->call.twoByte = 0;
    // The closing escape goes out even while text is suppressed or hidden,
    // so the host's decoder never stays in two-byte mode.
    if (w.inputEnd - w.readPtr >= 3) {
      emitText(cx, w.readPtr, 3);
      w.readPtr += 2;
    }
  }
}

// A byte up to 0x20 that is not taken into a run.
int32_t breakByte(HtmContext* cx) {
  InputWindow& w = cx->window;
  ScanState& s = cx->scan;
  if (!flushRun(cx)) return 0;
  const uint8_t c = *w.readPtr;
  const bool pre = preformatted(s);
  if ((c == kCR || c == kLF) && pre) {
    paraBreak(cx, 0);
    cx->writer.lineHasText = 0;
  } else if (c == kTabByte && pre) {
    emitByte(cx, TK_TAB, 0);
  } else if ((c == kCR || c == kLF || c == kTabByte) && s.spaceAllowed == 1 &&
             cx->writer.lineHasText == 1) {
    // Suppressed text (a style sheet) gives no soft spaces either.  A line
    // end just after a tag separates words unless the tag ended the line:
    // "<em>pattern</em>" at a line's end and "is" on the next are two words.
    const int32_t before = byteBefore(cx, w.readPtr);
    if (s.suppressText == 0 && before != -1 && before != kCR && before != kLF &&
        (before != '>' || lineGoesOn(cx))) {
      static const uint8_t space = ' ';
      writeWestern(cx, &space, 1);
    }
    s.spaceAllowed = 0;
  }
  if (c == kEsc) followEscape(cx);
  if (c == kCR) cx->call.twoByte = 0;
  if (*w.readPtr == kCR && w.readPtr + 1 < w.inputEnd && w.readPtr[1] == kLF) ++w.readPtr;
  // The escape goes out with the two-byte text; other control bytes inside
  // it are dropped as anywhere else.
  if (cx->call.twoByte != 0 && (c == kEsc || c >= 0x20)) {
    w.runStart = w.readPtr;
    w.readPtr = stepOver(cx, w.readPtr);
  } else {
    w.readPtr = stepOver(cx, w.readPtr);
    // The spaces after a dropped space are dropped too, each ending an empty
    // run: they go at once, up to the byte after the refill mark and while
    // the buffer has room, where the fill loop would stop between them.
    if (c == ' ' && cx->out.outPtr < cx->out.outEnd) {
      const uint8_t* limit = w.refillMark < w.inputEnd ? w.refillMark + 1 : w.inputEnd;
      uint8_t* q = w.readPtr;
      while (q < limit && *q == ' ') ++q;
      w.readPtr = q;
    }
    w.runStart = w.readPtr;
  }
  return 1;
}

int32_t tagStart(HtmContext* cx) {
  InputWindow& w = cx->window;
  if (!flushRun(cx)) return 0;
  const KnownTag* known = cx->scan.listingMode == 0 ? knownTagAt(w.readPtr) : nullptr;
  if ((known != nullptr ? dispatchKnownTag(cx, *known) : dispatchTag(cx)) == kTagIsText) {
    w.runStart = w.readPtr;
    ++w.readPtr;
  } else {
    if (w.readPtr < w.inputEnd) ++w.readPtr;  // a tag that ended with the input took it all
    w.runStart = w.readPtr;
  }
  return 1;
}

int32_t entityReference(HtmContext* cx) {
  InputWindow& w = cx->window;
  uint8_t* amp = w.readPtr;
  uint8_t decoded[9];
  const int32_t n = decodeEntity(cx, decoded);
  if (n == 0) {
    cx->scan.spaceAllowed = 1;  // the '&' is an ordinary byte of the run
    w.readPtr = amp + 1;
    return 1;
  }
  uint8_t* last = w.readPtr;
  w.readPtr = amp;
  if (!flushRun(cx)) return 0;  // decoded again by the next call
  // entityCharFilter passes every byte from 32 up without a call.
  if (decoded[0] >= 32 || entityCharFilter(cx, decoded)) {
    writeWestern(cx, decoded, n);
    // Decoded text is text like any run: it ends the hard breaks before it.
    noteText(cx->writer);
    cx->scan.spaceAllowed = 1;
  }
  w.readPtr = last + 1;
  w.runStart = w.readPtr;
  return 1;
}

}  // namespace

#if defined(__SSE2__)
namespace {

// The bytes of a block of sixteen that end plain text whatever comes before
// them (control bytes, '<', '&' and, with kLeads, bytes from firstLead up),
// and its spaces, as bit masks.
template <bool kLeads>
[[gnu::always_inline]] inline void blockStops(const uint8_t* p, __m128i firstLead,
                                              uint32_t& special, uint32_t& spaces) {
  const __m128i lastControl = _mm_set1_epi8(0x1F);
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i m = _mm_cmpeq_epi8(_mm_max_epu8(x, lastControl), lastControl);
  m = _mm_or_si128(m, _mm_cmpeq_epi8(x, _mm_set1_epi8('<')));
  m = _mm_or_si128(m, _mm_cmpeq_epi8(x, _mm_set1_epi8('&')));
  if (kLeads) m = _mm_or_si128(m, _mm_cmpeq_epi8(_mm_max_epu8(x, firstLead), x));
  special = static_cast<uint32_t>(_mm_movemask_epi8(m));
  spaces = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8(' '))));
}

// The stops among 32 or 16 bytes: every special byte, and outside
// preformatted text (kPre false) a space whose bit before it (or afterSpace,
// for the first) is a space.
template <bool kPre>
[[gnu::always_inline]] inline uint32_t textStops(uint32_t special, uint32_t spaces,
                                                 uint32_t afterSpace) {
  if (kPre) return special;
  return special | (spaces & ((spaces << 1) | afterSpace));
}

// skipPlainText's and skipPreText's blocks: thirty-two bytes a time, then
// sixteen.
template <bool kLeads, bool kPre>
[[gnu::always_inline]] inline uint8_t* skipTextBlocks(uint8_t* p, const uint8_t* limit,
                                                      __m128i firstLead, uint32_t& afterSpace,
                                                      bool& stopped) {
  uint32_t special, spaces, special2, spaces2;
  while (limit - p >= 32) {
    blockStops<kLeads>(p, firstLead, special, spaces);
    blockStops<kLeads>(p + 16, firstLead, special2, spaces2);
    special |= special2 << 16;
    spaces |= spaces2 << 16;
    const uint32_t stop = textStops<kPre>(special, spaces, afterSpace);
    if (stop != 0) {
      stopped = true;
      return p + __builtin_ctz(stop);
    }
    afterSpace = spaces >> 31;
    p += 32;
  }
  if (limit - p >= 16) {
    blockStops<kLeads>(p, firstLead, special, spaces);
    const uint32_t stop = textStops<kPre>(special, spaces, afterSpace);
    if (stop != 0) {
      stopped = true;
      return p + __builtin_ctz(stop);
    }
    afterSpace = (spaces >> 15) & 1;
    p += 16;
  }
  return p;
}

}  // namespace
#endif

namespace {

// The byte rule for the bytes the blocks did not take: printable bytes, and
// spaces (outside preformatted text only single ones).
template <bool kPre>
uint8_t* skipTextBytes(const ByteClasses& t, uint8_t* p, const uint8_t* limit,
                       uint32_t afterSpace) {
  for (; p < limit; ++p) {
    const uint8_t c = t.cls[*p];
    if (c == kPrintable) {
      afterSpace = 0;
    } else if (c == kSpace && (kPre || afterSpace == 0)) {
      afterSpace = 1;
    } else {
      break;
    }
  }
  return p;
}

#if HTM_WIDE_BLOCKS
// The skips with AVX2, thirty-two bytes a step.  The control bytes and those
// from firstLead up are one range once 0x20 is taken off every byte.
template <bool kPre>
[[gnu::target("avx2")]] uint8_t* skipTextWide(const ByteClasses& t, uint8_t* p,
                                              const uint8_t* limit) {
  const __m256i space = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.wideRows[0]));
  const __m256i lessThan = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.wideRows[1]));
  const __m256i ampersand = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.wideRows[2]));
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.wideRows[3]));
  uint32_t afterSpace = 0;
  while (limit - p >= 32) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i z = _mm256_sub_epi8(x, space);
    __m256i m = _mm256_cmpeq_epi8(_mm256_max_epu8(z, low), z);
    m = _mm256_or_si256(m, _mm256_cmpeq_epi8(x, lessThan));
    m = _mm256_or_si256(m, _mm256_cmpeq_epi8(x, ampersand));
    const uint32_t special = static_cast<uint32_t>(_mm256_movemask_epi8(m));
    uint32_t spaces = 0;
    if (!kPre) spaces = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, space)));
    const uint32_t stop = textStops<kPre>(special, spaces, afterSpace);
    if (stop != 0) return p + __builtin_ctz(stop);
    afterSpace = spaces >> 31;
    p += 32;
  }
  return skipTextBytes<kPre>(t, p, limit, afterSpace);
}
#endif

template <bool kPre>
[[gnu::always_inline]] inline uint8_t* skipText(const ByteClasses& t, uint8_t* p,
                                                const uint8_t* limit) {
  uint32_t afterSpace = 0;  // 1 when the byte before p is a space that was taken
#if HTM_WIDE_BLOCKS
  if (t.wideBlocks != 0) return skipTextWide<kPre>(t, p, limit);
#endif
#if defined(__SSE2__)
  bool stopped = false;
  if (t.firstLead < 256) {
    const __m128i firstLead = _mm_set1_epi8(static_cast<char>(t.firstLead));
    p = skipTextBlocks<true, kPre>(p, limit, firstLead, afterSpace, stopped);
  } else {
    p = skipTextBlocks<false, kPre>(p, limit, _mm_setzero_si128(), afterSpace, stopped);
  }
  if (stopped) return p;
#endif
  return skipTextBytes<kPre>(t, p, limit, afterSpace);
}

}  // namespace

// Takes plain text from p on, where the byte before p was a printable byte
// just taken: printable bytes, and single spaces that each follow one.  Stops
// at the first byte that needs a decision of its own (a control byte, '<',
// '&', a possible lead byte, a space after a space) or at limit.  Outside
// preformatted text this is exactly what takeRun takes byte by byte; thirty-
// two bytes are looked at a time where the machine allows.
uint8_t* skipPlainText(const ByteClasses& t, uint8_t* p, const uint8_t* limit) {
  return skipText<false>(t, p, limit);
}

// The same for preformatted text, where every space after a printable byte
// is taken.
[[gnu::noinline]] uint8_t* skipPreText(const ByteClasses& t, uint8_t* p, const uint8_t* limit) {
  return skipText<true>(t, p, limit);
}

uint8_t* skipDoubleByte(const ByteClasses& t, uint8_t* p, const uint8_t* limit,
                        const uint8_t* end) {
  return skipLeadStretch(t, p, limit, end);
}

int32_t writePendingRun(HtmContext* cx) {
  return flushRun(cx);
}

int32_t scanSteps(HtmContext* cx) {
  InputWindow& w = cx->window;
  const OutputState& o = cx->out;
  // The byte after the refill mark, or the input's end where that comes
  // first: readPtr at or past it ends the steps.  A handler may refill, so it
  // is worked out again after each.
  const auto stepLimit = [&w] { return w.refillMark < w.inputEnd ? w.refillMark + 1 : w.inputEnd; };
  uint8_t* limit = stepLimit();
  for (;;) {
    int32_t fitted;
    switch (takeRun(cx, limit)) {
      case kRunGoesOn:
        return 1;
      case kTagOpen:
        fitted = tagStart(cx);
        break;
      case kAmpersand:
        fitted = entityReference(cx);
        break;
      default:
        fitted = breakByte(cx);
        break;
    }
    if (!fitted) return 0;
    if (cx->call.endNow) return 1;
    limit = stepLimit();
    if (o.outPtr >= o.outEnd || w.readPtr >= limit) return 1;
  }
}
