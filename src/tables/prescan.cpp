// The pre-scan: the host needs a table's column count and widths before its
// first cell, so the source of the table is read ahead without writing
// anything, up to its end or the first table tag inside it.
//
// The context's window is never changed here: every read ahead goes into a
// scratch window of the scan's own, and at the end the window pointers and
// the stream position are put back, so the real pass reads the same bytes
// again.  A scan that runs to the end of the input leaves a memo behind
// (PrescanMemo), so that a later one stops as soon as it is certain to end
// the same way; without it every table tag of such a document would read to
// its end.
//
// Most of the table is read by the fast scan (prescan_window.cpp) while its
// tags lie whole in the window; the loop here takes the rest: tags across a
// window's end, captions, comments, the end of the input.
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/context.h"
#include "core/host.h"
#include "input/bytes.h"
#include "input/names.h"
#include "input/skip.h"
#include "tables/prescan.h"
#include "tables/tables.h"

namespace {

// quietFrom as the pointer stands for it, while the window still holds it.
void settleQuiet(PrescanState& s) {
  if (s.quietAt == nullptr) return;
  s.quietFrom = positionOf(s, s.quietAt);
  s.quietAt = nullptr;
}

void readAhead(PrescanState& s) {
  settleQuiet(s);
  if (s.streamDone) return;
  const int32_t before = s.tally;
  if (!lookAheadRefill(s.cx, s.side, &s.tally)) {
    s.streamDone = true;
    return;
  }
  s.moved = true;
  if (s.endPos >= 0) s.endPos += before - s.tally;
}

// Makes sure n bytes lie before inputEnd when the input has them.  The test
// is inline in every per-byte loop; the read ahead is not.
[[gnu::noinline]] bool haveAfterReadAhead(PrescanState& s, int32_t n) {
  InputWindow& w = s.cx->window;
  if (!isLastBlock(w)) readAhead(s);
  return w.inputEnd - w.readPtr >= n;
}

inline bool have(PrescanState& s, int32_t n) {
  const InputWindow& w = s.cx->window;
  return w.inputEnd - w.readPtr >= n || haveAfterReadAhead(s, n);
}

// The first letter is compared before anything else: most tags differ there.
inline bool keyword(PrescanState& s, const char* name, int32_t n) {
  const InputWindow& w = s.cx->window;
  if (w.readPtr < w.inputEnd && (static_cast<uint8_t>(name[0]) | 0x20) != (*w.readPtr | 0x20))
    return false;
  return have(s, n) && tagCompare(name, s.cx->window.readPtr, n) == 0;
}

template <ShortName kName>
inline bool keyword(PrescanState& s) {
  const InputWindow& w = s.cx->window;
  if (w.readPtr < w.inputEnd && kName.folded[0] != static_cast<char>(*w.readPtr | 0x20))
    return false;
  return have(s, kName.size) && shortNameAt<kName>(s.cx->window.readPtr);
}

uint8_t lower(uint8_t b) {
  return b >= 'A' && b <= 'Z' ? static_cast<uint8_t>(b | 0x20) : b;
}

int32_t readNumber(PrescanState& s) {
  InputWindow& w = s.cx->window;
  while (have(s, 1) && (*w.readPtr <= 0x20 || *w.readPtr == '=' || *w.readPtr == '"')) ++w.readPtr;
  int64_t v = 0;
  while (have(s, 1) && *w.readPtr >= '0' && *w.readPtr <= '9') {
    if (v < kValueCap) v = v * 10 + (*w.readPtr - '0');
    ++w.readPtr;
  }
  return static_cast<int32_t>(v);
}

// A cell tag, with readPtr after its name.  False when a '<' broke it.
bool scanCell(PrescanState& s) {
  InputWindow& w = s.cx->window;
  CellAttrs a;
  bool broken = false;
  while (have(s, 1)) {
    // The other bytes are passed over at once, up to the end of the window
    // at most, where have() reads ahead as it would for each of them.
    uint8_t* p = w.readPtr;
    for (const uint8_t* const end = w.inputEnd; p + 1 < end && kCellStops[*p] == 0;) ++p;
    w.readPtr = p;
    const uint8_t b = lower(*w.readPtr++);
    if (b == '<') {
      broken = true;
      break;
    }
    if (b == '>') break;
    if (b == 'w' && keyword<"idth">(s)) {
      w.readPtr += 4;
      const int32_t v = readNumber(s);
      if (have(s, 1) && *w.readPtr == '%')
        a.width = percentWidth(s, v);
      else
        a.width = v;
    } else if (b == 'c' && keyword<"olspan">(s)) {
      w.readPtr += 6;
      const int32_t v = readNumber(s);
      if (v != 0) a.colspan = v;
    } else if (b == 'r' && keyword<"owspan">(s)) {
      w.readPtr += 6;
      a.rowsExtra = readNumber(s) - 1;
    }
  }
  countCell(s, a);
  return !broken;
}

// A caption tag, with readPtr just after its name: a caption is noted when
// its tag is whole and its closing tag follows.  Its cells are not counted.
void scanCaption(PrescanState& s) {
  HtmContext* cx = s.cx;
  InputWindow& w = cx->window;
  TableState& t = cx->tables;
  static const char* const kAligns[] = {"top", "bottom", "left", "right"};
  for (;;) {
    if (!have(s, 1)) {
      t.captionPresent = 0;
      return;
    }
    const uint8_t b = lower(*w.readPtr);
    if (b == '<') {
      t.captionPresent = 0;  // broken: the pre-scan sees the '<' again
      return;
    }
    if (b == '>') {
      ++w.readPtr;
      break;
    }
    if (b != 'a' || !keyword<"align">(s)) {
      ++w.readPtr;
      continue;
    }
    w.readPtr += 5;
    while (have(s, 1) &&
           (*w.readPtr == ' ' || *w.readPtr == '=' || *w.readPtr == '"' || *w.readPtr == '\''))
      ++w.readPtr;
    bool matched = false;
    for (uint32_t k = 0; k < 4 && !matched; ++k) {
      const int32_t n = static_cast<int32_t>(std::strlen(kAligns[k]));
      if (!keyword(s, kAligns[k], n)) continue;
      t.captionAlign = k;
      w.readPtr += n;
      matched = true;
    }
    if (!matched && have(s, 1)) ++w.readPtr;
  }
  t.captionPresent = 1;
  const int32_t told = streamTell(cx);
  t.captionPos = told - static_cast<int32_t>(w.inputEnd - w.readPtr);
  settleQuiet(s);  // the skip moves the window
  if (told < 0 || !skipToCloseTag(cx, "caption", s.side)) t.captionPresent = 0;
}

// A tag opened at readPtr, just after its '<'.
PrescanOutcome scanTag(PrescanState& s) {
  HtmContext* cx = s.cx;
  InputWindow& w = cx->window;
  while (have(s, 1) && *w.readPtr <= 0x20) ++w.readPtr;
  if (!have(s, 1)) return kGoOn;
  const uint8_t c = lower(*w.readPtr);
  if (c == '/') {
    ++w.readPtr;
    while (have(s, 1) && *w.readPtr <= 0x20) ++w.readPtr;
    return keyword<"table">(s) ? kEnded : kGoOn;
  }
  if (c == 't') {
    ++w.readPtr;
    have(s, 2);
    const uint8_t second = w.readPtr + 1 < w.inputEnd ? w.readPtr[1] : 0;
    if (second > 0x20 && second != '>') return keyword<"able">(s) ? kEnded : kGoOn;
    if (!have(s, 1)) return kGoOn;
    const uint8_t letter = lower(*w.readPtr++);
    if (letter == 'd' || letter == 'h') return scanCell(s) ? kGoOn : kGivenUp;
    if (letter == 'r') countRow(s);
    return kGoOn;
  }
  if (c == 'c' && keyword<"caption">(s)) {
    w.readPtr += 7;
    scanCaption(s);
    s.moved = true;
    // The caption's own look-ahead may have read on.
    if (s.endPos >= 0) {
      const int32_t told = streamTell(cx);
      s.endPos = told >= 0 ? told : -1;
    }
    return kGoOn;
  }
  if (keyword<"!--">(s)) {
    w.readPtr += 3;
    s.inComment = true;
    s.commentFrom = positionOf(s, w.readPtr);
  }
  return kGoOn;
}

// Is the scan now where a failed scan of the same input was, in the same
// state, with nothing but its end ahead?
bool endsAsRemembered(const PrescanState& s) {
  const PrescanMemo& m = s.cx->tables.prescanMemo;
  if (m.valid == 0 || m.charset != s.cx->services->scanCharset) return false;
  if ((m.inComment != 0) != s.inComment) return false;
  const int32_t pos = positionOf(s, s.cx->window.readPtr);
  return pos >= 0 && pos >= m.fromPos;
}

// Passes over text between tags up to the next '<' or lead byte, but never
// past the byte after the refill mark (where the loop reads ahead) nor onto
// a position from which a remembered pre-scan ran out: the loop then goes on
// from there exactly as if it had stepped one byte at a time.
uint8_t* skipText(const PrescanState& s, uint8_t* p) {
  const InputWindow& w = s.cx->window;
  const uint8_t* limit = w.refillMark < w.inputEnd ? w.refillMark + 1 : w.inputEnd;
  // Past the mark with nothing more to read ahead: byte by byte, as before.
  if (limit <= p) return p;
  const PrescanMemo& m = s.cx->tables.prescanMemo;
  if (m.valid != 0 && m.charset == s.cx->services->scanCharset && m.inComment == 0) {
    const int32_t pos = positionOf(s, p);
    if (pos >= 0 && m.fromPos > pos && m.fromPos - pos < limit - p) limit = p + (m.fromPos - pos);
  }
  const ByteClasses& t = s.cx->scanClasses;
  if (t.firstLead == 256) {
#if defined(__SSE2__)
    // Text between a table's tags is mostly short: its first sixteen bytes
    // are looked at before memchr is called for the rest.
    if (limit - p >= 16) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const uint32_t mask =
          static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('<'))));
      if (mask != 0) return p + __builtin_ctz(mask);
      p += 16;
    }
