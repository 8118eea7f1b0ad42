/*
 * Turns a list counter into label bytes in the caller's buffer. formatLabel picks a writer by
 * style; each writer peels digits off from the least significant end, then sends them highest
 * first through append, which silently drops whatever exceeds the capacity. No terminator is
 * written, so callers need the returned length.
 */
#include "format/labels.h"

namespace {

struct LabelBuffer {
  uint8_t* out;
  int32_t length;
};

// Every append is bounded, so no counter can write past the buffer.
void append(LabelBuffer& b, uint8_t c) {
  if (b.length < kLabelCapacity) b.out[b.length++] = c;
}

uint8_t inCase(char letter, bool lower) {
  const uint8_t c = static_cast<uint8_t>(letter);
  return lower ? static_cast<uint8_t>(c | 0x20) : c;
}

void appendDecimal(LabelBuffer& b, uint32_t n) {
  uint8_t digits[10];
  int32_t count = 0;
  do {
    digits[count++] = static_cast<uint8_t>('0' + n % 10);
    n /= 10;
  } while (n != 0 && count < 10);
  while (count > 0) append(b, digits[--count]);
}

// Bijective base 26: 1 = A, 26 = Z, 27 = AA.
void appendLetters(LabelBuffer& b, uint32_t n, bool lower) {
  uint8_t letters[8];
  int32_t count = 0;
  while (n != 0 && count < 8) {
    // The decrement makes up for having no zero digit: 28 becomes 27, giving 'B' and leaving 1,
    // which becomes 0 and gives 'A', so the label reads AB.
    --n;
    letters[count++] = static_cast<uint8_t>('A' + n % 26);
    n /= 26;
  }
  while (count > 0) {
    const uint8_t c = letters[--count];
    append(b, lower ? static_cast<uint8_t>(c | 0x20) : c);
  }
}

void appendRoman(LabelBuffer& b, uint32_t n, bool lower) {
  uint32_t digits[5];
  for (int32_t place = 0; place < 5; ++place) {
    digits[place] = n % 10;
    n /= 10;
  }
  // Each place is written on its own, highest first, and a zero digit writes nothing: 1994 gives
  // M, CM, XC, IV.
  for (int32_t place = 4; place >= 0; --place) {
    const uint32_t d = digits[place];
    if (d == 0) continue;
    const uint8_t one = inCase(RomanLetters[2 * place], lower);
    const uint8_t five = inCase(RomanLetters[2 * place + 1], lower);
    if (d <= 3) {
      for (uint32_t k = 0; k < d; ++k) append(b, one);
    } else if (d == 4) {
      append(b, one);
      append(b, five);
    } else if (d <= 8) {
      append(b, five);
      for (uint32_t k = 5; k < d; ++k) append(b, one);
    } else {
      // d is 9 only below the ten-thousands place, which has the next one.
      append(b, one);
      append(b, inCase(RomanLetters[2 * place + 2], lower));
    }
  }
}

}  // namespace

int32_t formatLabel(uint8_t style, int32_t counter, uint8_t* out) {
  LabelBuffer b{out, 0};
  const bool numbered =
      style == '1' || style == 'A' || style == 'a' || style == 'I' || style == 'i';
  if (!numbered) {
    append(b, style);
    return b.length;
  }
  // A zero or negative counter has no digits to show, so its label is just the period.
  if (counter > 0) {
    const uint32_t n = static_cast<uint32_t>(counter);
    if (style == 'A' || style == 'a') {
      appendLetters(b, n, style == 'a');
    } else if ((style == 'I' || style == 'i') && counter <= kLargestRoman) {
      appendRoman(b, n, style == 'i');
    } else {
      appendDecimal(b, n);
    }
  }
  append(b, '.');
  return b.length;
}
