// The format routines that every block tag calls, with their common case
// inline, for the handlers of the block tags that come by the thousand
// (paragraphs, divisions, items, definition lists):
//
//   elementStarts, elementOpened, elementEnds: outside a stretch of hidden
//     text, nearly always, none of them has anything to do but answer;
//   readBlockAttrs: a tag without attributes (or a call that reads none),
//     or whose attributes up to its '>' within sixty-four bytes hold no
//     align, dir or style, keeps the alignment in force, and most often
//     that is the one written.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/context.h"
#include "format/paragraphs.h"
#include "format/styles.h"

inline int32_t elementStartsInline(HtmContext* cx, uint8_t element) {
  if (cx->style.hidden.element == kElementNone) return cx->emitEnabled;
  return elementStarts(cx, element);
}

// Outside a hidden stretch an element that leaves its text shown opens
// nothing; only one whose style turned the text off goes the long way.
inline void elementOpenedInline(HtmContext* cx, uint8_t element, int32_t shownBefore) {
  if (cx->style.hidden.element == kElementNone && (shownBefore == 0 || cx->emitEnabled != 0))
    return;
  elementOpened(cx, element, shownBefore);
}

inline void elementEndsInline(HtmContext* cx, uint8_t element) {
  if (cx->style.hidden.element != kElementNone) elementEnds(cx, element);
}

#if defined(__SSE2__)
// Of the sixteen bytes at p, the places of '<' and '>' (ends) and of the
// pairs that may begin align, dir or style: 'a' 'l', 'd' 'i', 's' 't', folded
// as readBlockAttrs folds them.  Reads seventeen bytes.
[[gnu::always_inline]] inline uint32_t blockStopsOf16(const uint8_t* p, uint32_t* ends) {
  const __m128i fold = _mm_set1_epi8(0x20);
  const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i f = _mm_or_si128(x, fold);
  const __m128i next = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 1)), fold);
  const __m128i names =
      _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(f, _mm_set1_epi8('a')),
                                              _mm_cmpeq_epi8(next, _mm_set1_epi8('l'))),
                                _mm_and_si128(_mm_cmpeq_epi8(f, _mm_set1_epi8('d')),
                                              _mm_cmpeq_epi8(next, _mm_set1_epi8('i')))),
                   _mm_and_si128(_mm_cmpeq_epi8(f, _mm_set1_epi8('s')),
                                 _mm_cmpeq_epi8(next, _mm_set1_epi8('t'))));
  // '<' and '>' are the two bytes that give '>' with bit 1 set.
  *ends = static_cast<uint32_t>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_or_si128(x, _mm_set1_epi8(0x02)), _mm_set1_epi8('>'))));
  return static_cast<uint32_t>(_mm_movemask_epi8(names));
}
#endif

// The tag's '>' where it lies within the sixty-four bytes from p with no
// '<' and no pair that may begin a name before it, and sixty-nine bytes lie
// before `end` (so that the byte-by-byte scan would refill nothing on the
// way); else null, and readBlockAttrs decides.
[[gnu::always_inline]] inline const uint8_t* plainBlockAttrsEnd(const uint8_t* p,
                                                                const uint8_t* end) {
#if defined(__SSE2__)
  if (end - p < 69) return nullptr;
  for (int32_t at = 0; at < 64; at += 16) {
    uint32_t ends = 0;
    const uint32_t names = blockStopsOf16(p + at, &ends);
    if (ends != 0) {
      if ((names & ((ends & (0u - ends)) - 1)) != 0) return nullptr;
      const uint8_t* const e = p + at + __builtin_ctz(ends);
      return *e == '>' ? e : nullptr;
    }
    if (names != 0) return nullptr;
  }
  return nullptr;
#else
  (void)p;
  (void)end;
  return nullptr;
#endif
}

inline int32_t readBlockAttrsInline(HtmContext* cx, uint8_t openFlag) {
  const InputWindow& in = cx->window;
  const WriterState& w = cx->writer;
  if ((openFlag & kOpen) == 0 || (in.readPtr < in.inputEnd && *in.readPtr == '>')) {
    const int32_t align = w.alignStack[w.alignDepth] & 0x03;
    if (align == w.alignByte) return align;
  }
  return readBlockAttrs(cx, openFlag);
}

// readBlockAttrs(cx, kOpen) for the opening tags of divisions and headings,
// whose attributes are most often a class, a role or an id: passed
// over to the '>' at once where they hold no name it reads, after which
// readBlockAttrs would do at the '>' what it does for a tag without
// attributes.
inline int32_t readOpeningBlockAttrs(HtmContext* cx) {
  InputWindow& in = cx->window;
  const WriterState& w = cx->writer;
  if (in.readPtr < in.inputEnd) {
    if (*in.readPtr != '>') {
      const uint8_t* e = plainBlockAttrsEnd(in.readPtr, in.inputEnd);
      if (e == nullptr) return readBlockAttrs(cx, kOpen);
      in.readPtr = const_cast<uint8_t*>(e);
    }
    const int32_t align = w.alignStack[w.alignDepth] & 0x03;
    if (align == w.alignByte) return align;
  }
  return readBlockAttrs(cx, kOpen);
}
