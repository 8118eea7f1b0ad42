// Text runs and white space.
//
// A run is a stretch of input bytes that goes out unchanged as one TK_TEXT.
// The step below takes as many bytes into the pending run as it can in one
// loop (printable bytes, double-byte characters, the one space allowed after
// a word) and returns to the fill loop at the first byte with a meaning of its
// own: a tag, an entity reference or a break byte.  It never passes the byte
// after the refill mark, so the fill loop refills at exactly the byte where a
// byte-at-a-time scanner would.
//
// The commonest of those bytes are handled inside the loop, writing what
// their own steps would write: a line feed between words (takeLineEnd), a
// named reference (takeReference) and a dropped space (dropSpaces); each
// hands the byte to its step when it cannot (a run that does not fit, a set
// of its own, two-byte text).  In the AVX2 form the plain-text skip takes
// line ends between words and references itself, inside the block of
// thirty-two bytes it looked at (skipTextWideTaking).  The steps are
// compiled twice, for the baseline and (kWide) for AVX2, chosen once per
// call by wideBlocks.
#include "scan/text.h"

#include <cstddef>
#include <cstring>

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
#include "scan/text_skips.h"

// The skips are the text step's own.
using namespace textskip;  // NOLINT(google-build-using-namespace)

namespace {

// The fixed copy of a short run in the text step's AVX2 form, in four
// 32-byte moves.
constexpr uint32_t kWideRunCopy = 128;

}  // namespace

// A run's fixed copy reads up to kWideRunCopy - 1 bytes past the window's
// last byte: they are the guard and the fields after it, inside the record.
static_assert(kWideRunCopy >= kRunCopy, "the wide copy is the longer one");
static_assert(offsetof(HtmContext, window) + offsetof(InputWindow, inputBuffer) + kWindowSize +
                      kWideRunCopy <=
                  sizeof(HtmContext),
              "a run's fixed copy must not read past the context");

namespace {

#if HTM_WIDE_BLOCKS
// Copies kMoves * 32 bytes.
template <int kMoves>
[[gnu::target("avx2")]] inline void copyWide(uint8_t* to, const uint8_t* from) {
  static_assert(kWideRunCopy == 4 * 32, "four moves at most");
  const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
  const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 32));
  const __m256i c = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 64));
  if (kMoves == 4) {
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from + 96));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 96), d);
  }
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), a);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 32), b);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 64), c);
}
#endif

#if defined(__SSE2__)
// Copies kMoves * 16 bytes, for the baseline form.
template <int kMoves>
[[gnu::always_inline]] inline void copySixteens(uint8_t* to, const uint8_t* from) {
  const auto move = [&](int32_t k) {
    _mm_storeu_si128(reinterpret_cast<__m128i*>(to + 16 * k),
                     _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + 16 * k)));
  };
  move(0);
  move(1);
  move(2);
  move(3);
  if (kMoves == 8) {
    move(4);
    move(5);
    move(6);
    move(7);
  }
}
#endif

// putRunHere for a run shorter than the room before outEnd, with a longer
// fixed copy: a run shorter than kWideRunCopy goes as one copy of 96 or 128
// bytes in the AVX2 form (kWide), of 64 or 128 in the baseline one, which
// the reserve after outEnd always holds.
// Runs of prose are mostly shorter than a line: the copy of 96 bytes takes
// nearly all of them, so its test nearly always goes the same way.
static_assert(HTM_FILL_RESERVE >= 9 + kWideRunCopy, "the reserve holds a run's fixed copy");
template <bool kWide>
[[gnu::always_inline]] inline void putRun(OutputState& o, const uint8_t* bytes, uint32_t n) {
#if defined(__SSE2__)
  if (n < kWideRunCopy) {
    uint8_t* to = frameTextHere(o, n);
#if HTM_WIDE_BLOCKS
    if constexpr (kWide) {
      if (n < 96)
        copyWide<3>(to, bytes);
      else
        copyWide<4>(to, bytes);
      return;
    }
#endif
    // The baseline form's copy is of 64 bytes or of 128: putRunHere copies
    // up to 64 bytes so and calls memcpy past that, and many runs of prose
    // are longer.
    if (n < 64)
      copySixteens<4>(to, bytes);
    else
      copySixteens<8>(to, bytes);
    return;
  }
#endif
  putRunHere(o, bytes, n);
}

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
// pre: preformatted(cx->scan), which plain text (plaintextMode) is part of.
bool startsTag(const HtmContext* cx, bool pre) {
  return (!pre || cx->scan.plaintextMode == 0) && cx->call.twoByte == 0;
}

