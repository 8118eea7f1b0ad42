// parseColour: hexadecimal values first, then the colour names.
#include "format/colours.h"

#include <array>
#include <bit>
#include <cstring>

#include "core/context.h"
#include "format/colour_value.h"
#include "input/names.h"
#include "input/tag_bytes.h"

namespace {

// A name lookup reads up to the longest row name (24 bytes) from the value's
// first byte; with kColourLookAhead bytes in the window no refill can move
// that byte.
static_assert(kColourLookAhead > kColourNameSize);

// The bytes passed over before a value: blanks, '=', '#' and quotes.
constexpr std::array<uint8_t, 256> leadIns() {
  std::array<uint8_t, 256> leadIn{};
  for (int32_t b = 0; b <= 0x20; ++b) leadIn[static_cast<size_t>(b)] = 1;
  for (uint8_t b : {'=', '#', '"', '\''}) leadIn[b] = 1;
  return leadIn;
}
constexpr std::array<uint8_t, 256> kLeadIns = leadIns();

// tagCompare of the row's name with the input over the name's length, or
// over the available bytes when the name is longer, and then the name is the
// larger.
int32_t compareName(const ColourRow& row, const uint8_t* input, int32_t available) {
  return prefixCompare(row.name, kColourNameSize, input, available);
}

// The length of the row's name when the input begins with it, as
// compareName finds it equal; -1 when it does not.  With eight bytes of
// input, its first eight bytes are compared with the name's at once: each
// byte pair as the loop below compares it (folded with 0x20, a NUL in the
// input never equal), over the name's bytes before its NUL padding.
[[gnu::always_inline]] inline int32_t lengthBegun(const ColourRow& row, const uint8_t* input,
                                                  int32_t available) {
  int32_t from = 0;
  if constexpr (std::endian::native == std::endian::little) {
    if (available >= 8) {
      constexpr uint64_t kOnes = 0x0101010101010101u;
      constexpr uint64_t kHighs = 0x8080808080808080u;
      constexpr uint64_t kFold = 0x2020202020202020u;
      uint64_t name = 0;
      uint64_t in = 0;
      std::memcpy(&name, row.name, 8);
      std::memcpy(&in, input, 8);
      // 0x80 in every byte of the name that is not NUL: a prefix, as no
      // name holds a NUL.
      const uint64_t named = (((name & ~kHighs) + ~kHighs) | name) & kHighs;
      const uint64_t mask = (named >> 7) * 0xFF;
      // 0x80 in a NUL byte of the input; a byte after one may be marked
      // too, which inside the prefix changes nothing.
      const uint64_t nulIn = (in - kOnes) & ~in & kHighs;
      if ((((name | kFold) ^ (in | kFold)) & mask) != 0 || (nulIn & mask) != 0) return -1;
      if (mask != ~uint64_t{0}) return std::countr_one(mask) / 8;
      from = 8;
    }
  }
  for (int32_t i = from; i < kColourNameSize; ++i) {
    const uint8_t p = static_cast<uint8_t>(row.name[i]);
    if (p == 0) return i;
    if (i == available) return -1;
    const uint8_t c = input[i];
    if (c == 0 || (p | 0x20) != (c | 0x20)) return -1;
  }
  return kColourNameSize;
}

// The row with the longest name that the input begins with; -1 for none.
// Every row the input begins with shares the input's first letter.  Two
// names the input begins with are one the start of the other, and the
// shorter sorts first: of a letter's rows, the last that matches is the
// longest.  A letter has a few rows, so they are looked at in order, most
// of them only as far as their second letter, until one's second letter
// sorts after the input's.
int32_t findColourRow(const uint8_t* input, int32_t available, int32_t* length) {
  if (available <= 0) return -1;
  const uint8_t folded = static_cast<uint8_t>(input[0] | 0x20);
  if (folded >= 'a' && folded <= 'z') {
    const ColourLetterRows rows = ColourLetterTable[folded - 'a'];
    if constexpr (std::endian::native == std::endian::little) {
      // Most values are a short name and a quote or the tag's end.
      if (available >= 8) {
        const int32_t row = shortNameRow(rows, input);
        if (row >= 0) {
          *length = ColourWordTable[static_cast<size_t>(row)].length;
          return row;
        }
      }
    }
    // Folded, as the comparison folds it; a NUL or a missing byte folds to
    // what no second letter of a name does.
    const uint8_t second = available > 1 ? static_cast<uint8_t>(input[1] | 0x20) : 0;
    int32_t found = -1;
    for (int32_t i = rows.first; i < rows.end; ++i) {
      const ColourRow& row = ColourTable[i];
      const uint8_t rowSecond = static_cast<uint8_t>(row.name[1]) | 0x20;
      if (row.name[1] != '\0' && rowSecond != second) {
        // A letter's rows ascend by their folded second letter: none after
        // this one has the input's.
        if (rowSecond > second) break;
        continue;
      }
      const int32_t n = lengthBegun(row, input, available);
      if (n >= 0) {
        found = i;
        *length = n;
      }
    }
    return found;
  }
  // No name begins with anything but a letter; the search by halves says
  // so for the whole table.
  int32_t lo = 0;
  int32_t hi = kColourRows;
  while (lo < hi) {
    const int32_t mid = lo + (hi - lo) / 2;
    const int32_t order = compareName(ColourTable[mid], input, available);
    if (order == 2)
      hi = mid;
    else
      lo = mid + 1;
  }
  for (int32_t i = lo - 1; i >= 0; --i) {
    const ColourRow& row = ColourTable[i];
    if ((static_cast<uint8_t>(row.name[0]) | 0x20) != folded) break;
    const int32_t n = lengthBegun(row, input, available);
    if (n >= 0) {
      *length = n;
      return i;
    }
  }
  return -1;
}

}  // namespace

