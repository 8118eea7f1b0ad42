// Paragraph attributes and lists.  The attribute readers scan the tag in the
// window byte by byte and refill inside the tag, so stepping back one byte
// always stays in the window.  None of them moves readPtr past the tag's '>'.
#include "format/paragraphs.h"

#include <array>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/block_writers.h"
#include "core/context.h"
#include "format/labels.h"
#include "input/names.h"
#include "input/tag_bytes.h"

namespace {

constexpr int32_t kNoAlignment = -1;

// The byte at readPtr, refilling the window when it ran out; -1 once the
// input has ended.
int32_t peekByte(HtmContext* cx) {
  InputWindow& w = cx->window;
  if (w.readPtr >= w.inputEnd) {
    if (isLastBlock(w)) return -1;
    refillInTag(cx);
    if (w.readPtr >= w.inputEnd) return -1;
  }
  return *w.readPtr;
}

// Do the bytes at readPtr spell the name (any case)?  Refills first when
// fewer bytes than the name's are left, and never compares past inputEnd.
template <ShortName kName>
bool follows(HtmContext* cx) {
  const InputWindow& w = cx->window;
  if (!haveBytes(cx, kName.size)) return false;  // no byte is left
  return w.inputEnd - w.readPtr >= kName.size && shortNameAt<kName>(w.readPtr);
}

// Passes over white space, '=' and '"' before an attribute value.
void skipLeadIn(HtmContext* cx) {
  for (int32_t b = peekByte(cx); b >= 0 && (b <= 0x20 || b == '=' || b == '"'); b = peekByte(cx)) {
    ++cx->window.readPtr;
  }
}

// Steps over the rest of a recognised value word ("center", "square"), but
// never onto the tag's end or the next tag, so a short value such as
// align=r> does not swallow the text after the tag.
void stepWithin(HtmContext* cx, int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    const int32_t b = peekByte(cx);
    if (b < 0 || b == '>' || b == '<') return;
    ++cx->window.readPtr;
  }
}

uint8_t lower(int32_t b) {
  return (b >= 'A' && b <= 'Z') ? static_cast<uint8_t>(b | 0x20) : static_cast<uint8_t>(b);
}

bool isDigit(int32_t b) {
  return b >= '0' && b <= '9';
}

// Decimal digits at readPtr, added to `number`; wraps rather than overflows.
uint32_t readDigits(HtmContext* cx, uint32_t number) {
  for (int32_t b = peekByte(cx); isDigit(b); b = peekByte(cx)) {
    number = number * 10u + static_cast<uint32_t>(b - '0');
    ++cx->window.readPtr;
  }
  return number;
}

// The alignment value of align= and text-align, with the length of its word.
int32_t alignmentOf(int32_t b, int32_t* wordLength) {
  switch (lower(b)) {
    case 'c':
      *wordLength = 6;
      return 2;
    case 'j':
      *wordLength = 7;
      return 3;
    case 'l':
      *wordLength = 4;
      return 0;
    case 'r':
      *wordLength = 5;
      return 1;
  }
  return kNoAlignment;
}

// Brings `result` (or the enclosing block's alignment) into force.
int32_t assertAlignment(HtmContext* cx, int32_t result) {
  WriterState& w = cx->writer;
  if (result == kNoAlignment) result = w.alignStack[w.alignDepth] & 0x03;
  const uint8_t align = static_cast<uint8_t>(result);
  if (align != w.alignByte) {
    if (cx->tables.tableDepth != -1) w.cellAlign = align;
    w.alignByte = align;
    emitPara(cx);
  }
  return result;
}

// The level the list items write to; null outside any list.
ListLevel* currentLevel(HtmContext* cx) {
  const int32_t d = cx->para.listDepth;
  return (d >= 0 && d < kListLevels) ? &cx->para.lists[d] : nullptr;
}

enum TypeFound : uint8_t { kNoType, kNumberingType, kBulletType };

struct ListType {
  TypeFound found;
  uint8_t style;  // numbering style 0 to 4, or bullet style 0 to 2
  int32_t skip;   // bytes of the value word stepped over
};