bool startsEntity(const HtmContext* cx, const uint8_t* p) {
  return p[1] > 0x20 && cx->scan.plaintextMode == 0 && cx->scan.suppressText == 0;
}

// writePendingRun, inline for the text step, which calls it before every tag,
// reference and break byte.
template <bool kWide = false>
[[gnu::always_inline]] inline int32_t flushRun(HtmContext* cx) {
  InputWindow& w = cx->window;
  if (w.runStart != w.readPtr && cx->scan.suppressText == 0) {
    noteText(cx->writer);
    const int32_t len = static_cast<int32_t>(w.readPtr - w.runStart);
    // Hidden text writes nothing, so it always fits: ending the call for it
    // would make calls that write nothing.
    if (cx->emitEnabled != 0) {
      if (len >= cx->out.outEnd - cx->out.outPtr) return 0;
      putRun<kWide>(cx->out, w.runStart, static_cast<uint32_t>(len));  // writeTextRun, inline
    }
  }
  w.runStart = w.readPtr;
  return 1;
}

// Whether the document has no character set of its own (none declared, or
// the Western one): both compares and one branch.
[[gnu::always_inline]] inline bool westernDocument(const HtmContext* cx) {
  return (cx->docCharset == 0) | (cx->docCharset == HTM_CHARSET_WESTERN);
}

// writeWesternText, inline for the text step: soft spaces and decoded
// references in a document without a character set of its own need no
// switch around them.
[[gnu::always_inline]] inline void writeWestern(HtmContext* cx, const uint8_t* bytes, int32_t n) {
  if (!westernDocument(cx)) {
    writeWesternText(cx, bytes, n);
  } else if (cx->emitEnabled != 0 && n > 0) {
    putText(cx->out, bytes, static_cast<uint32_t>(n));
  }
}

