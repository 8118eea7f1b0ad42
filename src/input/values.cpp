#include "input/values.h"

#include "core/context.h"
#include "input/entities.h"

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kCR = 13;
// Entity references are decoded from the window without refilling; this
// much must be in front of the '&'.
constexpr int32_t kEntityLookAhead = 16;

void followEscape(const uint8_t* p, bool* twoByte) {
  if (p[0] == kCR) *twoByte = false;
  if (p[0] != kEsc) return;
  if (p[1] == '$' && (p[2] == 'B' || p[2] == 'D' || p[2] == '@' || (p[2] == '(' && p[3] == 'B')))
    *twoByte = true;
  if (p[1] == '(' && (p[2] == 'B' || p[2] == 'J')) *twoByte = false;
}

}  // namespace

bool openValue(HtmContext* cx, ValueQuote* quote) {
  InputWindow& w = cx->window;
  for (;;) {
    if (!haveTagBytes(cx, 1)) return false;
    if (*w.readPtr > 0x20 && *w.readPtr != '=') break;
    ++w.readPtr;
  }
  *quote = kBareValue;
  if (*w.readPtr == '"') *quote = kDoubleQuoted;
  if (*w.readPtr == '\'') *quote = kSingleQuoted;
  if (*quote != kBareValue) ++w.readPtr;
  return true;
}

uint32_t readAttrValue(HtmContext* cx, uint8_t* buffer, uint32_t capacity) {
  InputWindow& w = cx->window;
  if (capacity == 0) return 0;
  buffer[0] = '\0';
  ValueQuote quote;
  if (!openValue(cx, &quote)) return 0;

  const uint8_t* cls = cx->scanClasses.cls;
  uint32_t count = 0;
  uint32_t stored = 0;
  bool twoByte = false;
  // A value that filled the buffer is cut to capacity - 1 bytes.
  auto terminate = [&] { buffer[stored < capacity ? stored : capacity - 1] = '\0'; };
  for (;;) {
    if (!haveTagBytes(cx, 4)) {
      terminate();
      return 0;
    }
    const uint8_t b = *w.readPtr;
    if (cls[b] == kLead) {
      if (w.inputEnd - w.readPtr < 2) {  // the input ends inside the character
        terminate();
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
    if ((b == '"' && quote == kDoubleQuoted) || (b == '\'' && quote == kSingleQuoted) ||
        (b == ' ' && quote == kBareValue)) {
      break;
    }
    if (b == '>' && !twoByte) {
      --w.readPtr;
      break;
    }
    if (b == '&' && count < capacity) {
      haveTagBytes(cx, kEntityLookAhead);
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
  terminate();
  return count;
}
