// The pre-scan's fast scan: the same steps as the loop in prescanTable and
// scanTag (prescan.cpp), taken on window bytes through a local pointer while
// every byte they look at is already in the window, so that no step would
// have read ahead.  It never passes the text limit of skipText (the byte
// after the refill mark, a remembered position), and it gives a tag back to
// the loop, untouched, where the bytes end before the tag does or the tag is
// a caption or a comment: the loop then reads it as it always has.  A cell's
// counts are changed only once its tag has been read.
#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/context.h"
#include "input/bytes.h"
#include "input/names.h"
#include "tables/prescan.h"

namespace {

// The first byte from p on, before limit, that starts a tag or is a lead
// byte; limit when there is none.  noLeads: the character set has no lead
// bytes (firstLead is 256).
const uint8_t* findTagStart(const ByteClasses& t, bool noLeads, const uint8_t* p,
                            const uint8_t* limit) {
  if (noLeads) {
#if defined(__SSE2__)
    // The window's guard bytes lie after inputEnd, so sixteen bytes from
    // any byte before it can be loaded; bytes from limit on are masked off.
    const __m128i lt = _mm_set1_epi8('<');
    // Most runs of cell text are shorter than 32 bytes: one test for the
    // first 32 keeps the predictor from guessing which half holds the '<'.
    for (; limit - p >= 32; p += 32) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
      const uint32_t mask = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, lt))) |
                            static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(y, lt))) << 16;
      if (mask != 0) return p + __builtin_ctz(mask);
    }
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

// The bytes readNumber passes before the digits: blanks, '=' and '"'.
constexpr std::array<uint8_t, 256> numberLeadIns() {
  std::array<uint8_t, 256> leadIn{};
  for (int32_t b = 0; b <= 0x20; ++b) leadIn[static_cast<size_t>(b)] = 1;
  leadIn['='] = leadIn['"'] = 1;
  return leadIn;
}
constexpr std::array<uint8_t, 256> kNumberLeadIns = numberLeadIns();

// readNumber on window bytes: null where it would have read ahead.
[[gnu::always_inline]] inline const uint8_t* numberIn(const uint8_t* p, const uint8_t* end,
                                                      int32_t* out) {
  // Most values are '=', perhaps a quote, and one to three digits well
  // inside the window: the bytes the loops below would take.
  if (end - p > 8 && *p == '=') {
    const uint8_t* q = p[1] == '"' ? p + 2 : p + 1;
    const uint32_t d0 = static_cast<uint32_t>(q[0]) - '0';
    const uint32_t d1 = static_cast<uint32_t>(q[1]) - '0';
    const uint32_t d2 = static_cast<uint32_t>(q[2]) - '0';
    if (d0 < 10 && d1 >= 10) {
      *out = static_cast<int32_t>(d0);
      return q + 1;
    }
    if (d0 < 10 && d2 >= 10) {
      *out = static_cast<int32_t>(d0 * 10 + d1);
      return q + 2;
    }
    if (d0 < 10 && static_cast<uint32_t>(q[3]) - '0' >= 10) {
      *out = static_cast<int32_t>(d0 * 100 + d1 * 10 + d2);
      return q + 3;
    }
  }
  while (p < end && kNumberLeadIns[*p] != 0) ++p;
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

// Up to eight bytes as a little-endian load places them, the first in the
// low byte.
template <size_t N>
constexpr uint64_t textWord(const char (&text)[N]) {
  uint64_t word = 0;
  for (size_t i = 0; i + 1 < N; ++i)
    word |= static_cast<uint64_t>(static_cast<uint8_t>(text[i])) << (8 * i);
  return word;
}

#if !defined(__SSE2__)
// Is the byte at q the start of a stop of the search in cellIn?  As the
// stop mask tells it: '<', '>', or a first letter with the name's second
// letter after it.
inline bool isCellStop(const uint8_t* q) {
  const uint8_t b = static_cast<uint8_t>(*q | 0x20);
  const uint8_t next = static_cast<uint8_t>(q[1] | 0x20);
  return b == '<' || b == '>' || (b == 'w' && next == 'i') ||
         ((b == 'c' || b == 'r') && next == 'o');
}
#endif

// cellIn's loop for the attributes of the usual shape, one after another
// from p: a blank, then width, colspan or rowspan with its number, or a
// bgcolor with a quoted value that holds no stop, the way the loop reads
// them (the blank and the rest of bgcolor hold no stop it acts on).  Where
// the tag ends after its '>'; null with p moved to where the loop goes on
// (a number that runs to the window's end is left to it as well).
[[gnu::always_inline]] inline const uint8_t* cellAttrsQuick(const PrescanState& s,
                                                            const uint8_t*& p, const uint8_t* end,
                                                            CellAttrs* a) {
  if constexpr (std::endian::native != std::endian::little) return nullptr;
  // Every read below but a value's digits lies within 32 bytes of p.
  while (end - p > 32 && *p == ' ') {
    uint64_t have = 0;
    std::memcpy(&have, p, 8);
    const uint64_t folded = have | 0x2020202020202000u;
    int32_t v = 0;
    const uint8_t* q = nullptr;
    if ((folded & 0x00FFFFFFFFFFFFFFu) == textWord(" width=")) {
      q = numberIn(p + 6, end, &v);
      if (q == nullptr) break;
      a->width = *q == '%' ? percentWidth(s, v) : v;
    } else if (folded == textWord(" colspan")) {
      q = numberIn(p + 8, end, &v);
      if (q == nullptr) break;
      if (v != 0) a->colspan = v;
    } else if (folded == textWord(" rowspan")) {
      q = numberIn(p + 8, end, &v);
      if (q == nullptr) break;
      a->rowsExtra = v - 1;
    } else if (folded == textWord(" bgcolor") && p[8] == '=' && p[9] == '"') {
      q = p + 10;
#if defined(__SSE2__)
      // The closing quote among the sixteen bytes from q, and no stop the
      // search would take before it (a value without a quote there is left
      // to the search).
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(q));
      const uint32_t quotes =
          static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('"'))));
      if (quotes == 0) return nullptr;
      if ((cellStopMask(q) & ((quotes & (0u - quotes)) - 1)) != 0) return nullptr;
      q += __builtin_ctz(quotes) + 1;