// Whether p lies in the window's bytes past the first, where the byte before
// it is p[-1] (byteBefore's first case): p may lie in another buffer while a
// tag is read.  One unsigned compare.
[[gnu::always_inline]] inline bool inWindowAfterStart(const InputWindow& w, const uint8_t* p) {
  return static_cast<size_t>(p - (w.inputBuffer + 1)) < static_cast<size_t>(kWindowSize);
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
// putWesternSpaceHere, out of line: the text step's form for Western text
// keeps its registers.
[[gnu::noinline]] void putWesternSpace(OutputState& o, uint32_t docCharset) {
  putWesternSpaceHere(o, docCharset);
}

// A soft space's token (TK_TEXT, its length, 1, ' ') as one 16-byte move,
// for a caller that knows 16 bytes from outPtr end before outLimit: the six
// bytes after the token are overwritten by the next one or lie past the
// fill's end.
alignas(16) constexpr uint8_t kSoftSpaceToken[16] = {TK_TEXT, 10, 0, 0, 0, 1, 0, 0, 0, ' '};
[[gnu::always_inline]] inline void putSoftSpace(OutputState& o) {
  uint8_t* const to = o.outPtr;
  std::memcpy(to, kSoftSpaceToken, sizeof kSoftSpaceToken);
  o.lastCode = TK_TEXT;
  o.outPtr = to + 10;
}

// The run leaves outPtr less than 9 bytes past outEnd, and the soft space
// goes after it.
static_assert(HTM_FILL_RESERVE >= 9 + sizeof kSoftSpaceToken, "the reserve holds a soft space");
static_assert(HTM_FILL_RESERVE >= 9 + kWesternSpaceSize, "the reserve holds a space between sets");
// kAfterText: the caller knows that the byte before p, where the run is not
// empty, is one the run took, so no line end (the AVX2 skip's case).
template <bool kWide, bool kAfterText = false>
[[gnu::always_inline]] inline bool takeLineEnd(HtmContext* cx, uint8_t* p, int32_t& spaceAllowed) {
  InputWindow& w = cx->window;
  OutputState& o = cx->out;
  const int32_t len = static_cast<int32_t>(p - w.runStart);
  bool soft = false;
  if (len != 0) {
    if (len >= o.outEnd - o.outPtr) return false;
    noteText(cx->writer);
    putRun<kWide>(o, w.runStart, static_cast<uint32_t>(len));
    // The line has text now, and the token before the line feed is text.
    if (spaceAllowed == 1) {
      soft = kAfterText || (p[-1] != kCR && p[-1] != kLF);
      spaceAllowed = 0;
    }
  } else if (spaceAllowed == 1 && cx->writer.lineHasText == 1) {
    const uint8_t before = p[-1];
    soft = before != kCR && before != kLF && (before != '>' || lineGoesOn(cx));
    spaceAllowed = 0;
  }
  if (soft) {
    if (westernDocument(cx))
      putSoftSpace(o);  // writeWestern, where text is written and fits
    else
      putWesternSpace(o, cx->docCharset);
  }
  w.runStart = p + 1;
  return true;
}

// A reference that decodes to one byte from 32 up without a table (a named
// one, or a number below 256), or a "&#" that is none and stands as a lone
// '&', at p in Western text while text is written:
// writes the pending run and the byte as entityReference does, moves p past
// the reference and returns true.  False, with nothing done, for any other
// reference and when the run does not fit.
template <bool kWide>
[[gnu::always_inline]] inline bool takeReference(HtmContext* cx, uint8_t*& p,
                                                 int32_t& spaceAllowed) {
  InputWindow& w = cx->window;
  OutputState& o = cx->out;
  if (cx->emitEnabled == 0 || !westernDocument(cx)) return false;
  uint8_t byte;
  uint8_t* last;  // the reference's last byte before a ';'
  if (p[1] == '#') {
    int32_t value = 0;
    int32_t significant = 0;
    uint8_t* after = referenceDigits(p + 2, w.inputEnd, value, significant);
    const int32_t decoded = numericByte(value, significant);
    // "&#" with no digit, or one that gives no byte: a lone '&', which
    // decodeEntity writes as a byte of its own, and the text goes on at the '#'.
    if (decoded < 0 && significant <= 1) {
      byte = '&';
      last = p;
    } else {
      if (decoded < 32) return false;
      byte = static_cast<uint8_t>(decoded);
      last = after - 1;
    }
  } else {
    const int32_t row = namedEntityRow(p + 1, w.inputEnd);
    if (row < 0) return false;
    const EntityKey& key = EntityKeys[row];
    byte = p[1] == key.first ? key.lower : key.upper;
    if (byte < 32) return false;
    last = p + key.length;
  }
  const int32_t len = static_cast<int32_t>(p - w.runStart);
  if (len != 0) {
    if (len >= o.outEnd - o.outPtr) return false;
    putRun<kWide>(o, w.runStart, static_cast<uint32_t>(len));
  }
  putTextHere(o, &byte, 1);
  noteText(cx->writer);
  spaceAllowed = 1;
  p = (last + 1 < w.inputEnd && last[1] == ';') ? last + 2 : last + 1;
  w.runStart = p;
  return true;
}

// A space at p that is dropped (one after a space, or before the first word
// of a line) outside two-byte text: writes the pending run and passes the
// spaces after it as breakByte does, and returns true.  False, with nothing
// done, in two-byte text and when the run does not fit.
template <bool kWide>
[[gnu::always_inline]] inline bool dropSpaces(HtmContext* cx, uint8_t*& p, uint8_t* limit) {
  InputWindow& w = cx->window;
  OutputState& o = cx->out;
  if (cx->call.twoByte != 0) return false;
  const int32_t len = static_cast<int32_t>(p - w.runStart);
  if (len != 0 && cx->scan.suppressText == 0) {
    if (cx->emitEnabled != 0) {
      if (len >= o.outEnd - o.outPtr) return false;
      putRun<kWide>(o, w.runStart, static_cast<uint32_t>(len));
    }
    noteText(cx->writer);
  }
  uint8_t* q = p + 1;
  // The fill loop would stop between them once the buffer is full.
  if (o.outPtr < o.outEnd) q = pastSpaces<kWide>(q, limit);
  p = q;
  w.runStart = q;
  return true;
}

// What takeRun stopped for when no byte needs a step of its own: the limit,
// or a buffer that a line end filled.
constexpr uint8_t kRunGoesOn = 0xFF;

#if HTM_WIDE_BLOCKS
// Row k of the AVX2 skip's compares.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i wideRow(const ByteClasses& t,
                                                                   int32_t k) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.wideRows[k]));
}

