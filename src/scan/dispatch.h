// The tag dispatcher: recognises a tag by its first letter and a short
// comparison of the letters after it, calls the handler that owns it, and
// passes over whatever is left of the tag up to its '>'.
#pragma once

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/context.h"
#include "input/bytes.h"
#include "scan/tags.h"
#if HTM_WIDE_BLOCKS
#include <immintrin.h>
#endif

struct HtmContext;

// What the text step does after dispatchTag returns.
enum TagOutcome : int32_t {
  kTagDone = 0,    // readPtr is on the tag's last byte; the next run starts after it
  kTagIsText = 1,  // the '<' at readPtr is text and starts the next run
};

// Called with readPtr on a '<', after the pending run was written.
int32_t dispatchTag(HtmContext* cx);

// The tag of `slots` (KnownTags or SpareKnownTags) that the '<' at lt
// begins, or null.  Reads the eight bytes from lt, which lie inside the
// window's record: its guard bytes follow inputEnd.  Only outside listing and
// xmp text, where every tag is a tag.
[[gnu::always_inline]] inline const KnownTag* knownTagIn(
    const std::array<std::array<KnownTag, kKnownTagSlots>, 2>& slots, const uint8_t* lt) {
  const int32_t closing = lt[1] == '/' ? 1 : 0;
  uint16_t key = 0;
  std::memcpy(&key, lt + 1 + closing, sizeof key);
  const KnownTag& tag = slots[closing][knownTagSlot(key)];
#if defined(__SSE2__) && !defined(__x86_64__)
  // Without 64-bit registers: the eight bytes compared at once in an SSE2
  // register, where the masked word would go through two halves.
  const auto eight = [](const void* from) {
    return _mm_loadl_epi64(static_cast<const __m128i*>(from));
  };
  const __m128i masked = _mm_and_si128(eight(lt), eight(&tag.mask));
  if (_mm_movemask_epi8(_mm_cmpeq_epi8(masked, eight(&tag.word))) != 0xFFFF) return nullptr;
#else
  uint64_t have = 0;
  std::memcpy(&have, lt, sizeof have);
  if ((have & tag.mask) != tag.word) return nullptr;
#endif
  if (tag.endAt != 0 && lt[tag.endAt] != '>' && lt[tag.endAt] > 0x20) return nullptr;
  return &tag;
}

// The known tag that the '<' at lt begins, or null (knownTagIn KnownTags).
[[gnu::always_inline]] inline const KnownTag* knownTagAt(const uint8_t* lt) {
  return knownTagIn(KnownTags, lt);
}

// knownTagAt out of line, compiled as the reader is (its tests call it), and
// the same for SpareKnownTags, which dispatchTag looks at.
const KnownTag* knownTagAtCompiled(const uint8_t* lt);
const KnownTag* spareTagAtCompiled(const uint8_t* lt);

// Scans past the rest of a tag whose handler left readPtr short of its '>',
// as dispatchTag does; lt is the tag's '<' and refills the window's count
// when the tag began.
void passOverTag(HtmContext* cx, uint8_t* lt, uint32_t refills);

// Of the thirty-two bytes at p, the places of '>' or '<' (ends) and of
// quotes ('"' or '\'').
struct TagBlockMarks {
  uint32_t ends;
  uint32_t quotes;
};

#if defined(__SSE2__)
[[gnu::always_inline]] inline uint32_t tagMarksOf16(const uint8_t* p, uint32_t* quotes) {
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i ends =
      _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('>')), _mm_cmpeq_epi8(x, _mm_set1_epi8('<')));
  const __m128i q =
      _mm_or_si128(_mm_cmpeq_epi8(x, _mm_set1_epi8('"')), _mm_cmpeq_epi8(x, _mm_set1_epi8('\'')));
  *quotes = static_cast<uint32_t>(_mm_movemask_epi8(q));
  return static_cast<uint32_t>(_mm_movemask_epi8(ends));
}

[[gnu::always_inline]] inline TagBlockMarks tagBlockMarks(const uint8_t* p) {
  uint32_t low = 0;
  uint32_t high = 0;
  const uint32_t endsLow = tagMarksOf16(p, &low);
  const uint32_t endsHigh = tagMarksOf16(p + 16, &high);
  return {endsLow | endsHigh << 16, low | high << 16};
}
#endif

