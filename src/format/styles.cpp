// Inline style attributes: display:none, text-align and background-color.
// Property names are compared case-sensitively wherever they start in the
// value; everything else is stepped over byte by byte.
#include "format/styles.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/context.h"
#include "core/host.h"
#include "format/colours.h"
#include "input/tag_bytes.h"
#include "input/values.h"

namespace {

// The longest property name, "background-color".
constexpr int32_t kStyleLookAhead = 16;

bool endsValue(uint8_t b, ValueQuote quote) {
  if (b == '>') return true;
  if (b == '"') return quote != kSingleQuoted;
  if (b == '\'') return quote != kDoubleQuoted;
  return false;
}

bool startsWith(const HtmContext* cx, const char* name, int32_t n) {
  const InputWindow& w = cx->window;
  return w.inputEnd - w.readPtr >= n && std::memcmp(w.readPtr, name, static_cast<size_t>(n)) == 0;
}

void skipSpace(HtmContext* cx) {
  InputWindow& w = cx->window;
  while (haveBytes(cx, 1) && *w.readPtr <= 0x20) ++w.readPtr;
}

// Steps over up to n bytes of a property's value, but never over the byte
// that ends the style value: a short or cut value must not carry the scan
// past the tag's '>'.
void stepWithin(HtmContext* cx, int32_t n, ValueQuote quote) {
  InputWindow& w = cx->window;
  for (int32_t i = 0; i < n && haveBytes(cx, 1) && !endsValue(*w.readPtr, quote); ++i) ++w.readPtr;
}

// After a property name: white space, the colon, white space.
void stepToPropertyValue(HtmContext* cx, int32_t nameLength, ValueQuote quote) {
  cx->window.readPtr += nameLength;
  skipSpace(cx);
  stepWithin(cx, 1, quote);
  skipSpace(cx);
}

void readDisplay(HtmContext* cx, ValueQuote quote) {
  stepToPropertyValue(cx, 7, quote);
  if (haveBytes(cx, 4) && startsWith(cx, "none", 4)) {
    cx->window.readPtr += 4;
    cx->emitEnabled = 0;
  }
}

void readTextAlign(HtmContext* cx, ValueQuote quote) {
  stepToPropertyValue(cx, 10, quote);
  if (!haveBytes(cx, 1)) return;
  int32_t align = -1;
  int32_t length = 0;
  switch (*cx->window.readPtr | 0x20) {
    case 'c':
      align = 2;
      length = 6;  // center
      break;
    case 'j':
      align = 3;
      length = 7;  // justify
      break;
    case 'l':
      align = 0;
      length = 4;  // left
      break;
    case 'r':
      align = 1;
      length = 5;  // right
      break;
    default:
      return;
  }
  cx->style.styleAlign = align;
  stepWithin(cx, length, quote);
}

void readBackgroundColour(HtmContext* cx, ValueQuote quote) {
  stepToPropertyValue(cx, 16, quote);
  uint32_t colour = 0;
  if (!parseColour(cx, &colour)) return;
  ShadingRecord record = {0, 100, colour, 0};
  cx->style.lastShadeId = static_cast<uint32_t>(
      notifyHost(cx, HTM_EVENT_SHADING, reinterpret_cast<uintptr_t>(&record)));
}

// Steps over the bytes that the loop of parseInlineStyle would step over one
// at a time: all but those that may begin a double-byte character, end the
// value or begin a property name read there; sixteen at a time while each
// of them has the loop's look-ahead after it.
void skipStyleQuiet(InputWindow& w, const ByteClasses& t) {
#if defined(__SSE2__)
  const bool leads = t.firstLead < 256;
  const __m128i lead = _mm_set1_epi8(static_cast<char>(leads ? t.firstLead : 0xFF));
  const __m128i close = _mm_set1_epi8('>');
  const __m128i doubleQuote = _mm_set1_epi8('"');
  const __m128i singleQuote = _mm_set1_epi8('\'');
  const __m128i d = _mm_set1_epi8('d');
  const __m128i tee = _mm_set1_epi8('t');
  const __m128i b = _mm_set1_epi8('b');
  while (w.inputEnd - w.readPtr >= 16 + kStyleLookAhead) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w.readPtr));
    __m128i hit =
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, close), _mm_cmpeq_epi8(x, doubleQuote)),
                     _mm_or_si128(_mm_cmpeq_epi8(x, singleQuote), _mm_cmpeq_epi8(x, d)));
    hit = _mm_or_si128(hit, _mm_or_si128(_mm_cmpeq_epi8(x, tee), _mm_cmpeq_epi8(x, b)));
    if (leads) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(_mm_max_epu8(x, lead), x));
    const uint32_t mask = static_cast<uint32_t>(_mm_movemask_epi8(hit));
    if (mask != 0) {
      w.readPtr += __builtin_ctz(mask);
      return;
    }
    w.readPtr += 16;
  }