// skipTextWideHere<false, true> for the text step's AVX2 form, which also
// takes on its way what the step would take in its loop and come straight
// back from: a line feed that a printable byte follows in the same block of
// thirty-two (takeLineEnd), whose other stops it then goes on through, and
// a reference that takeReference takes, after which it goes on from the
// reference's end.  Prose has a line end every line, and most references
// stand between words.  Returns the first byte that it does not take (or
// limit), with spaceAllowed as the text step keeps it there, and sets found
// to kTagOpen where that byte is a '<', to kRunGoesOn where a line end or a
// reference filled the buffer (the byte after it is returned), and leaves it
// 0 for any other byte, which the caller tells by its class.
[[gnu::target("avx2")]] inline uint8_t* skipTextWideTaking(HtmContext* cx, uint8_t* q,
                                                           const uint8_t* limit,
                                                           int32_t& spaceAllowed, uint8_t& found) {
  const ByteClasses& t = cx->fillClasses;
  // Below, a stop is told by its byte: where a line feed, '&' or '<' may be
  // a lead byte of the host's set, the caller takes the text a byte at a
  // time by the bytes' classes.
  if (t.firstLead <= '<') return q;
  // The rows are read for each block, where the compares take them from
  // memory: held in registers, they would be loaded and moved again on
  // every call, which comes after nearly every tag.
  // The byte before q is a printable byte or one taken already, so the
  // bytes from q - 1 tell which spaces follow a space.
  while (limit - q >= 32) {
    uint32_t stop = wideStops<false>(q, bytesBefore(q), wideRow(t, 0), wideRow(t, 1), wideRow(t, 2),
                                     wideRow(t, 3));
    uint8_t* next = q + 32;
    while (stop != 0) {
      const uint32_t k = static_cast<uint32_t>(__builtin_ctz(stop));
      uint8_t* at = q + k;
      const uint8_t c = *at;
      if (c == '<') {  // the commonest stop, which the caller needs not classify
        found = kTagOpen;
        return at;
      }
      if (c == '&') {
        if (!startsEntity(cx, at)) return at;
        uint8_t* after = at;
        if (!takeReference<true>(cx, after, spaceAllowed)) return at;
        if (cx->out.outPtr >= cx->out.outEnd) {
          found = kRunGoesOn;
          return after;
        }
        // The bytes from the reference's end are looked at afresh.
        next = after;
        break;
      }
      // As the text step takes a line feed in its loop, where a printable
      // byte follows inside the block (a stop of none).
      if (c != kLF || k == 31 || t.cls[at[1]] != kPrintable || cx->scan.suppressText != 0 ||
          cx->emitEnabled == 0 || at > cx->window.inputBuffer + kWindowSize)
        return at;
      int32_t allowed = at[-1] == ' ' ? 0 : 1;
      // The bytes before `at` are the printable byte before the skip, bytes
      // it took, line feeds that a printable byte follows, or references.
      if (!takeLineEnd<true, true>(cx, at, allowed)) return at;
      if (cx->out.outPtr >= cx->out.outEnd) {
        spaceAllowed = allowed;
        found = kRunGoesOn;
        return at + 1;
      }
      spaceAllowed = 1;  // the printable byte after the line feed
      stop &= stop - 1;
    }
    q = next;
  }
  return skipTextBytes<false>(t, q, limit, q[-1] == ' ' ? 1 : 0);
}
#endif

// Takes bytes into the pending run up to `limit`.  Returns with readPtr on
// the first byte that needs handling of its own and gives its class, or
// kRunGoesOn at limit.  A line feed between words is taken here too while the
// buffer has room, as the fill loop would take it in a step of its own and
// come straight back; kRunGoesOn when that filled the buffer.  kWide: in the
// text step's AVX2 form.
template <bool kWide>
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
#if HTM_WIDE_BLOCKS
        if constexpr (kWide) {
          uint8_t found = 0;
          q = skipTextWideTaking(cx, q, limit, spaceAllowed, found);
          if (found != 0) {
            p = q;
            stop = found;
            if (found == kRunGoesOn) break;
            // A '<' before limit, as below.
            if (q[-1] == ' ') spaceAllowed = 0;
            if (startsTag(cx, false)) break;
            spaceAllowed = 1;
            ++p;
            continue;
          }
        } else
