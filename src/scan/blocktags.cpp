#include "scan/blocktags.h"

#include "core/block_writers.h"
#include "core/context.h"
#include "format/block_inline.h"
#include "format/font_stacks.h"
#include "format/fonts.h"
#include "format/paragraphs.h"

namespace {

// Setting codes of the preformatted elements.
constexpr uint8_t kPreCode = PreFont;
constexpr uint8_t kListingCode = ListingFont;
constexpr uint8_t kXmpCode = XMPFont;
constexpr uint8_t kPlaintextCode = PlainTextFont;

bool structureMode(const HtmContext* cx) {
  return (cx->readerFlags & HTM_OPT_STRUCTURE) != 0;
}

bool listOpen(const HtmContext* cx) {
  return cx->para.listDepth != -1;
}

// The indent of quotations and definitions: a quarter inch at 12 points.
int32_t quoteIndent(const HtmContext* cx) {
  return 4320 / divisorPointSizeInline(cx);
}

uint8_t styleFlagsOf(const HtmContext* cx, uint8_t setting) {
  return cx->fonts.settings[setting].styleFlags;
}

// Enters or leaves a font setting and the character attributes it implies.
void fontAndAttrs(HtmContext* cx, uint8_t setting, uint8_t open) {
  if (open)
    openFontSetting(cx, setting);
  else
    closeFontSetting(cx, setting);
  setCharAttrsInline(cx, static_cast<uint8_t>(styleFlagsOf(cx, setting) | open));
}

void preformattedTag(HtmContext* cx, uint8_t code) {
  const uint8_t setting = code & 0x7F;
  const uint8_t open = code & kOpen;
  changeFontStack(cx, code);
  const uint8_t s = static_cast<uint8_t>(styleFlagsOf(cx, setting) | open);
  if (s & 0x7F) setCharAttrs(cx, s);
  paraBreakInline(cx, 1);
  writeTabStopsInline(cx, open ? 9 : 5);
}

// A block tag that cannot hide text of its own still starts or ends a
// block, which ends a hidden paragraph.
void blockBoundary(HtmContext* cx, uint8_t open) {
  if (open)
    elementStartsInline(cx, kElementBlock);
  else
    elementEndsInline(cx, kElementBlock);
}

bool fontStackHolds(const HtmContext* cx, uint8_t setting) {
  const FontState& f = cx->fonts;
  for (int32_t i = f.fontDepth; i >= 1; --i)
    if (f.fontStack[i].code == setting) return true;
  return false;
}

// listing and xmp share their mode, so either closing tag ends either
// element; it also takes down whichever of the two fonts is in force, so the
// text after the element is not left in the fixed-pitch font.
uint8_t listingSetting(const HtmContext* cx, uint8_t own, uint8_t other, uint8_t open) {
  if (open || fontStackHolds(cx, own) || !fontStackHolds(cx, other)) return own;
  return other;
}

template <uint8_t open>
int32_t listTagAs(HtmContext* cx, uint8_t kind) {
  ParagraphState& p = cx->para;
  if (open) elementStartsInline(cx, kElementBlock);
  readBlockAttrsInline(cx, 0);
  if (structureMode(cx)) {
    if (open) {
      if (p.listDepth < kListLevels - 1) {
        ++p.listDepth;
      } else {
        ++p.overflowLevels;  // its end token is still owed
      }
      writeStruct(cx, kStructList, kind == kNumberedList ? 0 : 1);
      readListAttrs(cx, 0);
    } else if (listOpen(cx)) {
      emitByte(cx, TK_STRUCT, kStructListEnd);
      paraBreakInline(cx, 0);
      if (p.overflowLevels > 0) {
        --p.overflowLevels;
      } else {
        --p.listDepth;
      }
    }
  } else if (open || listOpen(cx)) {
    changeList(cx, static_cast<uint8_t>(kind | open));
  }
  if (!open) elementEndsInline(cx, kElementList);
  return 1;
}

int32_t listTag(HtmContext* cx, uint8_t open, uint8_t kind) {
  return open ? listTagAs<kOpen>(cx, kind) : listTagAs<0>(cx, kind);
}

// Rendered definition lists: the list and its descriptions indent, terms
// go back to the list's margin.
void defListTag(HtmContext* cx, uint8_t open, uint8_t letter) {
  ParagraphState& p = cx->para;
  WriterState& w = cx->writer;
  const int32_t indent = quoteIndent(cx);
  if (letter == 'd') {
    if ((w.paraFlags & kDefinitionIndent) == 0) {
      p.leftIndent = shiftIndent(p.leftIndent, indent);
      w.paraFlags |= kDefinitionIndent;
    }
  } else if (letter == 'l' || letter == 't') {
    if (letter == 'l') {
      if (open || p.leftIndent == 0) {
        p.leftIndent = shiftIndent(p.leftIndent, indent);
      } else {
        p.leftIndent = shiftIndent(p.leftIndent, -indent);
      }
      if (w.lineHasText == 1 || !open) paraBreakInline(cx, 0);
    }
    if (w.paraFlags & kDefinitionIndent) {
      p.leftIndent = shiftIndent(p.leftIndent, -indent);
      w.paraFlags &= static_cast<uint8_t>(~kDefinitionIndent);
    }
  } else {
    if (w.lineHasText == 1) {
      paraBreakInline(cx, 0);
      w.lineHasText = 0;
    }
    return;
  }
  emitParaInline(cx);
  ++cx->window.readPtr;
  if (w.lineHasText == 1) {
    paraBreakInline(cx, 0);
    w.lineHasText = 0;
  }
}

// The attributes of an item tag in a rendered list, as readItemAttrs and
// then readTagStyle read them, where the first attribute is one that
// readItemAttrs does not read (type, start, value, style), or there is none:
// readItemAttrs would stop on it after the white space, and at a '>' with
// five bytes in the window readTagStyle does nothing.
void readItemTagAttrs(HtmContext* cx) {
  InputWindow& w = cx->window;
  uint8_t* p = w.readPtr;
  // Most item tags have no attributes.
  if (w.inputEnd - p >= 5 && *p == '>') return;
  while (p < w.inputEnd && *p <= 0x20 && (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')) ++p;
  if (p < w.inputEnd) {
    const uint8_t c = *p >= 'A' && *p <= 'Z' ? static_cast<uint8_t>(*p | 0x20) : *p;
    if (c != 's' && c != 'v' && c != 't') {
      w.readPtr = p;
      if (c == '>' && w.inputEnd - p >= 5) return;
      readTagStyle(cx);
      return;
    }
  }
  const int32_t d = cx->para.listDepth;
  const bool numbered = d >= 0 && d < kListLevels && isNumberingStyle(cx->para.lists[d].style);
  readItemAttrs(cx, numbered ? kNumberedList : kBulletedList, 0);
  // The item reader stops at the first attribute it does not know; a
  // style after it is still the item's.
  readTagStyle(cx);
}

}  // namespace

// Every case: the opening and the closing tag each on a path of its own, so
// that the open flag is tested once.
[[gnu::noinline]] int32_t paragraphTagAll(HtmContext* cx, uint8_t open) {
  if (open) {
    const int32_t shown = elementStartsInline(cx, kElementParagraph);
    if (structureMode(cx) && listOpen(cx)) {
      writeStruct(cx, kStructItem, 5);
      paraBreakInline(cx, 0);
    } else {
      paraBreakInline(cx, 1);
    }
    readBlockAttrsInline(cx, kOpen);
    elementOpenedInline(cx, kElementParagraph, shown);
    return 1;
  }
  elementEndsInline(cx, kElementParagraph);
  if (!(structureMode(cx) && listOpen(cx))) paraBreakInline(cx, 1);
  return 1;
}

// Outside hidden text and the structure of a list, a closing tag, and an
// opening one without attributes under the alignment already written,
// only end the line: the hidden-text steps and the attribute reader then
// do nothing.  Those tags take the line's end alone, with no call on the
// way; the others go to paragraphTagAll.
int32_t paragraphTag(HtmContext* cx, uint8_t open) {
  const InputWindow& in = cx->window;
  const WriterState& w = cx->writer;
  // The open flag first: the branches that led here tell it to the
  // predictor, and the tests after it do not.
  const bool plain =
      open == 0
          ? cx->style.hidden.element == kElementNone && !(structureMode(cx) && listOpen(cx))
          : in.readPtr < in.inputEnd && *in.readPtr == '>' &&
                (w.alignStack[w.alignDepth] & 0x03) == w.alignByte &&
                cx->style.hidden.element == kElementNone && !(structureMode(cx) && listOpen(cx));
  if (!plain) return paragraphTagAll(cx, open);
  paraBreakInline(cx, 1);
  return 1;
}

int32_t lineBreakTag(HtmContext* cx, uint8_t open) {
  (void)open;
  paraBreakInline(cx, 0);
  return 1;
}

int32_t ruleTag(HtmContext* cx, uint8_t open) {
  (void)open;
  elementStartsInline(cx, kElementBlock);
  paraBreakInline(cx, 1);
  emitBare(cx, TK_RULE);
  paraBreakInline(cx, 0);
  return 1;
}

namespace {

// headingTag with the open flag known, so that it is tested once, and
// first.
template <uint8_t open>
int32_t headingTagAs(HtmContext* cx) {
  const uint8_t digit = *cx->window.readPtr;
  if (digit < '1' || digit > '6') return 1;
  const uint8_t n = static_cast<uint8_t>(digit - '1');
  const int32_t shown = open ? elementStartsInline(cx, kElementHeading) : 0;
  if (!open) elementEndsInline(cx, kElementHeading);
  if (!listOpen(cx)) paraBreakInline(cx, 1);
  if (open) emitWord(cx, TK_HEADING, n + 1u);
  fontAndAttrs(cx, n, open);
  readOpeningBlockAttrs(cx);
  if (open) elementOpenedInline(cx, kElementHeading, shown);
  return 1;
}

}  // namespace

int32_t headingTag(HtmContext* cx, uint8_t open) {
  return open ? headingTagAs<kOpen>(cx) : headingTagAs<0>(cx);
}

int32_t blockquoteTag(HtmContext* cx, uint8_t open) {
  ParagraphState& p = cx->para;
  blockBoundary(cx, open);
  paraBreakInline(cx, 1);
  const int32_t indent = quoteIndent(cx);
  // A closing tag with no indent to remove adds one.
  if (!open && p.leftIndent != 0) {
    p.leftIndent = shiftIndent(p.leftIndent, -indent);
    p.rightIndent = shiftIndent(p.rightIndent, indent);
  } else {
    p.leftIndent = shiftIndent(p.leftIndent, indent);
    p.rightIndent = shiftIndent(p.rightIndent, -indent);
  }
  readBlockAttrsInline(cx, 0);
  emitParaInline(cx);
  fontAndAttrs(cx, BlockQuoteFont, open);
  return 1;
}

int32_t centerTag(HtmContext* cx, uint8_t open) {
  blockBoundary(cx, open);
  paraBreakInline(cx, 1);
  setAlignmentInline(cx, static_cast<uint8_t>(0x0A | open));
  return 1;
}

// The open flag is tested first, while the branches that led here still
// tell it to the predictor; each way then ends the line.
int32_t divisionTag(HtmContext* cx, uint8_t open) {
  WriterState& w = cx->writer;
  if (open) {
    paraBreakInline(cx, 1);
    const int32_t shown = elementStartsInline(cx, kElementDivision);
    int32_t a = readOpeningBlockAttrs(cx);
    elementOpenedInline(cx, kElementDivision, shown);
    // A broken tag gives no alignment of its own: the division keeps the
    // enclosing one, pushed with its own kind so that </div> removes it.
    if (a < 0) a = w.alignStack[w.alignDepth] & 0x03;
    setAlignmentInline(cx, static_cast<uint8_t>(a | kOpen | 0x04));
    return 1;
  }
  paraBreakInline(cx, 1);
  elementEndsInline(cx, kElementDivision);
  if (w.rtlActive == 1) {
    w.rtlActive = 0;
    emitWord(cx, TK_DIRECTION, 2);
  }
  setAlignmentInline(cx, 0x04);
  readBlockAttrsInline(cx, 0);
  return 1;
}

int32_t addressTag(HtmContext* cx, uint8_t open) {
  blockBoundary(cx, open);
  fontAndAttrs(cx, AddressFont, open);
  paraBreakInline(cx, 0);
  readBlockAttrsInline(cx, 0);
  cx->writer.lineHasText = 0;
  cx->writer.addressMode = open;
  return 1;
}

int32_t preTag(HtmContext* cx, uint8_t open) {
  blockBoundary(cx, open);
  readBlockAttrsInline(cx, 0);
  preformattedTag(cx, static_cast<uint8_t>(kPreCode | open));
  cx->scan.preMode = open;
  if (!open) paraBreakInline(cx, 0);
  return 1;
}

int32_t listingTag(HtmContext* cx, uint8_t open) {
  blockBoundary(cx, open);
  const uint8_t setting = listingSetting(cx, kListingCode, kXmpCode, open);
  preformattedTag(cx, static_cast<uint8_t>(setting | open));
  cx->scan.listingMode = open;
  readBlockAttrsInline(cx, 0);
  return 1;
}

int32_t xmpTag(HtmContext* cx, uint8_t open) {
  blockBoundary(cx, open);
  const uint8_t setting = listingSetting(cx, kXmpCode, kListingCode, open);
  preformattedTag(cx, static_cast<uint8_t>(setting | open));
  readBlockAttrsInline(cx, 0);
  cx->scan.listingMode = open;
  return 1;
}

// Nothing ends plaintext: the rest of the document is text, tags included.
int32_t plaintextTag(HtmContext* cx, uint8_t open) {
  blockBoundary(cx, open);
  readBlockAttrsInline(cx, 0);
  preformattedTag(cx, static_cast<uint8_t>(kPlaintextCode | open));
  cx->scan.plaintextMode = 1;
  return 1;
}

int32_t orderedListTag(HtmContext* cx, uint8_t open) {
  return listTag(cx, open, kNumberedList);
}

int32_t unorderedListTag(HtmContext* cx, uint8_t open) {
  return listTag(cx, open, kBulletedList);
}

namespace {

[[gnu::noinline]] int32_t openListItem(HtmContext* cx) {
  const int32_t shown = elementStartsInline(cx, kElementItem);
  if (structureMode(cx)) {
    readListAttrs(cx, 1);
    paraBreakInline(cx, 0);
  } else {
    readItemTagAttrs(cx);
    writeListItem(cx);
  }
  elementOpenedInline(cx, kElementItem, shown);
  cx->writer.lineHasText = 0;
  return 1;
}

[[gnu::noinline]] int32_t endHiddenItem(HtmContext* cx) {
  elementEnds(cx, kElementItem);
  return 1;
}

}  // namespace

// A closing li ends the item, and with it text the item hid; it writes
// nothing.  Outside hidden text it does nothing at all, with no call, and
// so no registers saved, on its way.
int32_t listItemTag(HtmContext* cx, uint8_t open) {
  if (open) return openListItem(cx);
  if (cx->style.hidden.element == kElementNone) return 1;
  return endHiddenItem(cx);
}

int32_t definitionListTag(HtmContext* cx, uint8_t open) {
  blockBoundary(cx, open);
  readBlockAttrsInline(cx, 0);
  const uint8_t c = *cx->window.readPtr;
  const uint8_t letter = (c >= 'A' && c <= 'Z') ? static_cast<uint8_t>(c | 0x20) : c;
  if (!structureMode(cx)) {
    defListTag(cx, open, letter);
    return 1;
  }
  if (letter == 'l') {
    if (open) {
      writeStruct(cx, kStructList, 2);
    } else {
      emitByte(cx, TK_STRUCT, kStructListEnd);
      paraBreakInline(cx, 0);
    }
  } else if ((letter == 'd' || letter == 't') && open) {
    writeStruct(cx, kStructItem, letter == 'd' ? 4 : 3);
    paraBreakInline(cx, 0);
  }
  return 1;
}
