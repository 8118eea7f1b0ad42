// Name comparison: the one case-insensitive comparison that every lookup of a
// tag, attribute, entity, colour, font or character-set name goes through.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

// Case-insensitive comparison of at most n bytes of the NUL-terminated
// pattern with the input: 0 equal, 2 pattern larger, 1 pattern smaller.
// Only the first n bytes count, so a name matches every input it begins.
// Inline: every tag row, keyword and entity probe calls it.
inline int32_t tagCompare(const char* pattern, const uint8_t* input, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t p = static_cast<uint8_t>(pattern[i]);
    const uint8_t c = input[i];
    if (p == 0 && c == 0) return 0;
    if (c == 0) return 2;
    if (p == 0) return 1;
    const uint8_t pp = p | 0x20;
    const uint8_t cc = c | 0x20;
    if (pp != cc) return pp > cc ? 2 : 1;
  }
  return 0;
}

// A name of one to eight bytes known when the reader is built, none of them
// NUL or a space, so that folding each byte with 0x20 keeps it apart from a
// NUL in the input.  `folded` holds its bytes so folded.
void shortNameHoldsNulOrSpace();  // never defined: a build-time error when called

// A name of one to eight bytes known when the reader is built, none of them
// NUL or a space, so that folding each byte with 0x20 keeps it apart from a
// NUL in the input.  `folded` holds its bytes so folded; `word` holds them as
// a copy of the bytes into a zeroed 64-bit word would, and `fold` the 0x20
// bits over the same bytes.
template <size_t N>
struct ShortName {
  static_assert(N >= 2 && N <= 9, "one to eight bytes");
  char folded[N - 1] = {};
  uint64_t word = 0;
  uint64_t fold = 0;
  consteval ShortName(const char (&name)[N]) {
    for (uint32_t i = 0; i + 1 < N; ++i) {
      const uint8_t f = static_cast<uint8_t>(name[i] | 0x20);
      if (f == ' ') shortNameHoldsNulOrSpace();
      folded[i] = static_cast<char>(f);
      const uint32_t shift = std::endian::native == std::endian::little ? 8 * i : 56 - 8 * i;
      word |= static_cast<uint64_t>(f) << shift;
      fold |= uint64_t{0x20} << shift;
    }
  }
  static constexpr int32_t size = static_cast<int32_t>(N - 1);
};

// tagCompare(name, input, size) == 0 for a ShortName, with its bytes folded
// and compared at once: each pair of bytes differs after folding exactly
// when tagCompare finds them unequal, as no name byte folds to what a NUL
// does.  Reads exactly `size` bytes of the input.
template <ShortName kName>
inline bool shortNameAt(const uint8_t* input) {
  uint64_t have = 0;
  std::memcpy(&have, input, kName.size);
  return (have | kName.fold) == kName.word;
}

// Whether the input begins with a table row's name, in the order of
// tagCompare over the name's length: 0 it does, 2 the name is larger (also
// when the input ends, by `available` or at a NUL, before the name does), 1
// the name is smaller.  `size` bounds the name when it fills its field.
// Found in one loop, without measuring the name first.
inline int32_t prefixCompare(const char* name, int32_t size, const uint8_t* input,
                             int32_t available) {
  for (int32_t i = 0; i < size; ++i) {
    const uint8_t p = static_cast<uint8_t>(name[i]);
    if (p == 0) return 0;
    if (i == available) return 2;
    const uint8_t c = input[i];
    if (c == 0) return 2;
    const uint8_t pp = p | 0x20;
    const uint8_t cc = c | 0x20;
    if (pp != cc) return pp > cc ? 2 : 1;
  }
  return 0;
}
