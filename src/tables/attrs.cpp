// The attributes of table, row and cell tags.  Names are recognised by
// their first letter anywhere in the tag and compared over the rest; a
// recognised name is acted on at the '=' that follows it.  Every read goes
// through haveTagBytes, so a tag longer than the window's look-ahead is
// still read to its end.
//
// Most tags lie whole in the window, far from its end: those are read by
// the same steps on a local pointer (attrsInWindow), where none of the
// steps could have read ahead, and the loop through haveTagBytes takes over
// wherever that is not certain.
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/context.h"
#include "core/host.h"
#include "format/colour_value.h"
#include "format/styles.h"
#include "input/names.h"
#include "input/tag_bytes.h"
#include "tables/attrs.h"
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

// What the attribute loop carries from byte to byte.
struct AttrScan {
  Pending pending = kNone;  // the name whose value the next '=' starts
  uint8_t rows = 0;         // rowspan - 1, kept to one byte
  int32_t columns = 0;      // colspan - 1
};

// The span of a colspan or rowspan value.
void takeSpan(AttrScan& a, int32_t v) {
  if (a.pending == kColspan)
    a.columns = v > 1 ? v - 1 : 0;
  else
    // The counter is one byte: a longer span keeps its low byte.
    a.rows = v >= 1 ? static_cast<uint8_t>(v - 1) : 0;
}

// Bytes that may follow a tag's end in the window before attrsInWindow
// reads the tag: more than any step of the loop looks ahead of a byte up to
// one past the end (a name's rest, "none").
constexpr int32_t kWindowSlack = 16;

// The first '<' or '>' from p on, if it lies kWindowSlack bytes or more
// before end; null otherwise.
const uint8_t* tagEndIn(const uint8_t* p, const uint8_t* end) {
  const uint8_t* const last = end - kWindowSlack;
#if defined(__SSE2__)
  const __m128i lt = _mm_set1_epi8('<');
  const __m128i gt = _mm_set1_epi8('>');
  for (; p + 16 <= end; p += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const uint32_t mask = static_cast<uint32_t>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(x, lt), _mm_cmpeq_epi8(x, gt))));
    if (mask != 0) {
      const uint8_t* const found = p + __builtin_ctz(mask);
      return found < last ? found : nullptr;
    }
    if (p >= last) return nullptr;
  }
#endif
  for (; p < last; ++p)
    if (*p == '<' || *p == '>') return p;
  return nullptr;
}

bool isLetter(uint8_t b) {
  const uint8_t lower = static_cast<uint8_t>(b | 0x20);
  return lower >= 'a' && lower <= 'z';
}

// readDigits on window bytes.
[[gnu::always_inline]] inline const uint8_t* digitsIn(const uint8_t* p, int32_t* out) {
  // Most values are one to three digits, told apart by the bytes after
  // them; the window's guard bytes lie after inputEnd, so they can be read.
  const uint32_t d0 = static_cast<uint32_t>(p[0]) - '0';
  const uint32_t d1 = static_cast<uint32_t>(p[1]) - '0';
  const uint32_t d2 = static_cast<uint32_t>(p[2]) - '0';
  if (d0 < 10 && d1 >= 10) {
    *out = static_cast<int32_t>(d0);
    return p + 1;
  }
  if (d0 < 10 && d2 >= 10) {
    *out = static_cast<int32_t>(d0 * 10 + d1);
    return p + 2;
  }
  if (d0 < 10 && static_cast<uint32_t>(p[3]) - '0' >= 10) {
    *out = static_cast<int32_t>(d0 * 100 + d1 * 10 + d2);
    return p + 3;
  }
  int64_t v = 0;
  for (; isDigit(*p); ++p)
    if (v < kValueCap) v = v * 10 + (*p - '0');
  *out = static_cast<int32_t>(v);
  return p;
}

const uint8_t* passBlanksAndQuotes(const uint8_t* p) {
  while (*p <= 0x20 || *p == '"') ++p;
  return p;
}

