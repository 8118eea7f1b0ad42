// The text step's skips: how far plain text, preformatted text, double-byte
// text and spaces go from a byte on, sixteen or thirty-two bytes a step
// where the machine allows.  The text step inlines them; its AVX2 form
// inlines the AVX2 ones (the *Here forms), the other callers reach those
// through the out-of-line skipLeadWide and skipTextWide.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "input/bytes.h"
#if HTM_WIDE_BLOCKS
#include <immintrin.h>
#endif

namespace textskip {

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
// places of the thirty-two bytes from p + 1) at once, then of eight.  Inline
// in the text step's AVX2 form, skipLeadWide below for the other callers.
[[gnu::target("avx2")]] inline uint8_t* skipLeadWideHere(const ByteClasses& t, uint8_t* p,
                                                         const uint8_t* limit, const uint8_t* end) {
  // Each row holds one byte value: one broadcast each, whose low half serves
  // the sixteen-byte test.
  const __m256i wideLow0 = _mm256_set1_epi8(static_cast<char>(t.leadLow[0][0]));
  const __m256i wideSpan0 = _mm256_set1_epi8(static_cast<char>(t.leadSpan[0][0]));
  const __m256i wideLow1 = _mm256_set1_epi8(static_cast<char>(t.leadLow[1][0]));
  const __m256i wideSpan1 = _mm256_set1_epi8(static_cast<char>(t.leadSpan[1][0]));
  const __m128i low0 = _mm256_castsi256_si128(wideLow0);
  const __m128i span0 = _mm256_castsi256_si128(wideSpan0);
  const __m128i low1 = _mm256_castsi256_si128(wideLow1);
  const __m128i span1 = _mm256_castsi256_si128(wideSpan1);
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

[[gnu::target("avx2")]] uint8_t* skipLeadWide(const ByteClasses& t, uint8_t* p,
                                              const uint8_t* limit, const uint8_t* end);
#endif

// From a lead byte at p: past every double-byte character up to limit.
// Sixteen (with AVX2), eight or four characters are looked at a time while
// the last one's lead byte lies before limit; the loop after them steps one
// character at a time as the plain rule does, and never past the end of the
// input.  kWide: the caller is the text step's AVX2 form, which runs only
// where wideBlocks is 1.
template <bool kWide = false>
[[gnu::always_inline]] inline uint8_t* skipLeadStretch(const ByteClasses& t, uint8_t* p,
                                                       const uint8_t* limit, const uint8_t* end) {
#if HTM_WIDE_BLOCKS
  if constexpr (kWide) {
    if (t.leadRanges != 0) return skipLeadWideHere(t, p, limit, end);
    return leadStretchEnd(t.cls, p, limit, end);
  }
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

#if defined(__SSE2__)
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
#endif

// The byte rule for the bytes the blocks did not take: printable bytes, and
// spaces (outside preformatted text only single ones).
template <bool kPre>
inline uint8_t* skipTextBytes(const ByteClasses& t, uint8_t* p, const uint8_t* limit,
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
// The 32 bytes from q - 1.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i bytesBefore(const uint8_t* q) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q - 1));
}

// The stops among the 32 bytes at q as a bit mask; before: the bytes from
// q - 1, where a space marks a space after a space (outside preformatted
// text).
template <bool kPre>
[[gnu::target("avx2"), gnu::always_inline]] inline uint32_t wideStops(const uint8_t* q,
                                                                      __m256i before, __m256i space,
                                                                      __m256i lessThan,
                                                                      __m256i ampersand,
                                                                      __m256i low) {
  const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
  const __m256i z = _mm256_sub_epi8(x, space);
  __m256i m = _mm256_cmpeq_epi8(_mm256_max_epu8(z, low), z);
  m = _mm256_or_si256(m, _mm256_cmpeq_epi8(x, lessThan));
  m = _mm256_or_si256(m, _mm256_cmpeq_epi8(x, ampersand));
  if (!kPre)
    m = _mm256_or_si256(
        m, _mm256_and_si256(_mm256_cmpeq_epi8(x, space), _mm256_cmpeq_epi8(before, space)));
  return static_cast<uint32_t>(_mm256_movemask_epi8(m));
}

// The skips with AVX2, thirty-two bytes a step.  The control bytes and those
// from firstLead up are one range once 0x20 is taken off every byte.  Outside
// preformatted text a space stops where the byte before it is a space too:
// the thirty-two bytes from p - 1, compared in place, give those bytes, and
// in the first block the byte before p counts as none (it was not taken as
// a space).  Inline in the text step's AVX2 form, skipTextWide below for the
// other callers.  kAfterPrintable: the caller knows the byte before p is a
// printable byte, no space, so the first block needs no masking.
template <bool kPre, bool kAfterPrintable = false>
[[gnu::target("avx2")]] inline uint8_t* skipTextWideHere(const ByteClasses& t, uint8_t* p,
                                                         const uint8_t* limit) {
  const __m256i space = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.wideRows[0]));
  const __m256i lessThan = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.wideRows[1]));
  const __m256i ampersand = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.wideRows[2]));
  const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(t.wideRows[3]));
  uint32_t afterSpace = 0;
  if (limit - p >= 32) {
    // The first block's byte before p becomes 0, which is no space.
    const __m256i notFirst =
        _mm256_setr_epi8(0, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
                         -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
    const __m256i first =
        kAfterPrintable ? bytesBefore(p) : _mm256_and_si256(bytesBefore(p), notFirst);
    uint32_t stop = wideStops<kPre>(p, kPre ? space : first, space, lessThan, ampersand, low);
    for (;;) {
      if (stop != 0) return p + __builtin_ctz(stop);
      p += 32;
      if (limit - p < 32) break;
      stop = wideStops<kPre>(p, kPre ? space : bytesBefore(p), space, lessThan, ampersand, low);
    }
    afterSpace = p[-1] == ' ' ? 1 : 0;
  }
  return skipTextBytes<kPre>(t, p, limit, afterSpace);
}

template <bool kPre>
[[gnu::target("avx2")]] uint8_t* skipTextWide(const ByteClasses& t, uint8_t* p,
                                              const uint8_t* limit);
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

#if HTM_WIDE_BLOCKS
[[gnu::target("avx2")]] inline uint8_t* pastSpacesWide(uint8_t* q, const uint8_t* limit) {
  const __m256i space = _mm256_set1_epi8(' ');
  for (; limit - q >= 32; q += 32) {
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(q));
    const uint32_t other =
        ~static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, space)));
    if (other != 0) return q + __builtin_ctz(other);
  }
  while (q < limit && *q == ' ') ++q;
  return q;
}
#endif

// Past the spaces from q on, but not past limit; the AVX2 form looks at
// thirty-two bytes a time while they lie before limit.
template <bool kWide>
[[gnu::always_inline]] inline uint8_t* pastSpaces(uint8_t* q, uint8_t* limit) {
#if HTM_WIDE_BLOCKS
  if constexpr (kWide) return pastSpacesWide(q, limit);
#endif
  while (q < limit && *q == ' ') ++q;
  return q;
}

}  // namespace textskip