// The type= value of a structured list, by its first byte (case matters for
// the numbering styles).
ListType listTypeOf(int32_t v) {
  switch (v) {
    case '1':
      return {kNumberingType, 0, 0};
    case 'a':
      return {kNumberingType, 1, 0};
    case 'A':
      return {kNumberingType, 2, 0};
    case 'i':
      return {kNumberingType, 3, 0};
    case 'I':
      return {kNumberingType, 4, 0};
    case 'd':
    case 'D':
      return {kBulletType, 0, 3};
    case 's':
    case 'S':
      return {kBulletType, 1, 5};
    case 'c':
    case 'C':
      return {kBulletType, 2, 5};
  }
  return {kNoType, 0, 0};
}

void writeStructNumber(HtmContext* cx, uint32_t number, uint8_t style) {
  if (uint8_t* p = beginToken(cx, TK_STRUCT, 11)) {
    put8(p, kStructNumber);
    put32(p, number);
    put8(p, style);
    endToken(cx, p);
  }
}

}  // namespace

void writeStruct(HtmContext* cx, uint8_t op, uint8_t value) {
  if (uint8_t* p = beginToken(cx, TK_STRUCT, 7)) {
    put8(p, op);
    put8(p, value);
    endToken(cx, p);
  }
}

namespace {

// 1 for the bytes that readBlockAttrs steps over without a look: all but
// '<', '>' and the first letters of align, dir and style in either case.
constexpr std::array<uint8_t, 256> blockQuiet() {
  std::array<uint8_t, 256> quiet{};
  for (int32_t b = 0; b < 256; ++b) quiet[b] = 1;
  for (uint8_t b : {'<', '>', 'a', 'A', 'd', 'D', 's', 'S'}) quiet[b] = 0;
  return quiet;
}
constexpr std::array<uint8_t, 256> kBlockQuiet = blockQuiet();

// Passes over bytes that the loop of readBlockAttrs would pass over without
// an effect, fifteen at a time where the machine allows: an 'a', 'd' or 's'
// (in either case) that is not followed by the 'l', 'i' or 't' (folded as
// the names are compared) of align, dir or style does nothing there, as
// the name's comparison fails at once, and with the name's bytes in the
// window it refills nothing.  The last bytes go one at a time; stops on a
// '<', a '>' or where a name may start.
void skipBlockQuiet(InputWindow& w) {
#if defined(__SSE2__)
  // Most block tags have no attributes: the '>' comes at once.
  if (w.readPtr < w.inputEnd && kBlockQuiet[*w.readPtr] == 0) return;
  const __m128i fold = _mm_set1_epi8(0x20);
  const __m128i a = _mm_set1_epi8('a');
  const __m128i d = _mm_set1_epi8('d');
  const __m128i s = _mm_set1_epi8('s');
  const __m128i l = _mm_set1_epi8('l');
  const __m128i i = _mm_set1_epi8('i');
  const __m128i t = _mm_set1_epi8('t');
  const __m128i two = _mm_set1_epi8(0x02);
  const __m128i close = _mm_set1_epi8('>');
  // Twenty-one bytes in the window leave the four that a comparison after
  // the fifteenth wants.
  while (w.inputEnd - w.readPtr > 20) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w.readPtr));
    const __m128i f = _mm_or_si128(x, fold);
    // The byte after each of the first fifteen.
    const __m128i next = _mm_srli_si128(f, 1);
    const __m128i names =
        _mm_or_si128(_mm_or_si128(_mm_and_si128(_mm_cmpeq_epi8(f, a), _mm_cmpeq_epi8(next, l)),
                                  _mm_and_si128(_mm_cmpeq_epi8(f, d), _mm_cmpeq_epi8(next, i))),
                     _mm_and_si128(_mm_cmpeq_epi8(f, s), _mm_cmpeq_epi8(next, t)));
    // '<' and '>' are the two bytes that give '>' with bit 1 set.
    const __m128i ends = _mm_cmpeq_epi8(_mm_or_si128(x, two), close);
    const uint32_t mask =
        static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(names, ends))) & 0x7FFFu;
    if (mask != 0) {
      w.readPtr += __builtin_ctz(mask);
      return;
    }
    w.readPtr += 15;
  }