#endif
          q = skipText<false>(cx->fillClasses, q, limit);
        if (q[-1] == ' ') spaceAllowed = 0;
      } else {
        // After a printable byte every space is taken too.
#if HTM_WIDE_BLOCKS
        if constexpr (kWide)
          q = skipTextWide<true>(cx->fillClasses, q, limit);
        else
#endif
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
      if (startsTag(cx, pre)) break;
      spaceAllowed = 1;
      ++p;
      continue;
    }
    if (stop == kControl) {
      // A line feed would only write the run and a soft space in a step
      // of its own, unless it is kept (preformatted text) or text is not
      // written; byteBefore would read the look-behind at the window start.
      // inWindowAfterStart in one compare.
      if (*p == kLF && !pre && s.suppressText == 0 && cx->emitEnabled != 0 &&
          inWindowAfterStart(w, p) && takeLineEnd<kWide>(cx, p, spaceAllowed)) {
        ++p;
        stop = kRunGoesOn;
        if (cx->out.outPtr < cx->out.outEnd) continue;
      }
      break;
    }
    if (stop == kLead) {
      // Double-byte text comes in long stretches of lead and trail bytes.
      spaceAllowed = 1;
      p = skipLeadStretch<kWide>(cx->fillClasses, p, limit, w.inputEnd);
      continue;
    }
    if (stop == kSpace) {
      if (spaceAllowed == 1 && (p != w.runStart || cx->writer.lineHasText == 1 || s.preMode != 0)) {
        if (!pre) spaceAllowed = 0;
        ++p;
        continue;
      }
      if (!dropSpaces<kWide>(cx, p, limit)) break;
      stop = kRunGoesOn;
      if (cx->out.outPtr < cx->out.outEnd) continue;
      break;
    }
    if (stop == kAmpersand) {
      if (startsEntity(cx, p)) {
        // The buffer had room before the reference, so its token fits.
        if (!takeReference<kWide>(cx, p, spaceAllowed)) break;
        stop = kRunGoesOn;
        if (cx->out.outPtr < cx->out.outEnd) continue;
        break;
      }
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
template <bool kWide>
int32_t breakByte(HtmContext* cx) {
  InputWindow& w = cx->window;
  ScanState& s = cx->scan;
  if (!flushRun<kWide>(cx)) return 0;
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

template <bool kWide>
int32_t tagStart(HtmContext* cx) {
  InputWindow& w = cx->window;
  if (!flushRun<kWide>(cx)) return 0;
  const KnownTag* known = cx->scan.listingMode == 0 ? knownTagAt(w.readPtr) : nullptr;
  if ((known != nullptr ? dispatchKnownTag<kWide>(cx, *known) : dispatchTag(cx)) == kTagIsText) {
    w.runStart = w.readPtr;
    ++w.readPtr;
  } else {
    if (w.readPtr < w.inputEnd) ++w.readPtr;  // a tag that ended with the input took it all
    w.runStart = w.readPtr;
  }
  return 1;
}

template <bool kWide>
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
  if (!flushRun<kWide>(cx)) return 0;  // decoded again by the next call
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

int32_t writePendingRun(HtmContext* cx) {
  return flushRun(cx);
}

namespace {

// scanSteps, in a baseline form and (kWide) an AVX2 one, where the 32-byte
// skips and copies are inline.
template <bool kWide>
[[gnu::always_inline]] inline int32_t takeSteps(HtmContext* cx) {
  InputWindow& w = cx->window;
  const OutputState& o = cx->out;
  // The byte after the refill mark, or the input's end where that comes
  // first: readPtr at or past it ends the steps.  A handler may refill, so it
  // is worked out again after each.
  const auto stepLimit = [&w] { return w.refillMark < w.inputEnd ? w.refillMark + 1 : w.inputEnd; };
  uint8_t* limit = stepLimit();
  for (;;) {
    int32_t fitted;
    switch (takeRun<kWide>(cx, limit)) {
      case kRunGoesOn:
        return 1;
      case kTagOpen:
        fitted = tagStart<kWide>(cx);
        break;
      case kAmpersand:
        fitted = entityReference<kWide>(cx);
        break;
      default:
        fitted = breakByte<kWide>(cx);
        break;
    }
    if (!fitted) return 0;
    if (cx->call.endNow) return 1;
    limit = stepLimit();
    // takeRun returns at once where readPtr is at or past the limit.
    if (o.outPtr >= o.outEnd) return 1;
  }
}

// The AVX2 form is for 64-bit builds.  With the eight registers of a 32-bit
// build the one flattened routine spills more than its inline loops save,
// and the baseline form, which calls the 32-byte skips, runs there.
#if HTM_WIDE_BLOCKS && defined(__x86_64__)
#define HTM_WIDE_STEPS 1
#else
#define HTM_WIDE_STEPS 0
#endif

#if HTM_WIDE_STEPS
// Flattened: the skips, which have the AVX2 target, can only be inlined into
// a function that has it as well, and the routines between them have not.
[[gnu::target("avx2"), gnu::flatten]] int32_t takeStepsWide(HtmContext* cx) {
  return takeSteps<true>(cx);
}
#endif

}  // namespace

int32_t scanSteps(HtmContext* cx) {
#if HTM_WIDE_STEPS
  if (cx->fillClasses.wideBlocks != 0) return takeStepsWide(cx);
#endif
  return takeSteps<false>(cx);
}
