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
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/context.h"
#include "core/host.h"
#include "input/bytes.h"
#include "input/names.h"
#include "input/skip.h"
#include "tables/tables.h"

namespace {

constexpr int32_t kSpanStackSize = 21;
constexpr int64_t kValueCap = 100000000;  // as the tag reader caps its values
constexpr int32_t kCellsCap = 1 << 24;    // far above the widest definition

struct SpanEntry {
  uint8_t rowsLeft;  // rows still covered below
  uint8_t colspan;   // columns covered
};

struct Prescan {
  HtmContext* cx;
  uint8_t side[kWindowSize + kWindowGuard];
  int32_t tally = 0;                  // minus the bytes read ahead by this scan
  int32_t endPos = -1;                // stream position of inputEnd; -1 unknown
  bool streamDone = false;            // a read ahead found no more input
  bool moved = false;                 // the stream has been read or moved
  int32_t widths[kSpanColumns] = {};  // pixels
  int32_t cellsInRow = 0;
  int32_t maxCols = 0;
  bool inComment = false;
  int32_t result = 1;
  SpanEntry stack[kSpanStackSize] = {};
  int32_t top = -1;
  // Where the memo would start: after the last '<', lead byte or comment
  // end outside a comment; inside a comment, after its start or the last
  // lead byte in it.
  int32_t quietFrom = -1;
  int32_t commentFrom = -1;
  // A later quietFrom, kept as a window pointer until the window moves or
  // the memo is written: most are replaced at the next tag.
  const uint8_t* quietAt = nullptr;
};

int32_t positionOf(const Prescan& s, const uint8_t* p) {
  return positionInStream(s.cx->window, s.endPos, p);
}

// quietFrom as the pointer stands for it, while the window still holds it.
void settleQuiet(Prescan& s) {
  if (s.quietAt == nullptr) return;
  s.quietFrom = positionOf(s, s.quietAt);
  s.quietAt = nullptr;
}

void readAhead(Prescan& s) {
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
[[gnu::noinline]] bool haveAfterReadAhead(Prescan& s, int32_t n) {
  InputWindow& w = s.cx->window;
  if (!isLastBlock(w)) readAhead(s);
  return w.inputEnd - w.readPtr >= n;
}

inline bool have(Prescan& s, int32_t n) {
  const InputWindow& w = s.cx->window;
  return w.inputEnd - w.readPtr >= n || haveAfterReadAhead(s, n);
}

// The first letter is compared before anything else: most tags differ there.
inline bool keyword(Prescan& s, const char* name, int32_t n) {
  const InputWindow& w = s.cx->window;
  if (w.readPtr < w.inputEnd && (static_cast<uint8_t>(name[0]) | 0x20) != (*w.readPtr | 0x20))
    return false;
  return have(s, n) && tagCompare(name, s.cx->window.readPtr, n) == 0;
}

template <ShortName kName>
inline bool keyword(Prescan& s) {
  const InputWindow& w = s.cx->window;
  if (w.readPtr < w.inputEnd && kName.folded[0] != static_cast<char>(*w.readPtr | 0x20))
    return false;
  return have(s, kName.size) && shortNameAt<kName>(s.cx->window.readPtr);
}

uint8_t lower(uint8_t b) {
  return b >= 'A' && b <= 'Z' ? static_cast<uint8_t>(b | 0x20) : b;
}

int32_t readNumber(Prescan& s) {
  InputWindow& w = s.cx->window;
  while (have(s, 1) && (*w.readPtr <= 0x20 || *w.readPtr == '=' || *w.readPtr == '"')) ++w.readPtr;
  int64_t v = 0;
  while (have(s, 1) && *w.readPtr >= '0' && *w.readPtr <= '9') {
    if (v < kValueCap) v = v * 10 + (*w.readPtr - '0');
    ++w.readPtr;
  }
  return static_cast<int32_t>(v);
}

int32_t clampWidth(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
}

void noteWidth(Prescan& s, int32_t colspan, int32_t width) {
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

// The bytes of a cell tag that the loop below acts on: the first letters of
// width, colspan and rowspan in either case, '<' and '>'.
constexpr std::array<uint8_t, 256> cellStops() {
  std::array<uint8_t, 256> stops{};
  for (uint8_t b : {'w', 'W', 'c', 'C', 'r', 'R', '<', '>'}) stops[b] = 1;
  return stops;
}
constexpr std::array<uint8_t, 256> kCellStops = cellStops();

// What a cell tag says that the column count and widths depend on.
struct CellAttrs {
  int32_t colspan = 1;
  int32_t rowsExtra = 0;
  int32_t width = 0;  // pixels; 0 none
};

int32_t percentWidth(const Prescan& s, int32_t v) {
  return clampWidth(static_cast<int64_t>(s.cx->tables.table.availableWidth) * v / 100);
}

// Counts a cell read to its end or to a '<'.
[[gnu::always_inline]] inline void countCell(Prescan& s, const CellAttrs& a) {
  const int32_t colspan = a.colspan;
  s.cellsInRow = s.cellsInRow > kCellsCap - colspan ? kCellsCap : s.cellsInRow + colspan;
  if (a.width != 0 && s.cellsInRow < kCellsCap) noteWidth(s, colspan, a.width);
  // Kept to one byte as the real pass keeps it, so that both agree on
  // which cells span rows.
  const uint8_t rows = a.rowsExtra > 0 ? static_cast<uint8_t>(a.rowsExtra) : 0;
  if (rows > 0) {
    if (s.top < kSpanStackSize - 1) ++s.top;
    s.stack[s.top] = SpanEntry{rows, static_cast<uint8_t>(colspan)};
  }
}

// A cell tag, with readPtr after its name.  False when a '<' broke it.
bool scanCell(Prescan& s) {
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

void scanRow(Prescan& s) {
  if (s.cellsInRow > s.maxCols) s.maxCols = s.cellsInRow;
  s.cellsInRow = 0;
  // The columns that cells of the rows above still cover come first.
  for (int32_t i = s.top; i >= 0; --i) {
    s.cellsInRow += s.stack[i].colspan;
    if (s.stack[i].rowsLeft == 1) {
      s.stack[i] = s.stack[s.top];
      --s.top;
    } else {
      --s.stack[i].rowsLeft;
    }
  }
}

// A caption tag, with readPtr just after its name: a caption is noted when
// its tag is whole and its closing tag follows.  Its cells are not counted.
void scanCaption(Prescan& s) {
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

enum Outcome { kGoOn, kEnded, kGivenUp };

// A tag opened at readPtr, just after its '<'.
Outcome scanTag(Prescan& s) {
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
    if (letter == 'r') scanRow(s);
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
bool endsAsRemembered(const Prescan& s) {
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
uint8_t* skipText(const Prescan& s, uint8_t* p) {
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

// The fast scan: the same steps as the loop in prescanTable and scanTag,
// taken on window bytes through a local pointer while every byte they look
// at is already in the window, so that no step would have read ahead.  It
// never passes the text limit of skipText (the byte after the refill mark, a
// remembered position), and it gives a tag back to the loop, untouched,
// where the bytes end before the tag does or the tag is a caption or a
// comment: the loop then reads it as it always has.  A cell's counts are
// changed only once its tag has been read.

// The first byte from p on, before limit, that starts a tag or is a lead
// byte; limit when there is none.
const uint8_t* findTagStart(const ByteClasses& t, const uint8_t* p, const uint8_t* limit) {
  if (t.firstLead == 256) {
#if defined(__SSE2__)
    // The window's guard bytes lie after inputEnd, so sixteen bytes from
    // any byte before it can be loaded; bytes from limit on are masked off.
    const __m128i lt = _mm_set1_epi8('<');
    for (; limit - p >= 16; p += 16) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const uint32_t mask = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, lt)));
      if (mask != 0) return p + __builtin_ctz(mask);
    }
    if (p < limit) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      uint32_t mask = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, lt)));
      mask &= (1u << (limit - p)) - 1;
      if (mask != 0) return p + __builtin_ctz(mask);
    }
    return limit;
#else
    const void* found = std::memchr(p, '<', static_cast<size_t>(limit - p));
    return found != nullptr ? static_cast<const uint8_t*>(found) : limit;
#endif
  }
  while (p < limit && *p != '<' && t.cls[*p] != kLead) ++p;
  return p;
}

