// The tag dispatcher.  A tag acts on the formatting state at once; no tree
// is built.  Names are recognised in the window without copying: the first
// letter picks the rows of TagTable, and each row compares a few letters.
#include "scan/dispatch.h"

#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/context.h"
#include "input/names.h"
#include "scan/tags.h"

namespace {

bool endsName(uint8_t b) {
  return b == '>' || b <= 0x20;
}

bool isSpaceByte(uint8_t b) {
  return b == 9 || b == 10 || b == 13 || b == 32;
}

bool isLetter(uint8_t b) {
  const uint8_t lower = static_cast<uint8_t>(b | 0x20);
  return lower >= 'a' && lower <= 'z';
}

// Does the `after` of row i begin the input at p?  The eight bytes from p
// lie inside the window's record: its guard bytes follow inputEnd.
[[gnu::always_inline]] inline bool afterMatches(int32_t i, const uint8_t* p) {
  const TagRowKey& key = TagTableKeys[i];
  if (key.length == 0) return true;
  uint64_t have = 0;
  std::memcpy(&have, p, sizeof have);
  if (((have | 0x2020202020202020u) & key.mask) != key.word) return false;
  return key.length <= 8 || tagCompare(TagTable[i].after + 8, p + 8, key.length - 8) == 0;
}

// Does row i match the name whose first letter is just before p?
[[gnu::always_inline]] inline bool rowMatches(int32_t i, const uint8_t* p) {
  // Tested in turn rather than through a jump table: most rows are of the
  // first two kinds.
  const uint8_t match = TagTable[i].match;
  if (match == kEnd) return afterMatches(i, p) && endsName(p[TagTableKeys[i].length]);
  if (match == kPrefix) return afterMatches(i, p);
  if (match == kDirect) return afterMatches(i, p) && p[TagTableKeys[i].length] == '>';
  if (match == kDigit) return *p >= '1' && *p <= '6';
  return isLetter(p[0]) && endsName(p[1]);  // kOneLetter
}

// findTagRow, inline for the dispatcher.  The candidate masks leave out the
// rows whose first compared letter differs from p[0].
[[gnu::always_inline]] inline int32_t nextMatchingRow(uint8_t letter, int32_t from,
                                                      const uint8_t* p) {
  const int32_t start = TagTableStart[letter];
  uint32_t mask = TagTableCandidates[letter][kSecondSlotOf[p[0]]] & (~0u << (from - start));
  while (mask != 0) {
    const int32_t i = start + __builtin_ctz(mask);
    if (rowMatches(i, p)) return i;
    mask &= mask - 1;
  }
  return -1;
}

// In listing or xmp text, only the element's own closing tag is a tag; either
// closing tag ends either element.
void endsListing(HtmContext* cx, const uint8_t* lt) {
  const uint8_t* p = lt + 2;
  const uint8_t* end = cx->window.inputEnd;
  while (p < end && isSpaceByte(*p)) ++p;
  if (p >= end) return;
  if ((*p | 0x20) == 'l' && tagCompare("listing", p, 7) == 0) cx->scan.listingMode = 0;
  if ((*p | 0x20) == 'x' && tagCompare("xmp", p, 3) == 0) cx->scan.listingMode = 0;
}

// The tag's '<' is still in the window unless a handler refilled it.
bool tagStartKept(const HtmContext* cx, uint32_t refills) {
  return cx->window.refillCount == refills;
}

// Writes the '<' of a tag that turned out to be text.
void writeLessThan(HtmContext* cx) {
  static const uint8_t lessThan = '<';
  writeTextRun(cx, &lessThan, 1);
}

// Scans to the tag's '>'.  A '<' first means the tag was not closed: scanning
// resumes at that '<'.  Quoted values are passed over whole, unless a quote
// does not close within the window: then the first '>' or '<' ends the tag
// all the same.  The end of the input first means the tag was cut off: its
// '<' is text, and scanning resumes after it.  When a handler refilled the
// window on the way, the '<' is gone from it, and the tag ends with the input.
[[gnu::noinline]] void scanPastTag(HtmContext* cx, uint8_t* lt, uint32_t refills) {
  InputWindow& w = cx->window;
  const bool kept = tagStartKept(cx, refills);
  uint8_t* const from = (kept && w.readPtr < lt + 1) ? lt + 1 : w.readPtr;
  uint8_t* p = tagEnd(cx, from, true);
  if (p == nullptr) p = tagEnd(cx, from, false);
  if (p != nullptr) {
    w.readPtr = *p == '>' ? p : p - 1;
    return;
  }
  if (!kept) {
    w.readPtr = w.inputEnd;
    return;
  }
  if (cx->scan.suppressText == 0) writeLessThan(cx);
  cx->scan.spaceAllowed = 1;
  w.readPtr = lt;
}

// Scans past the tag as scanPastTag does.  Most handlers stop on the tag's
// '>', where that scan would end at once: that case is decided here, without
// a call.  (After a refill lt is stale; the test then only misses the case.)
inline void passOver(HtmContext* cx, uint8_t* lt, uint32_t refills) {
  InputWindow& w = cx->window;
  uint8_t* const p = w.readPtr;
  if (p > lt && p < w.inputEnd && *p == '>' &&
      cx->scanClasses.cls[static_cast<uint8_t>('>')] != kLead)
    return;
  scanPastTag(cx, lt, refills);
}

// Tries the rows of letter c on the name after it.  Returns what the text
// step does next.
int32_t runRows(HtmContext* cx, uint8_t* lt, uint32_t refills, uint8_t c, uint8_t open) {
  InputWindow& w = cx->window;
  int32_t i =
      c < 128 && TagTableStart[c] >= 0 ? nextMatchingRow(c, TagTableStart[c], w.readPtr) : -1;
  if (i < 0) {
    // A frequent name that the known tags could not hold: its pass over
    // from the first letter, as knownTagAt's tags go.
    if (const KnownTag* spare = knownTagIn(SpareKnownTags, lt)) {
      w.readPtr = lt;
      return dispatchKnownTag(cx, *spare);
    }
  }
  while (i >= 0) {
    const TagRow& row = TagTable[i];
    w.readPtr += row.steps;
    if (row.handler == nullptr || (open == 0 && (row.flags & kOpenOnly))) break;
    const int32_t ok = row.handler(cx, open);
    // Most handlers succeed and have no flag that matters after them.
    if (ok && (row.flags & (kNoPassOver | kTryNext)) == 0) break;
    if (!ok && (row.flags & kFailIsText)) {
      // The rest of the tag is read as text.
      writeLessThan(cx);
      if (tagStartKept(cx, refills))
        w.readPtr = lt;
      else if (w.readPtr > w.inputBuffer)
        --w.readPtr;
      return kTagDone;
    }
    if (!ok && (row.flags & kFailEnds)) {
      cx->call.endNow = 1;
      return kTagDone;
    }
    if (!ok) cx->call.result = HTM_ERR_MEMORY;
    if (row.flags & kNoPassOver) return kTagDone;
    if ((row.flags & kTryNext) == 0) break;
    // The following rows are tried on the rest of the name.
    i = nextMatchingRow(c, i + 1, w.readPtr);
  }
  passOver(cx, lt, refills);
  return kTagDone;
}

}  // namespace