#endif
  while (w.readPtr < w.inputEnd && kBlockQuiet[*w.readPtr] != 0) ++w.readPtr;
}

// readBlockAttrs past its first byte.
[[gnu::noinline]] int32_t readBlockAttrList(HtmContext* cx) {
  InputWindow& w = cx->window;
  int32_t found = kNoAlignment;
  bool rtlOn = false;
  while (found == kNoAlignment) {
    // Bytes that end nothing and start no name known here go at once.
    skipBlockQuiet(w);
    const int32_t b = peekByte(cx);
    if (b < 0 || b == '<') return -1;  // a '<' stays at readPtr and starts the next tag
    if (b == '>') break;
    ++w.readPtr;
    const uint8_t c = lower(b);
    if (c == 'a' && follows<"lign">(cx)) {
      w.readPtr += 4;
      skipLeadIn(cx);
      const int32_t v = peekByte(cx);
      if (v < 0) return -1;
      int32_t wordLength = 0;
      found = alignmentOf(v, &wordLength);
      if (found != kNoAlignment) stepWithin(cx, wordLength);
    } else if (c == 'd' && follows<"ir">(cx)) {
      w.readPtr += 2;
      skipLeadIn(cx);
      const int32_t v = peekByte(cx);
      if (v < 0) return -1;
      if (lower(v) == 'l') rtlOn = false;
      if (lower(v) == 'r') rtlOn = true;
      stepWithin(cx, 3);
    } else if (c == 's' && follows<"tyle">(cx)) {
      w.readPtr += 4;
      cx->style.styleAlign = kNoAlignment;
      parseInlineStyle(cx);
      const int32_t a = cx->style.styleAlign;
      if (a >= 0 && a <= 3) found = a;
    }
  }
  const int32_t result = assertAlignment(cx, found);
  if (rtlOn) {
    cx->writer.rtlActive = 1;
    emitWord(cx, TK_DIRECTION, 0x8002);
  }
  return result;
}

}  // namespace

int32_t readBlockAttrs(HtmContext* cx, uint8_t openFlag) {
  // Most block tags have no attributes: the '>' comes at once.
  const InputWindow& w = cx->window;
  if ((openFlag & kOpen) == 0 || (w.readPtr < w.inputEnd && *w.readPtr == '>'))
    return assertAlignment(cx, kNoAlignment);
  return readBlockAttrList(cx);
}

void readListAttrs(HtmContext* cx, int32_t readStyle) {
  InputWindow& w = cx->window;
  TypeFound typeFound = kNoType;
  uint8_t style = 0;
  bool haveNumber = false;
  uint32_t number = 0;
  for (;;) {
    const int32_t b = peekByte(cx);
    // A '<' is left at readPtr: it starts the next tag.
    if (b < 0 || b == '>' || b == '<') break;
    ++w.readPtr;
    const uint8_t c = lower(b);
    if (readStyle != 0 && c == 's' && follows<"tyle">(cx)) {
      w.readPtr += 4;
      parseInlineStyle(cx);
    } else if ((c == 's' || c == 'v') && (follows<"tart">(cx) || follows<"alue">(cx))) {
      w.readPtr += 4;
      skipLeadIn(cx);
      haveNumber = true;
      number = readDigits(cx, number);
    } else if (c == 't' && follows<"ype">(cx)) {
      w.readPtr += 3;
      skipLeadIn(cx);
      const ListType t = listTypeOf(peekByte(cx));
      if (t.found != kNoType) {
        typeFound = t.found;
        style = t.style;
        stepWithin(cx, t.skip);
      }
    }
  }
  if (typeFound == kBulletType) {
    writeStruct(cx, kStructItem, style);
  } else if (typeFound == kNumberingType) {
    writeStructNumber(cx, haveNumber ? number : 0xFFFFFFFFu, style);
  } else if (haveNumber) {
    writeStructNumber(cx, number, 5);
  }
}