// Bit k set when byte k of the sixteen from p is '<', '>' or the first
// letter of width, colspan or rowspan with the name's second letter after
// it: a first letter without it is passed over, as the name comparison
// would find it different at that letter.  Reads seventeen bytes.
#if defined(__SSE2__)
uint32_t cellStopMask(const uint8_t* p) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1));
  // Folding with 0x20 maps exactly the two cases of a letter onto its
  // small letter.
  const __m128i fold = _mm_set1_epi8(0x20);
  const __m128i f = _mm_or_si128(x, fold);
  const __m128i g = _mm_or_si128(next, fold);
  const __m128i w =
      _mm_and_si128(_mm_cmpeq_epi8(f, _mm_set1_epi8('w')), _mm_cmpeq_epi8(g, _mm_set1_epi8('i')));
  const __m128i cr = _mm_and_si128(
      _mm_or_si128(_mm_cmpeq_epi8(f, _mm_set1_epi8('c')), _mm_cmpeq_epi8(f, _mm_set1_epi8('r'))),
      _mm_cmpeq_epi8(g, _mm_set1_epi8('o')));
  __m128i m = _mm_or_si128(w, cr);
  m = _mm_or_si128(m, _mm_cmpeq_epi8(x, _mm_set1_epi8('<')));
  m = _mm_or_si128(m, _mm_cmpeq_epi8(x, _mm_set1_epi8('>')));
  return static_cast<uint32_t>(_mm_movemask_epi8(m));
}
#endif