#if HTM_WIDE_BLOCKS
[[gnu::target("avx2")]] inline TagBlockMarks tagBlockMarksWide(const uint8_t* p) {
  const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
  const __m256i ends = _mm256_or_si256(_mm256_cmpeq_epi8(x, _mm256_set1_epi8('>')),
                                       _mm256_cmpeq_epi8(x, _mm256_set1_epi8('<')));
  const __m256i quotes = _mm256_or_si256(_mm256_cmpeq_epi8(x, _mm256_set1_epi8('"')),
                                         _mm256_cmpeq_epi8(x, _mm256_set1_epi8('\'')));
  return {static_cast<uint32_t>(_mm256_movemask_epi8(ends)),
          static_cast<uint32_t>(_mm256_movemask_epi8(quotes))};
}
#endif

// tagEnd(cx, p, true) for the usual tag, where no byte begins a double-byte
// character: the first '>' or '<' from p on, when every quote before it
// that lies outside a value comes right after an '=' (past p) and so opens
// one, and the end lies outside the values.  Null where that does not hold
// (a quote after a space, a '>' inside a value) or the end is not found in
// whole blocks of thirty-two bytes before `end`: tagEnd decides those.
// kWide: in the text step's AVX2 form.
template <bool kWide>
[[gnu::always_inline]] inline uint8_t* plainTagEnd(uint8_t* p, const uint8_t* end) {
#if defined(__SSE2__)
  uint8_t* block = p;
  uint8_t open = 0;  // the quote of the value the scan is inside, or 0
  while (end - block >= 32) {
    TagBlockMarks marks;
#if HTM_WIDE_BLOCKS
    if constexpr (kWide)
      marks = tagBlockMarksWide(block);
    else
#endif
      marks = tagBlockMarks(block);
    // The quotes before the block's first end.
    uint32_t quotes = marks.quotes & (marks.ends != 0 ? (marks.ends & (0u - marks.ends)) - 1 : ~0u);
    for (; quotes != 0; quotes &= quotes - 1) {
      const uint8_t* q = block + __builtin_ctz(quotes);
      if (open == 0) {
        if (q == p || q[-1] != '=') return nullptr;
        open = *q;
      } else if (*q == open) {
        open = 0;
      }
    }
    if (marks.ends != 0) return open == 0 ? block + __builtin_ctz(marks.ends) : nullptr;
    block += 32;
  }
#else
  (void)p;
  (void)end;
#endif
  return nullptr;
}

// plainTagEnd out of line, compiled as the reader is (its tests call these):
// the baseline form, and where the build has them the AVX2 one, which only
// a processor with AVX2 may run.
uint8_t* plainTagEndBaseline(uint8_t* p, const uint8_t* end);
#if HTM_WIDE_BLOCKS
uint8_t* plainTagEndWide(uint8_t* p, const uint8_t* end);
#endif

// dispatchTag for a tag that knownTagAt knows: the same handler from the
// same byte, and the same pass over the rest of the tag.  Inline for the
// text step, which calls it for most tags; kWide in its AVX2 form.
template <bool kWide = false>
[[gnu::always_inline]] inline int32_t dispatchKnownTag(HtmContext* cx, const KnownTag& tag) {
  InputWindow& w = cx->window;
  uint8_t* const lt = w.readPtr;
  const uint32_t refills = w.refillCount;
  w.readPtr = lt + tag.handlerFrom;
  if (tag.handler(cx, tag.open) == 0) cx->call.result = HTM_ERR_MEMORY;
  // Most handlers stop on the tag's '>', where the pass over ends at once.
  uint8_t* const p = w.readPtr;
  const ByteClasses& t = cx->scanClasses;
  if (p > lt && p < w.inputEnd && *p == '>' && t.cls[static_cast<uint8_t>('>')] != kLead)
    return kTagDone;
  // Most of the others stopped before attributes they do not read.
  if (p > lt && t.firstLead >= 256 && w.refillCount == refills) {
    // The baseline form calls it: inline, its registers would cost the text
    // loop more than the call (most of all with the eight of a 32-bit build).
    uint8_t* e = nullptr;
    if constexpr (kWide)
      e = plainTagEnd<true>(p, w.inputEnd);
    else
      e = plainTagEndBaseline(p, w.inputEnd);
    if (e != nullptr) {
      w.readPtr = *e == '>' ? e : e - 1;
      return kTagDone;
    }
  }
  passOverTag(cx, lt, refills);
  return kTagDone;
}

// The first row of `letter` (a byte below 128 with rows in TagTable) from
// row `from` on that matches the name whose first letter is just before p,
// or -1.  Reads up to ten bytes from p.
int32_t findTagRow(uint8_t letter, int32_t from, const uint8_t* p);

// The first '>' or '<' from p on, or null.  With quotes, a value in quotes
// after '=' is passed over whole, so "a<b>" in href="#a<b>" ends nothing; a
// quote that does not close before the end of the window gives null.
uint8_t* tagEnd(const HtmContext* cx, uint8_t* p, bool quotes);