#else
  (void)w;
  (void)t;
#endif
}

}  // namespace

void parseInlineStyle(HtmContext* cx) {
  InputWindow& w = cx->window;
  ValueQuote quote;
  if (!openValue(cx, &quote)) return;

  const uint8_t* cls = cx->scanClasses.cls;
  for (;;) {
    if (!haveBytes(cx, kStyleLookAhead)) return;
    skipStyleQuiet(w, cx->scanClasses);
    const uint8_t b = *w.readPtr;
    if (cls[b] == kLead) {
      if (!haveBytes(cx, 2) || w.inputEnd - w.readPtr < 2) {
        w.readPtr = w.inputEnd;  // the input ends inside the character
        return;
      }
      w.readPtr += 2;
      continue;
    }
    if (endsValue(b, quote)) {
      // The closing quote belongs to the value; a '>' is left for the caller.
      if (quote != kBareValue && b != '>') ++w.readPtr;
      return;
    }
    if (b <= 0x20) {
      ++w.readPtr;
    } else if (b == 'd' && startsWith(cx, "display", 7)) {
      readDisplay(cx, quote);
    } else if (b == 't' && startsWith(cx, "text-align", 10)) {
      readTextAlign(cx, quote);
    } else if (b == 'b' && startsWith(cx, "background-color", 16)) {
      readBackgroundColour(cx, quote);
    } else {
      ++w.readPtr;
    }
  }
}

namespace {

int32_t listLevel(const HtmContext* cx) {
  return cx->para.listDepth + cx->para.overflowLevels;
}

void endHiddenScope(HtmContext* cx) {
  HiddenScope& h = cx->style.hidden;
  cx->emitEnabled = 1;  // the scope opened only where text was shown
  // Spans opened and closed inside the element leave no trace after it.
  cx->style.savedEmitEnabled = h.savedEmitEnabled;
  h = HiddenScope{};
}

// Cells and their contents opened at the outermost table's depth; a row
// holds its cells, so a cell's end does not end it.
bool insideCell(const HiddenScope& h) {
  return h.tableDepth >= 0 && h.element != kElementRow;
}

}  // namespace

int32_t elementStarts(HtmContext* cx, uint8_t element) {
  const HiddenScope& h = cx->style.hidden;
  if (h.element == kElementNone) return cx->emitEnabled;
  bool ends = h.element == kElementParagraph;  // every block tag ends a paragraph
  if (element == kElementItem) ends = ends || (h.listLevel >= 0 && h.listLevel == listLevel(cx));
  if (element == kElementCell) ends = ends || insideCell(h);
  if (element == kElementRow) ends = ends || h.tableDepth >= 0;
  if (ends) endHiddenScope(cx);
  return cx->emitEnabled;
}

void elementOpened(HtmContext* cx, uint8_t element, int32_t shownBefore) {
  HiddenScope& h = cx->style.hidden;
  if (h.element == kElementNone) {
    if (shownBefore == 0 || cx->emitEnabled != 0) return;
    h.element = element;
    h.nested = 0;
    h.listLevel = listLevel(cx);
    h.tableDepth = cx->tables.tableDepth;
    h.savedEmitEnabled = cx->style.savedEmitEnabled;
    return;
  }
  // Divisions and headings end at their own closing tags, so the ones
  // inside are counted; the other elements end by their list or table.
  if (element == h.element && (element == kElementDivision || element == kElementHeading))
    ++h.nested;
}