// The first stop from p on, before end; end when there is none.  A first
// letter just before end counts as a stop: its next byte is not known.
const uint8_t* findCellStop(const uint8_t* p, const uint8_t* end) {
#if defined(__SSE2__)
  // The window's guard bytes lie after inputEnd, so seventeen bytes from
  // any byte before it can be loaded.
  for (; end - p > 16; p += 16) {
    const uint32_t mask = cellStopMask(p);
    if (mask != 0) return p + __builtin_ctz(mask);
  }
#endif
  while (p < end && kCellStops[*p] == 0) ++p;
  return p;
}

// readNumber on window bytes: null where it would have read ahead.
const uint8_t* numberIn(const uint8_t* p, const uint8_t* end, int32_t* out) {
  while (p < end && (*p <= 0x20 || *p == '=' || *p == '"')) ++p;
  int64_t v = 0;
  while (p < end && *p >= '0' && *p <= '9') {
    if (v < kValueCap) v = v * 10 + (*p - '0');
    ++p;
  }
  if (p == end) return nullptr;
  *out = static_cast<int32_t>(v);
  return p;
}

// keyword() on window bytes, with the first letter compared first: 1 the
// name follows, 0 it does not, -1 the bytes end before it could be told.
template <ShortName kName>
int32_t nameIn(const uint8_t* p, const uint8_t* end) {
  if (p == end) return -1;
  if (kName.folded[0] != static_cast<char>(*p | 0x20)) return 0;
  if (end - p < kName.size) return -1;
  return shortNameAt<kName>(p) ? 1 : 0;
}

// scanCell on window bytes, from just after the name: where it ends (after
// its '>' or '<'), or null where the loop must read the tag instead.
const uint8_t* cellIn(const Prescan& s, const uint8_t* p, const uint8_t* end, CellAttrs* a,
                      bool* broken) {
  for (;;) {
    p = findCellStop(p, end);
    if (p == end) return nullptr;
    // A stop is one of eight bytes, which folding keeps apart.
    const uint8_t b = static_cast<uint8_t>(*p++ | 0x20);
    if (b == '<') {
      *broken = true;
      return p;
    }
    if (b == '>') return p;
    int32_t found = 0;
    if (b == 'w') {
      found = nameIn<"idth">(p, end);
      if (found < 0) return nullptr;
      if (found == 0) continue;
      int32_t v = 0;
      p = numberIn(p + 4, end, &v);
      if (p == nullptr) return nullptr;
      a->width = *p == '%' ? percentWidth(s, v) : v;
    } else if (b == 'c') {
      found = nameIn<"olspan">(p, end);
      if (found < 0) return nullptr;
      if (found == 0) continue;
      int32_t v = 0;
      p = numberIn(p + 6, end, &v);
      if (p == nullptr) return nullptr;
      if (v != 0) a->colspan = v;
    } else if (b == 'r') {
      found = nameIn<"owspan">(p, end);
      if (found < 0) return nullptr;
      if (found == 0) continue;
      int32_t v = 0;
      p = numberIn(p + 6, end, &v);
      if (p == nullptr) return nullptr;
      a->rowsExtra = v - 1;
    }
  }
}

