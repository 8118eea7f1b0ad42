// A numeric reference's digits against the plain rule, digit by digit: every
// string of up to six bytes from digits and the bytes around them, cut at
// every length, so that the three-digit read and the loop after it give the
// same value, count and end wherever the digits stop and the input ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "input/entities.h"
#include "support/names.h"

namespace {

struct Digits {
  int32_t value = 0;
  int32_t significant = 0;
  size_t read = 0;  // digits read
};

// The digits one at a time: leading zeros count for nothing, and the digit
// after the fifth significant one is not read.
Digits byDigits(const std::string& bytes, size_t end) {
  Digits d;
  while (d.read < end && bytes[d.read] >= '0' && bytes[d.read] <= '9') {
    if (d.significant == kMaxSignificantDigits) break;
    d.value = d.value * 10 + (bytes[d.read] - '0');
    if (d.value != 0) ++d.significant;
    ++d.read;
  }
  return d;
}

struct Alphabet {
  const char* name;
  const char* bytes;
};

class ReferenceDigits : public ::testing::TestWithParam<Alphabet> {};

TEST_P(ReferenceDigits, ReadAsTheDigitsOneAtATime) {
  const std::string alphabet = GetParam().bytes;
  const size_t n = alphabet.size();
  constexpr size_t kLongest = 6;
  for (size_t length = 0; length <= kLongest; ++length) {
    size_t count = 1;
    for (size_t i = 0; i < length; ++i) count *= n;
    for (size_t k = 0; k < count; ++k) {
      std::string text;
      for (size_t i = 0, rest = k; i < length; ++i, rest /= n) text += alphabet[rest % n];
      // Bytes after the end that would go on the number.
      std::string memory = text + "7777";
      for (size_t end = 0; end <= length; ++end) {
        const Digits want = byDigits(memory, end);
        auto* p = reinterpret_cast<uint8_t*>(memory.data());
        int32_t value = 0;
        int32_t significant = 0;
        const uint8_t* after = referenceDigits(p, p + end, value, significant);
        ASSERT_EQ(after - p, static_cast<ptrdiff_t>(want.read)) << text << " ending at " << end;
        ASSERT_EQ(value, want.value) << text << " ending at " << end;
        ASSERT_EQ(significant, want.significant) << text << " ending at " << end;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Strings, ReferenceDigits,
                         ::testing::Values(Alphabet{"digits_and_their_neighbours", "019/:;"},
                                           Alphabet{"digits_and_stops", "0125 x"},
                                           Alphabet{"all_digits", "0123456789"}),
                         htmtest::CaseName());

}  // namespace
