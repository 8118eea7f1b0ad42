// parseColour: hexadecimal values first, then the colour names.
#include "format/colours.h"

#include "core/context.h"
#include "input/names.h"
#include "input/tag_bytes.h"

namespace {

// A name lookup reads up to the longest row name (24 bytes) from the value's
// first byte; with this much in the window no refill can move that byte.
constexpr int32_t kColourLookAhead = 32;

int32_t hexDigit(uint8_t b) {
  if (b >= '0' && b <= '9') return b - '0';
  if (b >= 'a' && b <= 'f') return b - 'a' + 10;
  if (b >= 'A' && b <= 'F') return b - 'A' + 10;
  return -1;
}

bool isLeadIn(uint8_t b) {
  return b <= 0x20 || b == '=' || b == '#' || b == '"' || b == '\'';
}

// tagCompare of the row's name with the input over the name's length, or
// over the available bytes when the name is longer, and then the name is the
// larger.
int32_t compareName(const ColourRow& row, const uint8_t* input, int32_t available) {
  return prefixCompare(row.name, kColourNameSize, input, available);
}

// The row with the longest name that the input begins with; -1 for none.
// Every row the input begins with shares the input's first letter.  Two
// names the input begins with are one the start of the other, and the
// shorter sorts first: of a letter's rows, the last that matches is the
// longest.  A letter has a few rows, so they are all looked at, most of
// them only as far as their second letter.
int32_t findColourRow(const uint8_t* input, int32_t available) {
  if (available <= 0) return -1;
  const uint8_t folded = static_cast<uint8_t>(input[0] | 0x20);
  if (folded >= 'a' && folded <= 'z') {
    const ColourLetterRows rows = ColourLetterTable[folded - 'a'];
    // Folded, as the comparison folds it; a NUL or a missing byte folds to
    // what no second letter of a name does.
    const uint8_t second = available > 1 ? static_cast<uint8_t>(input[1] | 0x20) : 0;
    int32_t found = -1;
    for (int32_t i = rows.first; i < rows.end; ++i) {
      const ColourRow& row = ColourTable[i];
      if (row.name[1] != '\0' && (static_cast<uint8_t>(row.name[1]) | 0x20) != second) continue;
      if (compareName(row, input, available) == 0) found = i;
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
    if (compareName(row, input, available) == 0) return i;
  }
  return -1;
}

}  // namespace

int32_t parseColour(HtmContext* cx, uint32_t* out) {
  InputWindow& w = cx->window;
  for (;;) {
    if (w.readPtr >= w.inputEnd && (isLastBlock(w) || !refillInTag(cx))) return 0;
    if (w.readPtr >= w.inputEnd) return 0;
    if (!isLeadIn(*w.readPtr)) break;
    ++w.readPtr;
  }
  haveBytes(cx, kColourLookAhead);

  const uint8_t* start = w.readPtr;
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
      // Read as 0xRRGGBB; the colour is 0x00BBGGRR.
      *out = value >> 16 | (value & 0xFF00) | (value & 0xFF) << 16;
      return 1;
    }
  }
  const int32_t row = findColourRow(start, static_cast<int32_t>(w.inputEnd - start));
  if (row < 0) return 0;
  const ColourRow& c = ColourTable[row];
  *out = static_cast<uint32_t>(c.red) | static_cast<uint32_t>(c.green) << 8 |
         static_cast<uint32_t>(c.blue) << 16;
  return 1;
}