int32_t parseColour(HtmContext* cx, uint32_t* out) {
  const uint8_t* nameEnd = nullptr;
  return parseColourAt(cx, out, &nameEnd);
}

namespace {

// The colour of the row name that the `available` bytes at start begin
// with, and where that name ends; 0 when none does.
int32_t nameAt(const uint8_t* start, int32_t available, uint32_t* out, const uint8_t** nameEnd) {
  int32_t length = 0;
  const int32_t row = findColourRow(start, available, &length);
  if (row < 0) return 0;
  const ColourRow& c = ColourTable[row];
  // The whole name matched, so it lies in the window.
  *nameEnd = start + length;
  *out = static_cast<uint32_t>(c.red) | static_cast<uint32_t>(c.green) << 8 |
         static_cast<uint32_t>(c.blue) << 16;
  return 1;
}

// parseColourAt from the lead-in loop on, for every value but six digits
// or a name that lie well inside the window.
[[gnu::noinline]] int32_t parseColourRest(HtmContext* cx, uint32_t* out, const uint8_t** nameEnd) {
  InputWindow& w = cx->window;
  for (;;) {
    uint8_t* p = w.readPtr;
    const uint8_t* const end = w.inputEnd;
    while (p < end && kLeadIns[*p] != 0) ++p;
    w.readPtr = p;
    if (p < end) break;
    if (isLastBlock(w) || !refillInTag(cx)) return 0;
    if (w.readPtr >= w.inputEnd) return 0;
  }
  haveBytes(cx, kColourLookAhead);

  const uint8_t* start = w.readPtr;
  // Most values are six digits that lie whole in the window.
  uint32_t rgb = 0;
  if (w.inputEnd - w.readPtr >= 6 && kHexValues[*w.readPtr] < 16 && sixDigits(w.readPtr, &rgb)) {
    w.readPtr += 6;
    *out = fromRgb(rgb);
    return 1;
  }
  if (hexDigit(*w.readPtr) >= 0) {
    uint32_t value = 0;
    int32_t digits = 0;
    while (digits < 6 && w.readPtr < w.inputEnd) {
      const uint8_t b = *w.readPtr;
      const int32_t d = hexDigit(b);
      // The byte that breaks the value is consumed too, unless it ends the
      // tag: the caller must still see that.
      if (d < 0) {
        if (b != '>' && b != '<') ++w.readPtr;
        break;
      }
      ++w.readPtr;
      value = value << 4 | static_cast<uint32_t>(d);
      ++digits;
    }
    if (digits == 6) {
      *out = fromRgb(value);
      return 1;
    }
  }
  return nameAt(start, static_cast<int32_t>(w.inputEnd - start), out, nameEnd);
}

}  // namespace

int32_t parseColourAt(HtmContext* cx, uint32_t* out, const uint8_t** nameEnd) {
  InputWindow& w = cx->window;
  *nameEnd = nullptr;
  // Most values are six digits with a name's look-ahead after them in the
  // window, where none of the steps of parseColourRest could refill: those
  // are read here.
  uint8_t* p = w.readPtr;
  const uint8_t* const end = w.inputEnd;
  while (p < end && kLeadIns[*p] != 0) ++p;
  w.readPtr = p;
  if (end - p >= kColourLookAhead) {
    const uint8_t first = kHexValues[*p];
    uint32_t rgb = 0;
    if (first < 16 && sixDigits(p, &rgb)) {
      w.readPtr = p + 6;
      *out = fromRgb(rgb);
      return 1;
    }
    // A value that does not begin with a digit can only be a name, looked
    // up where it lies; readPtr stays on its first byte.  Most are short
    // names.
    if (first >= 16) {
      if (const int32_t row = shortColourNameAt(p); row >= 0) {
        const ColourNameWord& word = ColourWordTable[static_cast<size_t>(row)];
        *nameEnd = p + word.length;
        *out = word.colour;
        return 1;
      }
      return nameAt(p, static_cast<int32_t>(end - p), out, nameEnd);
    }
  }
  return parseColourRest(cx, out, nameEnd);
}