void elementEnds(HtmContext* cx, uint8_t element) {
  HiddenScope& h = cx->style.hidden;
  // Outside a hidden element (nearly always) nothing ends.
  if (h.element == kElementNone) return;
  bool ends = h.element == kElementParagraph;
  switch (element) {
    case kElementDivision:
    case kElementHeading:
      if (element == h.element) {
        if (h.nested > 0) {
          --h.nested;
        } else {
          ends = true;
        }
      }
      break;
    case kElementItem:
      ends = ends || (h.listLevel >= 0 && h.listLevel == listLevel(cx));
      break;
    case kElementList:
      ends = ends || h.listLevel > listLevel(cx);
      break;
    case kElementCell:
      ends = ends || insideCell(h);
      break;
    case kElementRow:
      ends = ends || h.tableDepth >= 0;
      break;
    case kElementTable:
      ends = ends || h.tableDepth > cx->tables.tableDepth ||
             (h.element == kElementTable && cx->tables.tableDepth == -1);
      break;
    default:
      break;
  }
  if (ends) endHiddenScope(cx);
}

namespace {

// 1 for the bytes readTagStyle steps over: all but '>', '<' and the first
// letters of "style" and "class" (compared as written).
constexpr std::array<uint8_t, 256> styleTagQuiet() {
  std::array<uint8_t, 256> quiet{};
  for (int32_t b = 0; b < 256; ++b) quiet[b] = 1;
  for (uint8_t b : {'>', '<', 's', 'c'}) quiet[b] = 0;
  return quiet;
}
constexpr std::array<uint8_t, 256> kStyleTagQuiet = styleTagQuiet();

}  // namespace

namespace {

// Passes over the bytes of the tag that the loop of readTagStyle would
// step over without effect, sixteen at a time: up to the tag's '>' or '<'
// (true, with readPtr on it), or where the loop must look on (false): four
// bytes before the first "st" that might begin "style", or before the
// block where it stopped, as a "class" that ends there may hide a "style"
// ("classtyle"); the four bytes hold no name's start that the loop could
// mistake.  It goes only while more than twenty bytes follow, so that the
// loop would not have refilled on the way.
[[gnu::always_inline]] inline bool passPlainAttrs(InputWindow& w) {
#if defined(__SSE2__)
  uint8_t* const from = w.readPtr;
  uint8_t* p = from;
  const uint8_t* const end = w.inputEnd;
  // A tag that opens with its style attribute goes to the loop at once.
  if (p[1] == 's' && p[2] == 't') return false;
  while (end - p > 16 + 20) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
    // '<' and '>' are the two bytes that give '>' with bit 1 set.
    const uint32_t ends = static_cast<uint32_t>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_or_si128(x, _mm_set1_epi8(0x02)), _mm_set1_epi8('>'))));
    const uint32_t names = static_cast<uint32_t>(_mm_movemask_epi8(_mm_and_si128(
        _mm_cmpeq_epi8(x, _mm_set1_epi8('s')), _mm_cmpeq_epi8(next, _mm_set1_epi8('t')))));
    const uint32_t stops = ends | names;
    if (stops != 0) {
      uint8_t* const q = p + __builtin_ctz(stops);
      if (*q == '>' || *q == '<') {
        w.readPtr = q;
        return true;
      }
      w.readPtr = q - from >= 4 ? q - 4 : from;
      return false;
    }
    p += 16;
  }
  w.readPtr = p - from >= 4 ? p - 4 : from;
#else
  (void)w;
#endif
  return false;
}

