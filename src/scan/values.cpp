#include "scan/values.h"

#include "reader/context.h"
#include "scan/entities.h"

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kCR = 13;
// Entity references are decoded from the window without refilling; this
// much must be in front of the '&'.
constexpr int32_t kEntityLookAhead = 16;

enum Quote : uint8_t { kBare, kDouble, kSingle };

// Makes sure the byte at readPtr and `ahead` - 1 more are in the window when
// the input has them.  0 when no byte is left at readPtr.
bool haveBytes(HtmContext* cx, int32_t ahead) {
  InputWindow& w = cx->window;
  if (w.inputEnd - w.readPtr < ahead && !isLastBlock(w)) refillInTag(cx);
  return w.readPtr < w.inputEnd;
}

void followEscape(const uint8_t* p, bool* twoByte) {
  if (p[0] == kCR) *twoByte = false;
  if (p[0] != kEsc) return;
  if (p[1] == '$' && (p[2] == 'B' || p[2] == 'D' || p[2] == '@' || (p[2] == '(' && p[3] == 'B')))
    *twoByte = true;
  if (p[1] == '(' && (p[2] == 'B' || p[2] == 'J')) *twoByte = false;
}

}  // namespace

uint32_t readAttrValue(HtmContext* cx, uint8_t* buffer, uint32_t capacity) {
  InputWindow& w = cx->window;
  if (capacity == 0) return 0;
  buffer[0] = '\0';
  for (;;) {
    if (!haveBytes(cx, 1)) return 0;
    if (*w.readPtr > 0x20 && *w.readPtr != '=') break;
    ++w.readPtr;
  }
  Quote quote = kBare;
  if (*w.readPtr == '"') quote = kDouble;
  if (*w.readPtr == '\'') quote = kSingle;
  if (quote != kBare) ++w.readPtr;

  const uint8_t* cls = cx->scanClasses.cls;
  uint32_t count = 0;
  uint32_t stored = 0;
  bool twoByte = false;
  for (;;) {
    if (!haveBytes(cx, 4)) {
      buffer[stored] = '\0';
      return 0;
    }
    const uint8_t b = *w.readPtr;
    if (cls[b] == kLead) {
      if (w.inputEnd - w.readPtr < 2) {  // the input ends inside the character
        buffer[stored] = '\0';
        return 0;
      }
      if (count + 2 < capacity) {
        buffer[stored++] = b;
        buffer[stored++] = w.readPtr[1];
      }
      count += 2;
      w.readPtr += 2;
      continue;
    }
    if ((b == '"' && quote == kDouble) || (b == '\'' && quote == kSingle) ||
        (b == ' ' && quote == kBare)) {
      break;
    }
    if (b == '>' && !twoByte) {
      --w.readPtr;
      break;
    }
    if (b == '&' && count < capacity) {
      haveBytes(cx, kEntityLookAhead);
      uint8_t decoded[9];
      const int32_t n = decodeEntity(cx, decoded);
      if (n > 0) {
        for (int32_t i = 0; i < n; ++i)
          if (stored < capacity) buffer[stored++] = decoded[i];
        count += static_cast<uint32_t>(n);
        ++w.readPtr;
        continue;
      }
    }
    if (count < capacity) buffer[stored++] = b;
    ++count;
    followEscape(w.readPtr, &twoByte);
    ++w.readPtr;
  }
  // A value that filled the buffer is cut to capacity - 1 bytes.
  buffer[stored < capacity ? stored : capacity - 1] = '\0';
  return count;
}