void readItemAttrs(HtmContext* cx, int32_t kind, int32_t atListStart) {
  InputWindow& w = cx->window;
  // An item outside any list reads its attributes into a level of its own,
  // which is dropped afterwards.
  ListLevel scratch{kBulletStyle, 0};
  ListLevel* level = currentLevel(cx);
  if (level == nullptr) level = &scratch;
  const bool numbered = kind == kNumberedList;
  bool tookType = false;
  bool tookNumber = false;
  for (;;) {
    const int32_t b = peekByte(cx);
    if (b < 0 || b == '>') break;
    if (b == 9 || b == 10 || b == 13 || b == 32) {
      ++w.readPtr;
      continue;
    }
    // Any other byte ends the scan where it stands, so a '<' still starts
    // the next tag.
    const uint8_t c = lower(b);
    if (c != 's' && c != 'v' && c != 't') break;
    ++w.readPtr;
    if (atListStart == 0 && c == 's' && follows<"tyle">(cx)) {
      // An item's style may hide it; a list tag's is not read.
      w.readPtr += 4;
      parseInlineStyle(cx);
    } else if ((c == 's' && follows<"tart">(cx)) || (c == 'v' && follows<"alue">(cx))) {
      w.readPtr += 4;
      skipLeadIn(cx);
      // A bulleted list leaves the value unread, so the scan stops at its digits.
      if (numbered && isDigit(peekByte(cx))) {
        level->counter = static_cast<int32_t>(readDigits(cx, 0));
        tookNumber = true;
      }
    } else if (c == 't' && follows<"ype">(cx)) {
      w.readPtr += 3;
      skipLeadIn(cx);
      const int32_t v = peekByte(cx);
      if (numbered && (v == 'A' || v == 'a' || v == 'I' || v == 'i' || v == '1')) {
        level->style = static_cast<uint8_t>(v);
        tookType = true;
        ++w.readPtr;
      } else if (!numbered && (lower(v) == 'c' || lower(v) == 'd' || lower(v) == 's')) {
        level->style = kBulletStyle;
        tookType = true;
        stepWithin(cx, lower(v) == 'd' ? 4 : 6);
      } else {
        // A value this list cannot use is passed over.
        for (int32_t x = peekByte(cx); x > 0x20 && x != '>' && x != '<'; x = peekByte(cx))
          ++w.readPtr;
      }
    } else {
      break;
    }
  }
  if (atListStart == 1) {
    if (!tookType) level->style = numbered ? static_cast<uint8_t>('1') : kBulletStyle;
    if (numbered && !tookNumber) level->counter = 1;
  }
}

void changeList(HtmContext* cx, uint8_t code) {
  ParagraphState& p = cx->para;
  WriterState& w = cx->writer;
  const int32_t step = 7200 / divisorPointSizeInline(cx);
  if (code & kOpen) {
    if (p.listDepth < kListLevels - 1) {
      if (cx->tables.tableDepth == -1 && p.listDepth == -1 && w.lineHasText != 0)
        paraBreakInline(cx, 0);
      ++p.listDepth;
      readItemAttrs(cx, code & 0x7F, 1);
    } else {
      ++p.overflowLevels;  // shares level 9; its closing tag must not leave level 9
    }
    p.leftIndent = shiftIndent(p.leftIndent, step);
    emitParaInline(cx);
    return;
  }
  if (p.overflowLevels > 0) {
    --p.overflowLevels;
  } else if (p.listDepth >= 0) {
    --p.listDepth;
  }
  // Only an indent that is already 0 stays 0; any other loses the whole step.
  if (p.leftIndent != 0) p.leftIndent = shiftIndent(p.leftIndent, -step);
  emitParaInline(cx);
  if (p.listDepth == -1) {
    paraBreakInline(cx, w.lineHasText != 0 ? 1 : 0);
  } else if (w.lineHasText != 0) {
    paraBreakInline(cx, 0);
    w.lineHasText = 0;
  }
}