// readAlign on window bytes: the byte after an opening quote is taken
// whatever it is, a tag's end too.
const uint8_t* alignIn(HtmContext* cx, const uint8_t* p) {
  if (*p == '\'' || *p == '"') ++p;
  int32_t letters = 0;
  switch (*p++ | 0x20) {
    case 'c':
      cx->writer.cellAlign = 2;
      letters = 5;  // enter
      break;
    case 'l':
      cx->writer.cellAlign = 0;
      letters = 3;  // eft
      break;
    case 'r':
      cx->writer.cellAlign = 1;
      letters = 4;  // ight
      break;
    default:
      break;
  }
  for (; letters > 0 && isLetter(*p); --letters) ++p;
  return p;
}

// readBorder on window bytes.
const uint8_t* borderIn(HtmContext* cx, const uint8_t* p) {
  p = passBlanksAndQuotes(p);
  int32_t length = 0;
  if (*p == '0')
    length = 1;
  else if (tagCompare("none", p, 4) == 0)
    length = 4;
  if (length == 0) return p;
  cx->tables.tableBorderAttr = 0;
  p += length;
  if (*p == '"') ++p;
  return p;
}

// readWidth on window bytes.
[[gnu::always_inline]] inline const uint8_t* widthIn(HtmContext* cx, const uint8_t* p,
                                                     int32_t kind) {
  int32_t v = 0;
  p = digitsIn(passBlanksAndQuotes(p), &v);
  if (kind != kTableKind) return p;
  TableState& t = cx->tables;
  if (*p == '%')
    t.tableWidth = static_cast<int32_t>(static_cast<int64_t>(t.tableWidth) * v / 100);
  else
    t.tableWidth = v;
  return p;
}

// The value after an '=' at p - 1 on window bytes, for the name pending:
// where the loop goes on, with nothing pending.
[[gnu::always_inline]] inline const uint8_t* valueIn(HtmContext* cx, AttrScan& a, int32_t kind,
                                                     const uint8_t* p) {
  switch (a.pending) {
    case kAlign:
      p = alignIn(cx, p);
      break;
    case kBorder:
      p = borderIn(cx, p);
      break;
    case kColspan:
    case kRowspan: {
      while (!isDigit(*p) && *p != '>' && *p != '<') ++p;
      int32_t v = 0;
      p = digitsIn(p, &v);
      takeSpan(a, v);
      break;
    }
    case kWidth:
      p = widthIn(cx, p, kind);
      break;
    case kNone:
      break;
  }
  a.pending = kNone;
  return p;
}

// The loop of readAttrList on window bytes, from readPtr, while the tag's
// end lies kWindowSlack bytes before inputEnd: no step then reads ahead, and
// a step that goes past that end (an align value taking it) or calls out
// (a colour, a style, which may refill) finds the end again from where it
// stopped.  True,
// with readPtr on the end and *result set, when the tag was read to its
// end; false, with readPtr where the loop goes on, when the end is not
// found so.
bool attrsInWindow(HtmContext* cx, AttrScan& a, int32_t kind, int32_t* result) {
  InputWindow& w = cx->window;
  TableState& t = cx->tables;
  for (;;) {
    const uint8_t* p = w.readPtr;
    const uint8_t* const e = tagEndIn(p, w.inputEnd);
    if (e == nullptr) return false;
    // Within [readPtr, e] every stop is a byte of kAttrStops, and e is one.
    for (;;) {
      while (kAttrStops[*p] == 0) ++p;
      const uint8_t b = *p++;
      if (b == '<' || b == '>') {
        w.readPtr = const_cast<uint8_t*>(p - 1);
        *result = b == '<' ? 0 : 1;
        return true;
      }
      if (b == '=') {
        p = valueIn(cx, a, kind, p);
        if (p > e) {
          w.readPtr = const_cast<uint8_t*>(p);
          break;
        }
        continue;
      }
      bool calledOut = false;
      switch (b | 0x20) {
        case 'a':
          if (shortNameAt<"lign">(p)) {
            p += 4;
            a.pending = kAlign;
          }
          break;
        case 'b':
          if (shortNameAt<"order">(p)) {
            p += 5;
            a.pending = kBorder;
            t.tableBorderAttr = 1;
          } else if (shortNameAt<"gcolor">(p)) {
            w.readPtr = const_cast<uint8_t*>(p + 6);
            const uint32_t refills = w.refillCount;
            registerShading(cx);
            // Without a refill the colour leaves the window as it was and
            // stops short of the tag's end: the end found still holds.
            if (w.refillCount == refills && w.readPtr <= e) {
              p = w.readPtr;
              break;
            }
            calledOut = true;
          }
          break;
        case 'c':
          if (shortNameAt<"olspan">(p)) {
            p += 6;
            a.pending = kColspan;
          }
          break;
        case 'n':
          if (shortNameAt<"owrap">(p)) p += 5;
          break;
        case 'r':
          if (shortNameAt<"owspan">(p)) {
            p += 6;
            a.pending = kRowspan;
          }
          break;
        case 's':
          if (shortNameAt<"tyle">(p)) {
            w.readPtr = const_cast<uint8_t*>(p + 4);
            parseInlineStyle(cx);
            calledOut = true;
          }
          break;
        case 'v':
          if (shortNameAt<"align">(p)) p += 5;
          break;
        case 'w':
          if (shortNameAt<"idth">(p)) {
            p += 4;
            a.pending = kWidth;
          }
          break;
        default:
          break;
      }
      if (calledOut) break;
      // Most names have their '=' right after them: the value is read at
      // once rather than at the next stop.
      if (a.pending != kNone && *p == '=') {
        p = valueIn(cx, a, kind, p + 1);
        if (p > e) {
          w.readPtr = const_cast<uint8_t*>(p);
          break;
        }
      }
    }
  }
}

