// Searching ahead for a closing tag.  The window given is never changed
// while searching: once the search passes the refill mark, every further
// read goes into a scratch window of the search's own, which replaces the
// given window's contents only when the closing tag was found.
#include "input/skip.h"

#include <cstring>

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

}  // namespace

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
  while (w.readPtr < w.inputEnd) {
    uint8_t* p = w.readPtr;
    if (cls[*p] == kLead) {
      w.readPtr = p + 2;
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
      if (lookAheadRefill(cx, scratch, &tally)) {
        scratchUsed = true;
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
  w.readPtr = savedRead;
  w.inputEnd = savedEnd;
  w.refillMark = savedMark;
  w.runStart = savedRun;
  if (tally != 0) streamSeek(cx, tally, 1);
  return 0;
}