// scanTag on window bytes, from just after the '<'.  Null, with nothing
// changed, where the loop must read the tag instead.
const uint8_t* tagIn(Prescan& s, const uint8_t* p, const uint8_t* end, Outcome* o) {
  *o = kGoOn;
  // The tags of most cells and rows, "</td>", "<td>" and the like, are told
  // by their first bytes, as the steps below would tell them.
  if (end - p >= 6) {
    const uint8_t second = static_cast<uint8_t>(p[1] | 0x20);
    if (p[0] == '/') {
      const uint8_t third = static_cast<uint8_t>(p[2] | 0x20);
      if (second == 't' && (third == 'd' || third == 'h' || third == 'r') && p[3] == '>')
        return p + 1;  // where the comparison with "table" leaves it
    } else if ((p[0] | 0x20) == 't' && p[2] == '>') {
      if (second == 'd' || second == 'h') {
        countCell(s, CellAttrs{});
        return p + 3;
      }
      if (second == 'r') {
        scanRow(s);
        return p + 2;
      }
    }
  }
  while (p < end && *p <= 0x20) ++p;
  if (p == end) return nullptr;
  // Folding keeps the letters' two cases together and '/' and '!' apart
  // from every byte above 0x20.
  const uint8_t c = static_cast<uint8_t>(*p | 0x20);
  if (c == '/') {
    ++p;
    while (p < end && *p <= 0x20) ++p;
    const int32_t found = nameIn<"table">(p, end);
    if (found < 0) return nullptr;
    if (found > 0) *o = kEnded;
    return p;
  }
  if (c == 't') {
    ++p;
    if (end - p < 2) return nullptr;
    const uint8_t second = p[1];
    if (second > 0x20 && second != '>') {
      const int32_t found = nameIn<"able">(p, end);
      if (found < 0) return nullptr;
      if (found > 0) *o = kEnded;
      return p;
    }
    const uint8_t letter = static_cast<uint8_t>(*p++ | 0x20);
    if (letter == 'd' || letter == 'h') {
      CellAttrs a;
      bool broken = false;
      p = cellIn(s, p, end, &a, &broken);
      if (p == nullptr) return nullptr;
      countCell(s, a);
      if (broken) *o = kGivenUp;
    } else if (letter == 'r') {
      scanRow(s);
    }
    return p;
  }
  if (c == 'c') {
    const int32_t found = nameIn<"caption">(p, end);
    return found == 0 ? p : nullptr;
  }
  if (c == '!') {
    const int32_t found = nameIn<"!--">(p, end);
    return found == 0 ? p : nullptr;
  }
  return p;
}

// Runs the fast scan from readPtr, outside a comment, as far as it can.
Outcome scanFast(Prescan& s) {
  InputWindow& w = s.cx->window;
  const uint8_t* p = w.readPtr;
  const uint8_t* const end = w.inputEnd;
  const uint8_t* limit = w.refillMark < end ? w.refillMark + 1 : end;
  const PrescanMemo& m = s.cx->tables.prescanMemo;
  if (m.valid != 0 && m.charset == s.cx->services->scanCharset && m.inComment == 0) {
    // Where the remembered scan ran out; the loop stops there.
    const int32_t pos = positionOf(s, p);
    if (pos < 0) return kGoOn;
    if (m.fromPos - pos < limit - p) limit = p + (m.fromPos - pos);
  }
  const ByteClasses& classes = s.cx->scanClasses;
  Outcome o = kGoOn;
  while (p < limit) {
    p = findTagStart(classes, p, limit);
    if (p == limit) break;
    if (*p != '<') {
      p += 2;  // a lead byte and its trail byte
      s.quietAt = p;
      continue;
    }
    const uint8_t* const after = tagIn(s, p + 1, end, &o);
    if (after == nullptr) break;
    p = after;
    s.quietAt = p;
    if (o != kGoOn) break;
  }
  w.readPtr = const_cast<uint8_t*>(p);
  return o;
}

void remember(Prescan& s) {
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
void finishColumns(HtmContext* cx, const Prescan& s) {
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

int32_t prescanTable(HtmContext* cx) {
  InputWindow& w = cx->window;
  TableState& t = cx->tables;
  uint8_t* const savedRead = w.readPtr;
  uint8_t* const savedEnd = w.inputEnd;
  uint8_t* const savedMark = w.refillMark;
  uint8_t* const savedRun = w.runStart;
  const int32_t savedPos = streamTell(cx);

  Prescan s;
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
      const Outcome o = scanFast(s);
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
    const Outcome o = scanTag(s);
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