// registerShading for a value just after the '=' at v - 1 that follows the
// attribute name, with v and the byte after it in the window: inline in
// the quick reader, which takes most cells' colours.
[[gnu::always_inline]] inline void registerShadingAfter(HtmContext* cx, const uint8_t* v) {
  InputWindow& w = cx->window;
  // Most values are six digits after '"#' or a short name after '"', with a
  // colour's look-ahead after them in the window: read where they lie.  The
  // quote and '#' are bytes the colour reader passes before a value, and a
  // digit or letter after them ends what it passes.
  const uint8_t* q = v;
  if (*q == '"') ++q;
  if (*q == '#') ++q;
  uint32_t colour = 0;
  const uint8_t* const after =
      w.inputEnd - q >= kColourLookAhead ? colourValueAt(q, &colour) : nullptr;
  if (after == nullptr) {
    w.readPtr = const_cast<uint8_t*>(v - 1);
    registerShading(cx);
    return;
  }
  // A name is stepped over unless a letter follows it, which never follows
  // a name colourValueAt reads.
  w.readPtr = const_cast<uint8_t*>(after);
  ShadingRecord record = {0, 100, colour, 0};
  cx->style.lastShadeId = static_cast<uint32_t>(
      notifyHost(cx, HTM_EVENT_SHADING, reinterpret_cast<uintptr_t>(&record)));
}

// Attribute names with the blank before them, as the bytes copied into a
// word on a little-endian machine place them, the mask of the bytes each
// spans and the 0x20 bits that fold its letters (its blank and '=' are
// compared as they are: a NUL or a control byte must not match them).
struct BlankName {
  uint64_t word;
  uint64_t mask;
  uint64_t fold;
};

consteval BlankName blankName(const char* text) {
  BlankName name{0, 0, 0};
  for (uint32_t i = 0; text[i] != '\0'; ++i) {
    const uint8_t b = static_cast<uint8_t>(text[i]);
    name.word |= static_cast<uint64_t>(b) << (8 * i);
    name.mask |= uint64_t{0xFF} << (8 * i);
    if (b >= 'a' && b <= 'z') name.fold |= uint64_t{0x20} << (8 * i);
  }
  return name;
}

constexpr BlankName kBlankBgcolor = blankName(" bgcolor");
constexpr BlankName kBlankColspan = blankName(" colspan");
constexpr BlankName kBlankRowspan = blankName(" rowspan");
constexpr BlankName kBlankWidth = blankName(" width=");
constexpr BlankName kBlankAlign = blankName(" align=");
constexpr BlankName kBlankValign = blankName(" valign=");

// Do the eight bytes `have` begin with the name?
[[gnu::always_inline]] inline bool isBlankName(uint64_t have, const BlankName& name) {
  return ((have | name.fold) & name.mask) == name.word;
}

