// Searching ahead for a closing tag.  The window given is never changed
// while searching: once the search passes the refill mark, every further
// read goes into a scratch window of the search's own, which replaces the
// given window's contents only when the closing tag was found.
#include "input/skip.h"

#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/context.h"
#include "core/host.h"
#include "input/names.h"

namespace {

int32_t nameLength(const char* name) {
  return static_cast<int32_t>(std::strlen(name));
}

// Does `name` follow at p?  Bytes at and after `end` count as NUL, so the
// comparison never reads past the window's valid bytes.
bool nameAt(const uint8_t* p, const uint8_t* end, const char* name, int32_t n) {
  if (end - p >= n) return tagCompare(name, p, n) == 0;
  uint8_t bytes[16] = {};
  const int32_t have = static_cast<int32_t>(end - p);
  if (n >= static_cast<int32_t>(sizeof bytes)) return false;
  std::memcpy(bytes, p, static_cast<size_t>(have));
  return tagCompare(name, bytes, n) == 0;
}

uint8_t* rebase(uint8_t* p, const uint8_t* from, uint8_t* to) {
  return to + (p - from);
}

bool sameName(const char* a, const char* b) {
  return a[0] != '\0' && std::strcmp(a, b) == 0;
}

CloseTagMemo* findMemo(HtmContext* cx, const char* name) {
  for (CloseTagMemo& m : cx->skips.memos)
    if (sameName(m.name, name)) return &m;
  return nullptr;
}

void remember(HtmContext* cx, const char* name, int32_t fromPos) {
  CloseTagMemo* m = findMemo(cx, name);
  if (m == nullptr) {
    for (CloseTagMemo& slot : cx->skips.memos) {
      if (slot.name[0] == '\0') {
        m = &slot;
        break;
      }
    }
  }
  if (m == nullptr) m = &cx->skips.memos[0];
  std::strncpy(m->name, name, sizeof m->name - 1);
  m->name[sizeof m->name - 1] = '\0';
  m->fromPos = fromPos;
  m->charset = cx->services->scanCharset;
}

// The first byte from p on, before limit, that is '<' or may begin a
// double-byte character (one from firstLead up), or limit.  Only for sets
// whose lead bytes all lie at 0x80 or above.
uint8_t* pastPlainBytes(const ByteClasses& t, uint8_t* p, const uint8_t* limit) {
#if defined(__SSE2__)
  const __m128i open = _mm_set1_epi8('<');
  const __m128i lead = _mm_set1_epi8(static_cast<char>(t.firstLead < 256 ? t.firstLead : 0xFF));
  const bool leads = t.firstLead < 256;
  while (limit - p >= 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    __m128i hit = _mm_cmpeq_epi8(x, open);
    if (leads) hit = _mm_or_si128(hit, _mm_cmpeq_epi8(_mm_max_epu8(x, lead), x));
    const uint32_t mask = static_cast<uint32_t>(_mm_movemask_epi8(hit));
    if (mask != 0) return p + __builtin_ctz(mask);
    p += 16;
  }
#endif
  while (p < limit && *p != '<' && static_cast<int32_t>(*p) < t.firstLead) ++p;
  return p;
}

}  // namespace

void resetSkips(HtmContext* cx) {
  cx->skips = SkipState{};
}

