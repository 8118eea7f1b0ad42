// The attributes of table, row and cell tags.  Names are recognised by
// their first letter anywhere in the tag and compared over the rest; a
// recognised name is acted on at the '=' that follows it.  Every read goes
// through haveTagBytes, so a tag longer than the window's look-ahead is
// still read to its end.
#include <array>
#include <cstdint>

#include "core/context.h"
#include "format/styles.h"
#include "input/names.h"
#include "input/tag_bytes.h"
#include "tables/tables.h"

namespace {

enum Pending : uint8_t { kNone, kAlign, kBorder, kColspan, kRowspan, kWidth };

constexpr int32_t kTableKind = 0;
constexpr int32_t kCellKind = 2;

// A value larger than any table could use; digits beyond it are read and
// dropped.
constexpr int64_t kValueCap = 100000000;

// Does the rest of a name follow at readPtr?  Moves past it when it does.
template <ShortName kRest>
bool takeName(HtmContext* cx) {
  InputWindow& w = cx->window;
  constexpr int32_t n = kRest.size;
  if (!haveBytes(cx, n) || w.inputEnd - w.readPtr < n) return false;
  if (!shortNameAt<kRest>(w.readPtr)) return false;
  w.readPtr += n;
  return true;
}

bool isDigit(uint8_t b) {
  return b >= '0' && b <= '9';
}

int32_t readDigits(HtmContext* cx) {
  InputWindow& w = cx->window;
  int64_t v = 0;
  while (haveBytes(cx, 1) && isDigit(*w.readPtr)) {
    if (v < kValueCap) v = v * 10 + (*w.readPtr - '0');
    ++w.readPtr;
  }
  return static_cast<int32_t>(v);
}

void skipBlanksAndQuotes(HtmContext* cx) {
  InputWindow& w = cx->window;
  while (haveBytes(cx, 1) && (*w.readPtr <= 0x20 || *w.readPtr == '"')) ++w.readPtr;
}

// Steps over up to n letters of a value word, never over the tag's end.
void stepLetters(HtmContext* cx, int32_t n) {
  InputWindow& w = cx->window;
  for (int32_t i = 0; i < n && haveBytes(cx, 1); ++i) {
    const uint8_t lower = static_cast<uint8_t>(*w.readPtr | 0x20);
    if (lower < 'a' || lower > 'z') return;
    ++w.readPtr;
  }
}

void readAlign(HtmContext* cx) {
  InputWindow& w = cx->window;
  if (haveBytes(cx, 1) && (*w.readPtr == '\'' || *w.readPtr == '"')) ++w.readPtr;
  if (!haveBytes(cx, 1)) return;
  const uint8_t b = static_cast<uint8_t>(*w.readPtr++ | 0x20);
  switch (b) {
    case 'c':
      cx->writer.cellAlign = 2;
      stepLetters(cx, 5);  // enter
      break;
    case 'l':
      cx->writer.cellAlign = 0;
      stepLetters(cx, 3);  // eft
      break;
    case 'r':
      cx->writer.cellAlign = 1;
      stepLetters(cx, 4);  // ight
      break;
    default:
      break;
  }
}

void readBorder(HtmContext* cx) {
  InputWindow& w = cx->window;
  skipBlanksAndQuotes(cx);
  if (!haveBytes(cx, 1)) return;
  int32_t length = 0;
  if (*w.readPtr == '0')
    length = 1;
  else if (haveBytes(cx, 4) && w.inputEnd - w.readPtr >= 4 && tagCompare("none", w.readPtr, 4) == 0)
    length = 4;
  if (length == 0) return;
  cx->tables.tableBorderAttr = 0;
  w.readPtr += length;
  if (haveBytes(cx, 1) && *w.readPtr == '"') ++w.readPtr;
}

// The digits of a span, after whatever comes before them in the tag.
int32_t readSpan(HtmContext* cx) {
  InputWindow& w = cx->window;
  while (haveBytes(cx, 1) && !isDigit(*w.readPtr) && *w.readPtr != '>' && *w.readPtr != '<')
    ++w.readPtr;
  return readDigits(cx);
}

void readWidth(HtmContext* cx, int32_t kind) {
  InputWindow& w = cx->window;
  skipBlanksAndQuotes(cx);
  const int32_t v = readDigits(cx);
  if (kind != kTableKind) return;  // cells' widths are the pre-scan's
  TableState& t = cx->tables;
  if (haveBytes(cx, 1) && *w.readPtr == '%')
    t.tableWidth = static_cast<int32_t>(static_cast<int64_t>(t.tableWidth) * v / 100);
  else
    t.tableWidth = v;
}

// The bytes that the attribute loop acts on: '<', '>', '=' and the first
// letters of the names it knows, in either case.
constexpr std::array<uint8_t, 256> attrStops() {
  std::array<uint8_t, 256> stops{};
  for (uint8_t b : {'<', '>', '='}) stops[b] = 1;
  for (uint8_t b : {'a', 'b', 'c', 'n', 'r', 's', 'v', 'w'}) {
    stops[b] = 1;
    stops[b & 0xDF] = 1;
  }
  return stops;
}
constexpr std::array<uint8_t, 256> kAttrStops = attrStops();

// The first stop from p on, or the window's last byte; in locals, as the
// input bytes could otherwise be the window's own pointers for the compiler.
uint8_t* passNonStops(uint8_t* p, const uint8_t* end) {
  while (p + 1 < end && kAttrStops[*p] == 0) ++p;
  return p;
}

// The attributes from readPtr to the tag's end.
[[gnu::noinline]] int32_t readAttrList(HtmContext* cx, uint8_t* rowspanExtra, int32_t* colspanExtra,
                                       int32_t kind) {
  InputWindow& w = cx->window;
  TableState& t = cx->tables;
  int32_t result = 1;
  Pending pending = kNone;
  uint8_t rows = 0;
  int32_t columns = 0;
  bool ended = false;

  for (;;) {
    if (w.readPtr >= w.inputEnd && !haveBytes(cx, 1)) {
      result = 0;  // the input ended inside the tag
      break;
    }
    // Bytes the loop would take one at a time to no effect are passed over
    // at once, short of the window's last byte, where it may refill.
    w.readPtr = passNonStops(w.readPtr, w.inputEnd);
    const uint8_t b = *w.readPtr++;
    ended = b == '<' || b == '>';
    if (b == '<') result = 0;
    if (ended) break;
    if (b == '=') {
      switch (pending) {
        case kAlign:
          readAlign(cx);
          break;
        case kBorder:
          readBorder(cx);
          break;
        case kColspan: {
          const int32_t v = readSpan(cx);
          columns = v > 1 ? v - 1 : 0;
          break;
        }
        case kRowspan: {
          const int32_t v = readSpan(cx);
          // The counter is one byte: a longer span keeps its low byte.
          rows = v >= 1 ? static_cast<uint8_t>(v - 1) : 0;
          break;
        }
        case kWidth:
          readWidth(cx, kind);
          break;
        case kNone:
          break;
      }
      pending = kNone;
      continue;
    }
    switch (b >= 'A' && b <= 'Z' ? b | 0x20 : b) {
      case 'a':
        if (takeName<"lign">(cx)) pending = kAlign;
        break;
      case 'b':
        if (takeName<"order">(cx)) {
          pending = kBorder;
          t.tableBorderAttr = 1;
        } else if (takeName<"gcolor">(cx)) {
          registerShading(cx);
        }
        break;
      case 'c':
        if (takeName<"olspan">(cx)) pending = kColspan;
        break;
      case 'n':
        takeName<"owrap">(cx);
        break;
      case 'r':
        if (takeName<"owspan">(cx)) pending = kRowspan;
        break;
      case 's':
        if (takeName<"tyle">(cx)) parseInlineStyle(cx);
        break;
      case 'v':
        takeName<"align">(cx);
        break;
      case 'w':
        if (takeName<"idth">(cx)) pending = kWidth;
        break;
      default:
        break;
    }
  }
  // Rest on the '<' or '>' that ended the scan.
  if (ended) --w.readPtr;
  if (kind == kCellKind) {
    *rowspanExtra = rows;
    *colspanExtra = columns;
  }
  return result;
}

}  // namespace

int32_t readTableAttrs(HtmContext* cx, uint8_t* rowspanExtra, int32_t* colspanExtra, int32_t kind) {
  TableState& t = cx->tables;
  TableRecord& r = t.table;
  cx->style.lastShadeId = 0;
  if (t.tableDepth == 0 && r.tableShade != 0) {
    if (kind == 1) r.rowShade = r.tableShade;
    if (kind == kCellKind && r.rowShade != 0) r.cellShade = r.rowShade;
  }
  // Most cell and row tags have no attributes: the loop would stop on the
  // '>' at once.
  const InputWindow& w = cx->window;
  if (w.readPtr < w.inputEnd && *w.readPtr == '>') {
    if (kind == kCellKind) {
      *rowspanExtra = 0;
      *colspanExtra = 0;
    }
    return 1;
  }
  return readAttrList(cx, rowspanExtra, colspanExtra, kind);
}