// The attributes of the usual shape, read without the loops: a blank, a
// name of bgcolor, colspan, rowspan, width (but for a table), align or
// valign with its '=' after it, and the value, as often as they come, then
// the tag's '>'.  Each is read as the loops read it: the blank passed, the
// name's first letter a stop, the colour read just after the name, the
// other values at the '=', and the bytes passed over after a value none
// the loops act on.  True, with readPtr on the '>', for that shape;
// otherwise false, with readPtr where the loops go on and what was read
// kept in `a`.
bool attrsQuick(HtmContext* cx, AttrScan& a, int32_t kind) {
  if constexpr (std::endian::native != std::endian::little) return false;
  InputWindow& w = cx->window;
  for (;;) {
    const uint8_t* p = w.readPtr;
    // Every read below lies within sixteen bytes of p but for the digits
    // of a value, which end before inputEnd or give the value back.
    if (w.inputEnd - p < 16) return false;
    if (*p == '>') return true;
    if (*p != ' ') return false;
    uint64_t have = 0;
    std::memcpy(&have, p, 8);
    Pending pending = kNone;
    const uint8_t* value = nullptr;
    // The name's first letter tells which it can be.
    switch (p[1] | 0x20) {
      case 'b':
        if (!isBlankName(have, kBlankBgcolor) || p[8] != '=') return false;
        registerShadingAfter(cx, p + 9);
        if (w.readPtr < w.inputEnd && *w.readPtr == '"') ++w.readPtr;
        continue;
      case 'c':
        if (!isBlankName(have, kBlankColspan) || p[8] != '=') return false;
        pending = kColspan;
        value = p + 9;
        break;
      case 'r':
        if (!isBlankName(have, kBlankRowspan) || p[8] != '=') return false;
        pending = kRowspan;
        value = p + 9;
        break;
      case 'w':
        if (!isBlankName(have, kBlankWidth) || kind == kTableKind) return false;
        pending = kWidth;
        value = p + 7;
        break;
      case 'a':
        if (!isBlankName(have, kBlankAlign)) return false;
        w.readPtr = const_cast<uint8_t*>(alignIn(cx, p + 7));
        continue;
      case 'v': {
        if (!isBlankName(have, kBlankValign)) return false;
        // Its value's bytes are passed as the loops pass them, up to a stop
        // or a blank.
        const uint8_t* q = p + 8;
        while (q < w.inputEnd && kAttrStops[*q] == 0 && *q != ' ') ++q;
        w.readPtr = const_cast<uint8_t*>(q);
        continue;
      }
      default:
        return false;
    }
    // A span's digits after an optional quote; a width's after blanks and
    // quotes, as widthIn takes them.
    const uint8_t* q = value;
    if (pending == kWidth) {
      // The zero bytes after inputEnd are blanks to passBlanksAndQuotes.
      while (q < w.inputEnd && (*q <= 0x20 || *q == '"')) ++q;
    } else {
      if (*q == '"') ++q;
      if (!isDigit(*q)) return false;
    }
    int32_t v = 0;
    q = digitsIn(q, &v);
    if (q >= w.inputEnd) return false;
    if (pending != kWidth) {
      a.pending = pending;
      takeSpan(a, v);
      a.pending = kNone;
    }
    while (*q == '"' || *q == '%') ++q;
    w.readPtr = const_cast<uint8_t*>(q);
  }
}

}  // namespace

int32_t readAttrList(HtmContext* cx, uint8_t* rowspanExtra, int32_t* colspanExtra, int32_t kind) {
  InputWindow& w = cx->window;
  TableState& t = cx->tables;
  int32_t result = 1;
  AttrScan a;
  Pending& pending = a.pending;
  uint8_t& rows = a.rows;
  int32_t& columns = a.columns;
  bool ended = false;

  if (attrsQuick(cx, a, kind)) {
    if (kind == kCellKind) {
      *rowspanExtra = rows;
      *colspanExtra = columns;
    }
    return 1;
  }
  if (attrsInWindow(cx, a, kind, &result)) {
    if (kind == kCellKind) {
      *rowspanExtra = rows;
      *colspanExtra = columns;
    }
    return result;
  }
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