namespace {

// writeListItem where every token it writes fits before outLimit: the same
// tokens in the same order, after one look at the room, for the label's n
// bytes (a label in the Western set between a switch to it and one back to
// the document's set, where the document has a set of its own).  False,
// with nothing written or changed, where they might not fit.
[[gnu::always_inline]] inline bool putListItemHere(HtmContext* cx, ListLevel* level,
                                                   int32_t labelIndent, int32_t outdent,
                                                   const uint8_t* label, uint32_t n, bool western) {
  ParagraphState& p = cx->para;
  WriterState& w = cx->writer;
  OutputState& o = cx->out;
  const bool switchSet = western && cx->docCharset != 0 && cx->docCharset != HTM_CHARSET_WESTERN;
  const bool hardBreak = w.lineHasText != 0;
  const bool text = cx->emitEnabled != 0 && n > 0;
  const uint32_t need = 2 * kParaSize + kByteSize + (hardBreak ? kBareSize : 0) +
                        (switchSet ? 2 * kWordSize : 0) + (text ? 9 + n : 0);
  if (!roomFor(o, need)) return false;
  putParaHere(o, static_cast<uint32_t>(labelIndent), static_cast<uint32_t>(p.rightIndent),
              static_cast<uint32_t>(p.firstLineIndent), w.alignByte);
  if (hardBreak) {
    putBareHere(o, TK_BREAK);
    w.paraFlags |= (w.paraFlags & kOneHardBreak) ? kTwoHardBreaks : kOneHardBreak;
  }
  if (switchSet) putWordHere(o, TK_CHARSET, HTM_CHARSET_WESTERN);
  if (text) putTextHere(o, label, n);
  if (switchSet) putWordHere(o, TK_CHARSET, cx->docCharset);
  if (level != nullptr)
    level->counter = static_cast<int32_t>(static_cast<uint32_t>(level->counter) + 1u);
  p.leftIndent = shiftIndent(labelIndent, outdent);
  putParaHere(o, static_cast<uint32_t>(p.leftIndent), static_cast<uint32_t>(p.rightIndent),
              static_cast<uint32_t>(p.firstLineIndent), w.alignByte);
  putByteHere(o, TK_TAB, 0);
  return true;
}

// Near the end of the reserve each writer decides for its own token.
[[gnu::noinline]] void writeListItemByWriters(HtmContext* cx, int32_t labelIndent,
                                              int32_t outdent) {
  ParagraphState& p = cx->para;
  p.leftIndent = labelIndent;
  emitPara(cx);
  if (cx->writer.lineHasText != 0) paraBreak(cx, 0);

  ListLevel* level = currentLevel(cx);
  uint8_t label[kLabelCapacity];
  if (level == nullptr) {
    label[0] = kBulletStyle;
    writeWesternText(cx, label, 1);
  } else if (isNumberingStyle(level->style)) {
    writeTextRun(cx, label, formatLabel(level->style, level->counter, label));
  } else {
    writeWesternText(cx, label, formatLabel(level->style, level->counter, label));
  }
  if (level != nullptr)
    level->counter = static_cast<int32_t>(static_cast<uint32_t>(level->counter) + 1u);

  p.leftIndent = shiftIndent(p.leftIndent, outdent);
  emitPara(cx);
  emitByte(cx, TK_TAB, 0);
}

// A numbered item's label is formatted first; out of line, so that the
// bulleted item, by far the most common, calls nothing.
[[gnu::noinline]] void writeNumberedItem(HtmContext* cx, ListLevel* level, int32_t labelIndent,
                                         int32_t outdent) {
  uint8_t label[kLabelCapacity];
  const uint32_t n = static_cast<uint32_t>(formatLabel(level->style, level->counter, label));
  if (putListItemHere(cx, level, labelIndent, outdent, label, n, false)) return;
  writeListItemByWriters(cx, labelIndent, outdent);
}

}  // namespace

void writeListItem(HtmContext* cx) {
  ParagraphState& p = cx->para;
  const int32_t outdent = 4320 / divisorPointSizeInline(cx);
  const int32_t labelIndent = p.leftIndent > outdent ? p.leftIndent - outdent : 0;
  ListLevel* level = currentLevel(cx);
  // A bullet or any other style byte is its own label, in the Western set.
  const uint8_t style = level != nullptr ? level->style : kBulletStyle;
  if (isNumberingStyle(style)) {
    writeNumberedItem(cx, level, labelIndent, outdent);
    return;
  }
  if (putListItemHere(cx, level, labelIndent, outdent, &style, 1, true)) return;
  writeListItemByWriters(cx, labelIndent, outdent);
}
