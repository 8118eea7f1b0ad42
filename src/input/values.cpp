#include "input/values.h"

#include "core/context.h"
#include "input/entities.h"

namespace {

constexpr uint8_t kEsc = 0x1B;
constexpr uint8_t kCR = 13;

// How far an ISO-2022 escape sequence has come.  The sequence is followed
// byte by byte, so one that a refill splits is still seen.
enum EscapeStep : uint8_t { kNoEscape, kSawEsc, kSawEscDollar, kSawEscDollarParen, kSawEscParen };

// ESC $ B, ESC $ D, ESC $ @ and ESC $ ( B select a two-byte set; ESC ( B,
// ESC ( J and a CR leave it.
void followEscape(uint8_t b, EscapeStep* step, bool* twoByte) {
  const EscapeStep before = *step;
  *step = kNoEscape;
  if (b == kCR) *twoByte = false;
  if (b == kEsc) *step = kSawEsc;
  if (before == kSawEsc && b == '$') *step = kSawEscDollar;
  if (before == kSawEsc && b == '(') *step = kSawEscParen;
  if (before == kSawEscDollar && (b == 'B' || b == 'D' || b == '@')) *twoByte = true;
  if (before == kSawEscDollar && b == '(') *step = kSawEscDollarParen;
  if (before == kSawEscDollarParen && b == 'B') *twoByte = true;
  if (before == kSawEscParen && (b == 'B' || b == 'J')) *twoByte = false;
}

// The value reader refills only where the window runs out, with the
// ordinary refill: the new window starts at the first byte not yet read, so
// the next refill mark falls where it would had the fill loop read these
// bytes.  A '>' that lands at the window start is still found one byte back,
// in the look-behind bytes that stand before the window.
bool haveValueByte(HtmContext* cx) {
  InputWindow& w = cx->window;
  if (w.readPtr >= w.inputEnd && !isLastBlock(w)) refill(cx);
  return w.readPtr < w.inputEnd;
}

bool isReferenceByte(uint8_t b) {
  const uint8_t lower = static_cast<uint8_t>(b | 0x20);
  return (lower >= 'a' && lower <= 'z') || (b >= '0' && b <= '9') || b == '#';
}

// An entity reference whose bytes run up to the end of a full window is
// decoded after the window has been refilled at its end.  The reference's
// first bytes are then the last look-behind bytes, which stand directly
// before the new window, so the reference lies whole in memory while the
// window starts at the first byte the stream had not yet delivered.  The
// read position moves onto the reference's start in the look-behind.
void refillUnderReference(HtmContext* cx) {
  InputWindow& w = cx->window;
  const int32_t have = static_cast<int32_t>(w.inputEnd - w.readPtr);
  if (isLastBlock(w) || have > kLookBehindSize) return;
  for (const uint8_t* p = w.readPtr + 1; p < w.inputEnd; ++p)
    if (!isReferenceByte(*p)) return;
  w.readPtr = w.inputEnd;
  refill(cx);
  w.readPtr = w.inputBuffer - have;
}

// Passes over the lead-in of a value with the given test for "a byte is
// there", and fixes the quote mode.
template <typename HaveByte>
bool passLeadIn(HtmContext* cx, ValueQuote* quote, HaveByte haveByte) {
  InputWindow& w = cx->window;
  for (;;) {
    if (!haveByte(cx)) return false;
    if (*w.readPtr > 0x20 && *w.readPtr != '=') break;
    ++w.readPtr;
  }
  *quote = kBareValue;
  if (*w.readPtr == '"') *quote = kDoubleQuoted;
  if (*w.readPtr == '\'') *quote = kSingleQuoted;
  if (*quote != kBareValue) ++w.readPtr;
  return true;
}

}  // namespace

bool openValue(HtmContext* cx, ValueQuote* quote) {
  return passLeadIn(cx, quote, [](HtmContext* c) { return haveTagBytes(c, 1); });
}

uint32_t readAttrValue(HtmContext* cx, uint8_t* buffer, uint32_t capacity) {
  InputWindow& w = cx->window;
  if (capacity == 0) return 0;
  buffer[0] = '\0';
  ValueQuote quote;
  if (!passLeadIn(cx, &quote, haveValueByte)) return 0;

  const uint8_t* cls = cx->scanClasses.cls;
  uint32_t count = 0;
  uint32_t stored = 0;
  bool twoByte = false;
  EscapeStep escape = kNoEscape;
  // A value that filled the buffer is cut to capacity - 1 bytes.
  auto terminate = [&] { buffer[stored < capacity ? stored : capacity - 1] = '\0'; };
  for (;;) {
    // Printable bytes other than quotes and '>' go as they are, and leave
    // the escape sequence where it is (none).
    if (escape == kNoEscape) {
      uint8_t* p = w.readPtr;
      const uint8_t* const end = w.inputEnd;
      while (p < end && count < capacity && cls[*p] == kPrintable && *p != '"' && *p != '\'' &&
             *p != '>') {
        buffer[stored++] = *p++;
        ++count;
      }
      w.readPtr = p;
    }
    if (!haveValueByte(cx)) {
      terminate();
      return 0;
    }
    const uint8_t b = *w.readPtr;
    if (cls[b] == kLead) {
      // The trail byte may be the first byte of the next window.
      ++w.readPtr;
      if (!haveValueByte(cx)) {  // the input ends inside the character
        terminate();
        return 0;
      }
      if (count + 2 < capacity) {
        buffer[stored++] = b;
        buffer[stored++] = *w.readPtr;
      }
      count += 2;
      ++w.readPtr;
      escape = kNoEscape;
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
      refillUnderReference(cx);
      uint8_t decoded[9];
      const int32_t n = decodeEntity(cx, decoded);
      if (n > 0) {
        for (int32_t i = 0; i < n; ++i)
          if (stored < capacity) buffer[stored++] = decoded[i];
        count += static_cast<uint32_t>(n);
        ++w.readPtr;
        escape = kNoEscape;
        continue;
      }
    }
    if (count < capacity) buffer[stored++] = b;
    ++count;
    followEscape(b, &escape, &twoByte);
    ++w.readPtr;
  }
  terminate();
  return count;
}