#endif
    const void* lt = std::memchr(p, '<', static_cast<size_t>(limit - p));
    return lt != nullptr ? static_cast<uint8_t*>(const_cast<void*>(lt))
                         : const_cast<uint8_t*>(limit);
  }
  while (p < limit && *p != '<' && t.cls[*p] != kLead) ++p;
  return p;
}

void remember(PrescanState& s) {
  PrescanMemo& m = s.cx->tables.prescanMemo;
  settleQuiet(s);
  const int32_t from = s.inComment ? s.commentFrom : s.quietFrom;
  if (from < 0 || s.endPos < 0) return;
  m.valid = 1;
  m.fromPos = from;
  m.inComment = s.inComment ? 1 : 0;
  m.charset = s.cx->services->scanCharset;
}

// Works out columnCount and the widths in twips.
void finishColumns(HtmContext* cx, const PrescanState& s) {
  TableRecord& r = cx->tables.table;
  r.columnCount = s.maxCols > kMaxColumns ? kMaxColumns : s.maxCols;
  int64_t given = 0;
  int32_t missing = 0;
  for (int32_t k = 0; k < r.columnCount; ++k) {
    if (s.widths[k] != 0)
      given += s.widths[k];
    else
      ++missing;
  }
  // With no width given, or none left for the missing ones, the host
  // chooses them all.
  if (given == 0) return;
  if (missing > 0 && r.availableWidth <= given) return;
  const int64_t share = missing > 0 ? (r.availableWidth - given) / missing : 0;
  for (int32_t k = 0; k < r.columnCount; ++k) {
    const int64_t px = s.widths[k] != 0 ? s.widths[k] : share;
    r.columnWidths[k] = clampWidth(px * 1440 / 96);
  }
}

}  // namespace