#else
      for (const uint8_t* const last = q + 16; q < last && *q != '"'; ++q)
        if (isCellStop(q)) return nullptr;
      if (*q != '"') return nullptr;
      ++q;
#endif
    } else {
      return nullptr;
    }
    p = q;
    if (*p == '>') return p + 1;
  }
  return nullptr;
}

// On 32-bit x86 the scan loop keeps its few registers for the search of
// the next tag when a cell's attributes are read out of line.
#if defined(__i386__)
#define CELL_IN_NOINLINE [[gnu::noinline]]
#else
#define CELL_IN_NOINLINE
#endif

// scanCell on window bytes, from just after the name: where it ends (after
// its '>' or '<'), or null where the loop must read the tag instead.
CELL_IN_NOINLINE const uint8_t* cellIn(const PrescanState& s, const uint8_t* p, const uint8_t* end,
                                       CellAttrs* a, bool* broken) {
  if (const uint8_t* after = cellAttrsQuick(s, p, end, a)) return after;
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
    } else {
      continue;
    }
    // A value most often ends the tag: numberIn left p inside the window.
    if (*p == '>') return p + 1;
  }
}

// Up to four bytes as tagIn puts them together, the first in the low byte.
template <size_t N>
constexpr uint32_t bytesWord(const char (&text)[N]) {
  static_assert(N <= 5, "four bytes at most");
  return static_cast<uint32_t>(textWord(text));
}

// The bytes after a tag's '<' that tagIn reads without a check of the
// window's end.
constexpr int32_t kTagHead = 6;

// scanTag on window bytes, from just after the '<', with kTagHead bytes
// or more before end.  Null, with nothing changed, where the loop must
// read the tag instead.
const uint8_t* tagIn(PrescanState& s, const uint8_t* p, const uint8_t* end, PrescanOutcome* o,
                     const uint8_t** next) {
  *o = kGoOn;
  // The tags of most cells and rows, "</td>", "<td>" and the like, are told
  // by their first bytes, as the steps below would tell them.  The scan
  // takes no '<' with fewer than kTagHead bytes after it before end.
  {
    // The four bytes as one word, the first in the low byte.  A closing tag
    // is told with its letters folded and '/' and '>' as they are, an
    // opening one with its two letters folded and its '>' as it is.
    const uint32_t word = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                          static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    if (p[0] == '/') {
      const uint32_t closing = word | 0x00202000u;
      if (closing == bytesWord("/td>") || closing == bytesWord("/th>") ||
          closing == bytesWord("/tr>")) {
        // Most are followed by a line end and the next tag.
        if (p[4] == '\n' && p[5] == '<') *next = p + 5;
        return p + 1;  // where the comparison with "table" leaves it
      }
    } else {
      const uint32_t opening = (word | 0x2020u) & 0x00FFFFFFu;
      if (opening == bytesWord("td>") || opening == bytesWord("th>")) {
        countCell(s, CellAttrs{});
        return p + 3;
      }
      if (opening == bytesWord("tr>")) {
        countRow(s);
        if (p[3] == '\n' && p[4] == '<') *next = p + 4;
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
      countRow(s);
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

}  // namespace

PrescanOutcome scanWindowBytes(PrescanState& s) {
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
  // Every tag's first bytes are then in the window: the loop takes the
  // tags after that.
  if (end - p <= kTagHead) return kGoOn;
  if (limit > end - kTagHead) limit = end - kTagHead;
  const ByteClasses& classes = s.cx->scanClasses;
  // Where the lead bytes begin does not change while the scan runs.
  const bool noLeads = classes.firstLead == 256;
  const bool leadLetters = classes.firstLead <= 'z';
  PrescanOutcome o = kGoOn;
  // Where tagIn saw the next '<', with only the letters of a row tag or a
  // closing cell or row tag, its '>' and a line end before it: the search
  // for it is not needed (none of those bytes is a lead byte either).
  const uint8_t* next = nullptr;
  while (p < limit) {
    if (next != nullptr) {
      p = next;
      next = nullptr;
    } else {
      p = findTagStart(classes, noLeads, p, limit);
      if (p == limit) break;
      if (*p != '<') {
        p += 2;  // a lead byte and its trail byte
        s.quietAt = p;
        continue;
      }
    }
    const uint8_t* const after = tagIn(s, p + 1, end, &o, &next);
    if (after == nullptr) break;
    p = after;
    s.quietAt = p;
    if (o != kGoOn) break;
    if (next != nullptr && (next >= limit || leadLetters)) next = nullptr;
  }
  w.readPtr = const_cast<uint8_t*>(p);
  return o;
}