// readTagStyle's loop, from readPtr on: the bytes one at a time where the
// pass over plain attributes stopped or would not go.
[[gnu::noinline]] int32_t readStyleFrom(HtmContext* cx) {
  InputWindow& w = cx->window;
  for (;;) {
    // With five bytes in the window haveTagBytes would do nothing; and the
    // bytes that are neither an end nor the start of a name are stepped over
    // in a loop of their own while that holds.
    bool found = false;
#if defined(__SSE2__)
    // Sixteen bytes at a time while the last of them has five after it; the
    // byte it stops on is one of the four, with more than five after it.
    const __m128i two = _mm_set1_epi8(0x02);
    const __m128i close = _mm_set1_epi8('>');
    const __m128i s = _mm_set1_epi8('s');
    const __m128i c = _mm_set1_epi8('c');
    uint8_t* p = w.readPtr;
    const uint8_t* const end = w.inputEnd;
    while (end - p > 20) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      // '<' and '>' are the two bytes that give '>' with bit 1 set.
      const __m128i hit = _mm_or_si128(_mm_cmpeq_epi8(_mm_or_si128(x, two), close),
                                       _mm_or_si128(_mm_cmpeq_epi8(x, s), _mm_cmpeq_epi8(x, c)));
      const uint32_t mask = static_cast<uint32_t>(_mm_movemask_epi8(hit));
      if (mask != 0) {
        p += __builtin_ctz(mask);
        found = true;
        break;
      }
      p += 16;
    }
    w.readPtr = p;
#endif
    if (!found) {
      while (w.inputEnd - w.readPtr > 5 && kStyleTagQuiet[*w.readPtr] != 0) ++w.readPtr;
      if (w.inputEnd - w.readPtr < 5 && !haveBytes(cx, 5)) return 0;
    }
    // White space and every byte that starts no name here are stepped over.
    const uint8_t b = *w.readPtr;
    if (b == '>') return 1;
    if (b == '<') return 0;
    if (b == 's' && startsWith(cx, "style", 5)) {
      w.readPtr += 5;
      parseInlineStyle(cx);
    } else if (b == 'c' && startsWith(cx, "class", 5)) {
      w.readPtr += 5;  // the class value is not used
    } else {
      ++w.readPtr;
    }
  }
}

}  // namespace

int32_t readTagStyle(HtmContext* cx) {
  InputWindow& w = cx->window;
  // Most tags have no style attribute, and nothing that might begin one.
  if (passPlainAttrs(w)) return *w.readPtr == '>' ? 1 : 0;
  return readStyleFrom(cx);
}

namespace {

#if defined(__SSE2__)
// Of the sixteen bytes at p, the places of '<' and '>' (ends) and of the
// pairs "st" that may begin "style".  Reads seventeen bytes.
[[gnu::always_inline]] inline uint32_t styleStopsOf16(const uint8_t* p, uint32_t* ends) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
  // '<' and '>' are the two bytes that give '>' with bit 1 set.
  *ends = static_cast<uint32_t>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(x, _mm_set1_epi8(0x02)), _mm_set1_epi8('>'))));
  return static_cast<uint32_t>(_mm_movemask_epi8(_mm_and_si128(
      _mm_cmpeq_epi8(x, _mm_set1_epi8('s')), _mm_cmpeq_epi8(next, _mm_set1_epi8('t')))));
}
#endif

// The tag's '>' where it lies within the thirty-two bytes from p with no
// '<' and no "st" before it, and more than thirty-six bytes lie before
// `end`: there readTagStyle would stop on it (a "class" it steps over
// holds neither) and refill nothing on the way.  Else null.
[[gnu::always_inline]] inline uint8_t* plainStyleTagEnd(uint8_t* p, const uint8_t* end) {
#if defined(__SSE2__)
  if (end - p <= 36) return nullptr;
  uint32_t endsLow = 0;
  uint32_t endsHigh = 0;
  const uint32_t namesLow = styleStopsOf16(p, &endsLow);
  const uint32_t ends = endsLow != 0 ? endsLow : (styleStopsOf16(p + 16, &endsHigh), 0u);
  if (ends != 0) {
    if ((namesLow & ((ends & (0u - ends)) - 1)) != 0) return nullptr;
    uint8_t* const e = p + __builtin_ctz(ends);
    return *e == '>' ? e : nullptr;
  }
  if (namesLow != 0 || endsHigh == 0) return nullptr;
  const uint32_t namesHigh = styleStopsOf16(p + 16, &endsHigh);
  if ((namesHigh & ((endsHigh & (0u - endsHigh)) - 1)) != 0) return nullptr;
  uint8_t* const e = p + 16 + __builtin_ctz(endsHigh);
  return *e == '>' ? e : nullptr;
#else
  (void)p;
  (void)end;
  return nullptr;
#endif
}

// The bytes of the window from the blank before "style" that
// plainStyleSpanEnd wants: the attribute's name, its '=' and quote, the
// thirty-two bytes it looks at, and the style readers' look-ahead after them
// (parseInlineStyle's sixteen bytes, readStyleFrom's five), so that no step
// of theirs over the same bytes refills.
constexpr int32_t kPlainStyleSpanBytes = 8 + 32 + 17 + kStyleLookAhead;