int32_t findTagRow(uint8_t letter, int32_t from, const uint8_t* p) {
  return nextMatchingRow(letter, from, p);
}

namespace {

// What tagEnd does with a byte outside quotes where no byte below 0x80
// begins a double-byte character.
enum TagByteKind : uint8_t {
  kKindWord,    // a byte of a name or an unquoted value (ASCII from 0x21 up)
  kKindSpace,   // 0x20 or below: changes nothing
  kKindEnd,     // '>' or '<'
  kKindEquals,  // '='
  kKindQuote,   // '"' or '\'': opens a value right after '='
  kKindHigh     // 0x80 and up: a double-byte character, or a byte of a word
};

constexpr std::array<uint8_t, 256> tagByteKinds() {
  std::array<uint8_t, 256> kinds{};
  for (int32_t b = 0; b < 256; ++b)
    kinds[b] = b <= 0x20 ? kKindSpace : b >= 0x80 ? kKindHigh : kKindWord;
  kinds['>'] = kinds['<'] = kKindEnd;
  kinds['='] = kKindEquals;
  kinds['"'] = kinds['\''] = kKindQuote;
  return kinds;
}
constexpr std::array<uint8_t, 256> kTagByteKind = tagByteKinds();

// From just past an opening quote: just past its closing quote, or null
// when the window ends first.  Double-byte characters go whole, and one
// clears *afterEquals as it does outside quotes.
// kLeads: the set has bytes that begin a double-byte character (firstLead
// below 256); without them the block search stops on the quote itself.
template <bool kLeads>
[[gnu::always_inline]] inline uint8_t* pastQuoted(const ByteClasses& t, uint8_t* p,
                                                  const uint8_t* end, uint8_t quote,
                                                  bool* afterEquals) {
  const uint8_t* cls = t.cls;
#if defined(__SSE2__)
  // Sixteen bytes at a time up to the quote or a byte that may begin a
  // double-byte character; the loop below decides on that byte.
  const __m128i lead = _mm_set1_epi8(static_cast<char>(kLeads ? t.firstLead : 0xFF));
  const __m128i q = _mm_set1_epi8(static_cast<char>(quote));
#endif
  for (;;) {
#if defined(__SSE2__)
    while (end - p >= 16) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      __m128i hit = _mm_cmpeq_epi8(x, q);
      if (kLeads) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(_mm_max_epu8(x, lead), x));
      const uint32_t mask = static_cast<uint32_t>(_mm_movemask_epi8(hit));
      if (mask != 0) {
        p += __builtin_ctz(mask);
        if (!kLeads) return p + 1;
        break;
      }
      p += 16;
    }
#endif
    if (p >= end) return nullptr;
    const uint8_t b = *p;
    if (cls[b] == kLead) {
      p += 2;
      *afterEquals = false;
    } else if (b == quote) {
      return p + 1;
    } else {
      ++p;
    }
  }
}