int32_t skipToCloseTag(HtmContext* cx, const char* name, uint8_t* window) {
  InputWindow& w = cx->window;
  uint8_t* const base = window != nullptr ? window : w.inputBuffer;
  uint8_t* const savedRead = w.readPtr;
  uint8_t* const savedEnd = w.inputEnd;
  uint8_t* const savedMark = w.refillMark;
  uint8_t* const savedRun = w.runStart;
  const int32_t n = nameLength(name);
  const uint8_t* cls = cx->scanClasses.cls;
  uint8_t scratch[kWindowSize];
  int32_t tally = 0;
  bool refillsAllowed = true;
  bool scratchUsed = false;
  bool found = false;
  bool ranOut = true;
  // Stream positions: of inputEnd, of the byte after the last lead byte,
  // and where a failed search of the same name proved there is nothing.
  int32_t endPos = streamTell(cx);
  const CloseTagMemo* memo = findMemo(cx, name);
  const bool memoApplies =
      endPos >= 0 && memo != nullptr && memo->charset == cx->services->scanCharset;
  const int32_t stopPos = memoApplies ? memo->fromPos : INT32_MAX;
  auto positionOf = [&](const uint8_t* q) { return positionInStream(w, endPos, q); };
  int32_t plainFrom = endPos >= 0 ? positionOf(w.readPtr) : -1;
  // Where every lead byte lies at 0x80 or above, plain bytes are passed in
  // blocks.
  const bool plainBlocks = cx->scanClasses.firstLead >= 0x80;
  // A search that starts at the very end of a window that is not the last
  // block reads on before it looks.
  if (w.readPtr >= w.inputEnd && !isLastBlock(w)) {
    const int32_t before = tally;
    if (lookAheadRefill(cx, scratch, &tally)) {
      scratchUsed = true;
      if (endPos >= 0) endPos += before - tally;
    } else {
      refillsAllowed = false;
    }
  }
  while (w.readPtr < w.inputEnd) {
    if (endPos >= 0 && positionOf(w.readPtr) >= stopPos) {
      ranOut = false;
      break;
    }
    uint8_t* p = w.readPtr;
    if (plainBlocks && *p != '<' && cls[*p] != kLead) {
      // A stretch of plain bytes goes at once, as far as the byte after the
      // refill mark or the memo's position, where the loop looks again.
      const uint8_t* limit = w.inputEnd;
      if (refillsAllowed && w.refillMark < limit) limit = w.refillMark + 1;
      if (endPos >= 0 && stopPos != INT32_MAX) {
        const int64_t stopBack = static_cast<int64_t>(endPos) - stopPos;
        if (stopBack >= w.inputEnd - p) {
          limit = p + 1;
        } else if (stopBack > 0 && w.inputEnd - stopBack < limit) {
          limit = w.inputEnd - stopBack;
        }
      }
      w.readPtr = limit > p + 1 ? pastPlainBytes(cx->scanClasses, p + 1, limit) : p + 1;
    } else if (cls[*p] == kLead) {
      w.readPtr = p + 2;
      if (endPos >= 0) plainFrom = positionOf(w.readPtr);
    } else if (*p == '<' && p + 1 < w.inputEnd && p[1] == '/') {
      w.readPtr = p + 2;
      if (nameAt(w.readPtr, w.inputEnd, name, n)) {
        w.readPtr += n;
        found = true;
        break;
      }
    } else {
      w.readPtr = p + 1;
    }
    if (refillsAllowed && w.readPtr > w.refillMark) {
      const int32_t before = tally;
      if (lookAheadRefill(cx, scratch, &tally)) {
        scratchUsed = true;
        if (endPos >= 0) endPos += before - tally;
      } else {
        refillsAllowed = false;
      }
    }
  }
  if (found) {
    if (scratchUsed) {
      std::memcpy(base, scratch, sizeof scratch);
      w.readPtr = rebase(w.readPtr, scratch, base);
      w.inputEnd = rebase(w.inputEnd, scratch, base);
      w.refillMark = rebase(w.refillMark, scratch, base);
      w.runStart = rebase(w.runStart, scratch, base);
      if (base == w.inputBuffer) {
        sealWindow(w);
        ++w.refillCount;  // the tag's '<' is gone from the window
      }
    }
    return 1;
  }
  // Only a search that met the end of the input proves anything.
  if (ranOut && plainFrom >= 0 && (!refillsAllowed || isLastBlock(w)))
    remember(cx, name, plainFrom);
  w.readPtr = savedRead;
  w.inputEnd = savedEnd;
  w.refillMark = savedMark;
  w.runStart = savedRun;
  if (tally != 0) streamSeek(cx, tally, 1);
  return 0;
}