// The tag's '>' where an opening span's attributes are one blank and
// style="..." with the value's closing quote and the '>' right after it
// (or a '>' that ends the value) within the value's first thirty-two bytes,
// and the value holds nothing parseInlineStyle acts on: no pair "di", "te"
// or "ba" that might begin a property it reads, and no byte from the first
// lead byte up.  readStyleFrom then steps to that '>' and changes nothing
// else.  Else null.
[[gnu::always_inline]] inline uint8_t* plainStyleSpanEnd(const HtmContext* cx, uint8_t* p) {
#if defined(__SSE2__)
  if (cx->window.inputEnd - p < kPlainStyleSpanBytes || p[0] > 0x20 ||
      std::memcmp(p + 1, "style=\"", 7) != 0)
    return nullptr;
  uint8_t* const v = p + 8;
  const int32_t firstLead = cx->scanClasses.firstLead;
  const __m128i lead = _mm_set1_epi8(static_cast<char>(firstLead < 256 ? firstLead : 0));
  const auto stops = [&](const uint8_t* at, uint32_t* bad) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 1));
    const auto pair = [&](char first, char second) {
      return _mm_and_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8(first)),
                           _mm_cmpeq_epi8(next, _mm_set1_epi8(second)));
    };
    __m128i names = _mm_or_si128(_mm_or_si128(pair('d', 'i'), pair('t', 'e')), pair('b', 'a'));
    if (firstLead < 256) names = _mm_or_si128(names, _mm_cmpeq_epi8(_mm_max_epu8(x, lead), x));
    *bad = static_cast<uint32_t>(_mm_movemask_epi8(names));
    return static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(
        _mm_cmpeq_epi8(x, _mm_set1_epi8('"')), _mm_cmpeq_epi8(x, _mm_set1_epi8('>')))));
  };
  // The second sixteen bytes only where the first hold no end.
  uint32_t bad = 0;
  uint32_t ends = stops(v, &bad);
  if (ends == 0) {
    uint32_t badHigh = 0;
    ends = stops(v + 16, &badHigh) << 16;
    bad |= badHigh << 16;
  }
  // The first end and every byte before it, the end itself included.
  const uint32_t upToEnd = (ends ^ (ends - 1));
  if (ends == 0 || (bad & upToEnd) != 0) return nullptr;
  uint8_t* const q = v + __builtin_ctz(ends);
  if (*q == '>') return q;
  return q[1] == '>' ? q + 1 : nullptr;
#else
  (void)cx;
  (void)p;
  return nullptr;
#endif
}

// A span whose attributes open with "st": a plain style is passed over,
// anything else read by readStyleFrom.  Out of line, so that the spans
// without a style keep onSpanTag's registers.
[[gnu::noinline]] int32_t readSpanStyle(HtmContext* cx) {
  InputWindow& w = cx->window;
  if (uint8_t* e = plainStyleSpanEnd(cx, w.readPtr)) {
    w.readPtr = e;
    return 1;
  }
  readStyleFrom(cx);
  return 1;
}

// readTagStyle with the span handler's answer, so that the handler reaches
// it with a jump: with no call to come back from, the spans it passes over
// itself need no frame.
[[gnu::noinline]] int32_t readSpanAttrs(HtmContext* cx) {
  readTagStyle(cx);
  return 1;
}

}  // namespace

int32_t spanTag(HtmContext* cx, uint8_t open) {
  if (open == 0) {
    // A closing span inside an element that hides its text shows nothing
    // early: the element's end shows it.
    if (cx->style.hidden.element == kElementNone) cx->emitEnabled = cx->style.savedEmitEnabled;
    return 1;
  }
  cx->style.savedEmitEnabled = cx->emitEnabled;
  return readTagStyle(cx);
}

int32_t onSpanTag(HtmContext* cx, uint8_t open) {
  if (open == 0) return spanTag(cx, open);
  cx->style.savedEmitEnabled = cx->emitEnabled;
  // Most spans carry a class and no style: readTagStyle would step to
  // their '>' and do nothing else.
  InputWindow& w = cx->window;
  uint8_t* const p = w.readPtr;
  // A tag that opens with its style attribute goes to the loop at once, as
  // readTagStyle sends it.
  if (p[1] == 's' && p[2] == 't') return readSpanStyle(cx);
  if (uint8_t* e = plainStyleTagEnd(p, w.inputEnd)) {
    w.readPtr = e;
    return 1;
  }
  return readSpanAttrs(cx);
}