// tagEnd where no byte below 0x80 begins a double-byte character.  Until an
// '=', a quote opens nothing, so only '>', '<', '=' and the bytes that may
// begin a double-byte character stop the scan, which looks at sixteen bytes
// at a time; from an '=' to the first byte that is neither white space nor
// another '=', the bytes go one at a time by their kinds, and a quote there
// opens a value that goes in one call.
template <bool kLeads>
uint8_t* asciiTagEnd(const ByteClasses& t, uint8_t* p, const uint8_t* end, bool quotes) {
#if defined(__SSE2__)
  const __m128i lead = _mm_set1_epi8(static_cast<char>(kLeads ? t.firstLead : 0xFF));
  const __m128i close = _mm_set1_epi8('>');
  const __m128i open = _mm_set1_epi8('<');
  const __m128i equals = _mm_set1_epi8('=');
#endif
  uint8_t b = 0;
  while (p < end) {
    // No '=' counts: look for the next one, or the end.
    bool atEquals = false;
#if defined(__SSE2__)
    bool atStop = false;
    while (end - p >= 16) {
      const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      __m128i hit = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, close), _mm_cmpeq_epi8(x, open)),
                                 _mm_cmpeq_epi8(x, equals));
      if (kLeads) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(_mm_max_epu8(x, lead), x));
      const uint32_t mask = static_cast<uint32_t>(_mm_movemask_epi8(hit));
      if (mask != 0) {
        p += __builtin_ctz(mask);
        atStop = true;
        break;
      }
      p += 16;
    }
    // Without double-byte characters the search stops only on '>', '<' or
    // '='.
    if (!kLeads && atStop) {
      if (*p != '=') return p;
      atEquals = true;
    }
#endif
    if (!atEquals) {
      if (p >= end) break;
      b = *p;
      const uint8_t kind = kTagByteKind[b];
      if (kind == kKindEnd) return p;
      if (kind == kKindHigh) {
        p += t.cls[b] == kLead ? 2 : 1;
        continue;
      }
      if (kind != kKindEquals) {
        ++p;
        continue;
      }
    }
    // After '=': white space and more '=' keep it counting, a quote opens a
    // value, after whose closing quote it still counts.
    ++p;
    bool afterEquals = true;
    while (afterEquals && p < end) {
      b = *p;
      // Tested in turn, most frequent first: a value's quote comes right
      // after nearly every '='.
      const uint8_t kind = kTagByteKind[b];
      if (kind == kKindQuote && quotes) {
        p = pastQuoted<kLeads>(t, p + 1, end, b, &afterEquals);
        if (p == nullptr) return nullptr;
        // Most values are followed by the tag's '>', or by one space and
        // the next name, which ends the counting.
        if (afterEquals && end - p >= 2) {
          if (*p == '>') return p;
          if (*p == ' ' && kTagByteKind[p[1]] == kKindWord) {
            afterEquals = false;
            p += 2;
          }
        }
      } else if (kind == kKindSpace || kind == kKindEquals) {
        ++p;
      } else if (kind == kKindEnd) {
        return p;
      } else if (kind == kKindHigh) {
        afterEquals = false;
        p += t.cls[b] == kLead ? 2 : 1;
      } else {  // a word's byte, or a quote that opens nothing
        afterEquals = false;
        ++p;
      }
    }
  }
  return nullptr;
}

}  // namespace

