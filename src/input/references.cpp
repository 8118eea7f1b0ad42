// The value is scanned in the window from keepMark on; refills keep it whole
// (refillFromMark), so it is copied once, when its end is known.
#include "input/references.h"

#include <cstring>

#include "core/context.h"
#include "input/names.h"

namespace {

bool isSlash(uint8_t b) {
  return b == '/' || b == '\\';
}

// Makes readPtr point at a byte: true when one is there after refilling
// from the mark, false when the input (or the room for the value) ended.
bool haveValueByte(HtmContext* cx) {
  InputWindow& w = cx->window;
  if (w.readPtr < w.inputEnd) return true;
  refillFromMark(cx);
  return w.readPtr < w.inputEnd;
}

// Passes over bytes up to 0x20 and '=' before a value; refills as a tag
// reader does.  True when a byte is left.
bool skipLeadIn(HtmContext* cx) {
  InputWindow& w = cx->window;
  for (;;) {
    if (!haveTagBytes(cx, 1)) return false;
    if (*w.readPtr > 0x20 && *w.readPtr != '=') return true;
    ++w.readPtr;
  }
}

bool endsValue(uint8_t b, bool quoted) {
  return b == '>' || (quoted ? b == '"' : b <= 0x20);
}

void copyOut(char* text, int32_t capacity, const uint8_t* from, int32_t n) {
  if (n > capacity - 1) n = capacity - 1;
  if (n < 0) n = 0;
  std::memcpy(text, from, static_cast<size_t>(n));
  text[n] = '\0';
}

}  // namespace

uint32_t readReference(HtmContext* cx, char* text, int32_t capacity, int32_t mode,
                       int32_t* filePos) {
  InputWindow& w = cx->window;
  text[0] = '\0';
  bool quoted = false;
  if (skipLeadIn(cx) && *w.readPtr == '"') {
    quoted = true;
    ++w.readPtr;
  }
  w.keepMark = w.readPtr;
  const uint8_t* cls = cx->scanClasses.cls;
  int32_t slashes = 0;
  int32_t third = 0;
  int32_t last = 0;
  bool ended = false;  // the value ended at a byte, not with the input
  while (haveValueByte(cx)) {
    const uint8_t b = *w.readPtr;
    if (cls[b] == kLead) {
      ++w.readPtr;
      if (haveValueByte(cx)) ++w.readPtr;
      continue;
    }
    if (endsValue(b, quoted)) {
      ended = true;
      break;
    }
    ++w.readPtr;
    if (!haveValueByte(cx)) break;
    if (!isSlash(*w.readPtr)) continue;
    const int32_t at = static_cast<int32_t>(w.readPtr - w.keepMark);
    ++slashes;
    if (slashes == 3) third = at;
    if (slashes >= 3) last = at;
    if (mode == kImageReference) {
      *w.readPtr = '/';
      *filePos = at + 1;
    }
  }
  const uint8_t* value = w.keepMark;
  const int32_t length = static_cast<int32_t>(w.readPtr - value);
  int32_t from = 0;
  if (mode == kImageReference && slashes >= 3 && length >= 5 && tagCompare("http:", value, 5) == 0)
    from = third + 1;
  copyOut(text, capacity, value + from, length - from);
  if (ended && *w.readPtr == '>') --w.readPtr;
  if (mode == kPlainReference) {
    *filePos = last;
    return static_cast<uint32_t>(third);
  }
  if (from != 0) *filePos -= from;
  // A value cut to the buffer keeps its file name position inside the copy.
  const int32_t copied = static_cast<int32_t>(std::strlen(text));
  if (*filePos > copied) *filePos = copied;
  if (*filePos < 0) *filePos = 0;
  return third != 0 ? static_cast<uint32_t>(third) : 1u;
}

int32_t peekAttrValue(HtmContext* cx, char* text, int32_t capacity) {
  InputWindow& w = cx->window;
  w.keepMark = w.readPtr;
  int32_t n = 0;
  bool quoted = false;
  while (haveValueByte(cx) && (*w.readPtr <= 0x20 || *w.readPtr == '=')) ++w.readPtr;
  if (haveValueByte(cx) && *w.readPtr == '"') {
    quoted = true;
    ++w.readPtr;
  }
  while (haveValueByte(cx) && !endsValue(*w.readPtr, quoted)) {
    if (n < capacity - 1) text[n++] = static_cast<char>(*w.readPtr);
    ++w.readPtr;
  }
  text[n] = '\0';
  w.readPtr = w.keepMark;
  return 1;
}