void noteCellWidth(PrescanState& s, int32_t colspan, int32_t width) {
  const int32_t first = s.cellsInRow - colspan;
  const int32_t last = s.cellsInRow - 1;
  if (colspan == 1) {
    if (last < kSpanColumns) s.widths[last] = width;
    return;
  }
  int64_t sum = 0;
  for (int32_t k = first; k <= last && k < kSpanColumns; ++k) sum += s.widths[k];
  if (sum == width) return;
  const int32_t each = width / colspan;
  int32_t remainder = width % colspan;
  for (int32_t k = first; k <= last && k < kSpanColumns; ++k) s.widths[k] = each;
  // The pixels left over go one each to the rightmost columns.
  for (int32_t k = last; k >= first && remainder > 0; --k, --remainder)
    if (k < kSpanColumns) ++s.widths[k];
}

int32_t prescanTable(HtmContext* cx) {
  InputWindow& w = cx->window;
  TableState& t = cx->tables;
  uint8_t* const savedRead = w.readPtr;
  uint8_t* const savedEnd = w.inputEnd;
  uint8_t* const savedMark = w.refillMark;
  uint8_t* const savedRun = w.runStart;
  const int32_t savedPos = streamTell(cx);

  PrescanState s;
  s.cx = cx;
  s.endPos = savedPos;
  s.quietAt = w.readPtr;
  const uint8_t* cls = cx->scanClasses.cls;
  bool ranOut = false;

  for (;;) {
    if (w.readPtr > w.refillMark) readAhead(s);
    if (w.readPtr >= w.inputEnd) {
      ranOut = true;
      break;
    }
    if (endsAsRemembered(s)) {
      s.result = 0;
      break;
    }
    if (!s.inComment) {
      uint8_t* const from = w.readPtr;
      const PrescanOutcome o = scanWindowBytes(s);
      if (o == kEnded) break;
      if (o == kGivenUp) {
        s.result = 0;
        break;
      }
      if (w.readPtr != from) continue;
    }
    if (!s.inComment && *w.readPtr != '<' && cls[*w.readPtr] != kLead) {
      uint8_t* const next = skipText(s, w.readPtr);
      if (next != w.readPtr) {
        w.readPtr = next;
        continue;
      }
    }
    const uint8_t b = *w.readPtr;
    if (cls[b] == kLead) {
      w.readPtr += 2;
      if (s.inComment)
        s.commentFrom = positionOf(s, w.readPtr);
      else
        s.quietAt = w.readPtr;
      continue;
    }
    if (s.inComment) {
      if (keyword<"-->">(s)) {
        w.readPtr += 3;
        s.inComment = false;
        s.quietAt = w.readPtr;
      } else {
        ++w.readPtr;
      }
      continue;
    }
    ++w.readPtr;
    if (b != '<') continue;
    const PrescanOutcome o = scanTag(s);
    if (!s.inComment) s.quietAt = w.readPtr;
    if (o == kEnded) break;
    if (o == kGivenUp) {
      s.result = 0;
      break;
    }
  }
  if (ranOut) {
    s.result = 0;
    remember(s);
  }

  if (s.cellsInRow > s.maxCols) s.maxCols = s.cellsInRow;
  if (s.maxCols == 0) s.result = 0;
  if (s.result != 0) finishColumns(cx, s);

  w.readPtr = savedRead;
  w.inputEnd = savedEnd;
  w.refillMark = savedMark;
  w.runStart = savedRun;
  w.carryCount = 0;
  if (s.moved && (savedPos < 0 || streamSeek(cx, savedPos, 0) != savedPos)) s.result = 0;

  if (s.result == 0) {
    t.tableDepth = -1;
    t.captionPresent = 0;
  }
  return s.result;
}