uint8_t* tagEnd(const HtmContext* cx, uint8_t* p, bool quotes) {
  // Inside a tag, double-byte characters are those of the tag character set.
  const ByteClasses& t = cx->scanClasses;
  const uint8_t* const end = cx->window.inputEnd;
  if (t.firstLead >= 256) return asciiTagEnd<false>(t, p, end, quotes);
  if (t.firstLead >= 0x80) return asciiTagEnd<true>(t, p, end, quotes);
  // Where a byte below 0x80 may begin a double-byte character, each byte
  // outside quotes goes by the rule.
  bool afterEquals = false;
  while (p < end) {
    const uint8_t b = *p;
    if (t.cls[b] == kLead) {
      p += 2;
      afterEquals = false;
      continue;
    }
    if (b == '>' || b == '<') return p;
    if (quotes && afterEquals && (b == '"' || b == '\'')) {
      p = pastQuoted<true>(t, p + 1, end, b, &afterEquals);
      if (p == nullptr) return nullptr;
      continue;
    }
    if (b == '=') {
      afterEquals = true;
    } else if (b > 0x20) {
      afterEquals = false;
    }
    ++p;
  }
  return nullptr;
}

const KnownTag* knownTagAtCompiled(const uint8_t* lt) {
  return knownTagAt(lt);
}

const KnownTag* spareTagAtCompiled(const uint8_t* lt) {
  return knownTagIn(SpareKnownTags, lt);
}

uint8_t* plainTagEndBaseline(uint8_t* p, const uint8_t* end) {
  return plainTagEnd<false>(p, end);
}

#if HTM_WIDE_BLOCKS
[[gnu::target("avx2")]] uint8_t* plainTagEndWide(uint8_t* p, const uint8_t* end) {
  return plainTagEnd<true>(p, end);
}
#endif

void passOverTag(HtmContext* cx, uint8_t* lt, uint32_t refills) {
  // The usual case of scanPastTag, without its registers: the window still
  // holds the tag, the handler stopped inside it, and its end lies ahead.
  InputWindow& w = cx->window;
  if (tagStartKept(cx, refills) && w.readPtr >= lt + 1) {
    uint8_t* const p = tagEnd(cx, w.readPtr, true);
    if (p != nullptr) {
      w.readPtr = *p == '>' ? p : p - 1;
      return;
    }
  }
  scanPastTag(cx, lt, refills);
}

int32_t dispatchTag(HtmContext* cx) {
  InputWindow& w = cx->window;
  uint8_t* lt = w.readPtr;
  const uint32_t refills = w.refillCount;
  uint8_t open = kOpen;
  uint8_t* p = lt + 1;
  if (p < w.inputEnd && *p == '/') {
    if (cx->scan.listingMode != 0) endsListing(cx, lt);
    open = 0;
    ++p;
  }
  if (cx->scan.listingMode != 0) return kTagIsText;  // readPtr is still on the '<'
  const uint8_t* const end = w.inputEnd;
  while (p < end) {
    uint8_t c = *p++;
    if (c >= 'A' && c <= 'Z') c = static_cast<uint8_t>(c | 0x20);
    if (c < 9) break;
    if (isSpaceByte(c)) continue;
    if (c == '>') {
      w.readPtr = p - 1;  // an empty tag ends here
      return kTagDone;
    }
    w.readPtr = p;
    return runRows(cx, lt, refills, c, open);
  }
  w.readPtr = p;
  passOver(cx, lt, refills);
  return kTagDone;
}
