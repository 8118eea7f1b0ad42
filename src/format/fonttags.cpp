// Font tags.  Attribute names are recognised wherever their letters occur
// in the unread part of the tag; the face and size changes go through the
// font and size-level stacks, the colour through the colour stack.
#include "format/fonttags.h"

#include "core/context.h"
#include "core/tokens.h"
#include "format/colour_value.h"
#include "format/colours.h"
#include "format/font_stacks.h"
#include "format/fonts.h"
#include "input/names.h"
#include "input/tag_bytes.h"
#include "input/values.h"

namespace {

constexpr uint32_t kFaceValueSize = 512;
constexpr int32_t kMaxSizeLevel = 7;
// Larger numbers all clamp to level 7; stopping here keeps the sum in range.
constexpr int32_t kSizeNumberCap = 1000;
// Every size push writes a font token; past this many in one tag the stack
// only overwrites its top, so further sizes are not pushed and the tag's
// output stays bounded however long the tag is.
constexpr int32_t kMaxSizePushes = kSizeStackSize;

enum SizeState : uint8_t { kNoSize, kSizeNamed, kSizePushed };

// The letter at readPtr followed by `tail` (compared without case).
template <ShortName kTail>
bool namedHere(HtmContext* cx) {
  haveBytes(cx, kTail.size + 1);
  const InputWindow& w = cx->window;
  return w.inputEnd - w.readPtr > kTail.size && shortNameAt<kTail>(w.readPtr + 1);
}

void pushFace(HtmContext* cx) {
  FontState& f = cx->fonts;
  if (f.fontDepth < kFontStackSize - 1) ++f.fontDepth;
  f.fontStack[f.fontDepth].code = FaceFont;
  f.fontStack[f.fontDepth].faceId = f.currentFaceId;
}

void readFace(HtmContext* cx) {
  uint8_t value[kFaceValueSize];
  readAttrValue(cx, value, kFaceValueSize);
  // Only the first face of a list is used.
  int32_t length = 0;
  while (value[length] != '\0' && value[length] != ',') ++length;
  value[length] = '\0';
  selectFace(cx, reinterpret_cast<const char*>(value), length);
  pushFace(cx);
}

// The level below the marked ones: what a signed size is counted from.
int32_t baseSizeLevel(const FontState& f) {
  int32_t i = f.sizeDepth;
  while (i > 0 && (f.sizeStack[i] & 0x80) != 0) --i;
  return f.sizeStack[i] & 0x7F;
}

// After "size" and its '=': reads the level and pushes it, marked.
void readSize(HtmContext* cx, int32_t* number) {
  InputWindow& w = cx->window;
  while (haveBytes(cx, 1) && *w.readPtr <= 0x20) ++w.readPtr;
  if (haveBytes(cx, 1) && *w.readPtr == '"') ++w.readPtr;
  int32_t sign = 0;
  if (haveBytes(cx, 1) && (*w.readPtr == '+' || *w.readPtr == '-')) {
    sign = *w.readPtr == '+' ? 1 : -1;
    ++w.readPtr;
  }
  bool digits = false;
  int32_t value = 0;
  while (haveBytes(cx, 1) && *w.readPtr >= '0' && *w.readPtr <= '9') {
    if (value < kSizeNumberCap) value = value * 10 + (*w.readPtr - '0');
    digits = true;
    ++w.readPtr;
  }
  if (digits) *number = value;
  // The number itself becomes the level, so a later size= without digits in
  // the same tag repeats the level, and a sign counts from it.
  if (sign != 0) *number = baseSizeLevel(cx->fonts) + sign * *number;
  if (*number > kMaxSizeLevel) *number = kMaxSizeLevel;
  if (*number < 0) *number = 1;
  changeSizeStack(cx, static_cast<uint8_t>(0xC0 + *number));
}

// The tokens that take the text from colour `from` to colour `to`.
[[gnu::always_inline]] inline void changeColour(HtmContext* cx, uint32_t from, uint32_t to) {
  if (from == to) return;
  if (from != 0) putColourEnd(cx->out);
  if (to != 0) putColour(cx->out, to);
}

// The new colour goes on the colour stack, over its top entry when it is full.
void pushColour(FontState& f, uint32_t colour) {
  if (f.colourDepth < kColourStackSize - 1) ++f.colourDepth;
  f.colourStack[f.colourDepth] = colour;
}

// The window bytes from readPtr that openUsualFontTag looks at: the tag's
// longest usual shape, " color=\"#rrggbb\">", with a colour value's look-ahead
// after it.
constexpr int32_t kUsualFontTagBytes = 48;
static_assert(kUsualFontTagBytes >= 10 + kColourLookAhead);

bool isDigit(uint8_t b) {
  return b >= '0' && b <= '9';
}

// The end of an attribute value that openFontTag's loop steps over from
// `after`, the byte after its value: a quote, perhaps, then the tag's '>'
// after a byte that begins no double-byte character.  Null otherwise.
uint8_t* usualValueEnd(const HtmContext* cx, uint8_t* after) {
  uint8_t* e = after + (*after == '"');
  if (*e != '>' || cx->scanClasses.cls[e[-1]] == kLead) return nullptr;
  return e;
}

// The opening tags of the usual shapes, one blank and one attribute, lying
// well inside the window: " size=" with a one-digit level, signed or not,
// or " color=" with six hexadecimal digits, '#' or not, each perhaps
// quoted, and the tag's '>' after the value.  openFontTag's loop reads them
// without a refill and does what this does, with readPtr left on the '>'.
// False, with nothing changed, for a tag of any other shape.
bool openUsualFontTag(HtmContext* cx) {
  InputWindow& w = cx->window;
  uint8_t* const p = w.readPtr;
  if (w.inputEnd - p < kUsualFontTagBytes || p[0] > 0x20) return false;
  FontState& f = cx->fonts;
  const uint32_t colour = f.colourStack[f.colourDepth];
  uint8_t* end = nullptr;
  if (shortNameAt<"size">(p + 1) && p[5] == '=') {
    uint8_t* q = p + 6 + (p[6] == '"');
    const int32_t sign = (*q == '+') - (*q == '-');
    q += sign != 0;
    if (!isDigit(q[0]) || (end = usualValueEnd(cx, q + 1)) == nullptr) return false;
    int32_t number = q[0] - '0';
    if (sign != 0) number = baseSizeLevel(f) + sign * number;
    if (number > kMaxSizeLevel) number = kMaxSizeLevel;
    if (number < 0) number = 1;
    changeSizeStackInline(cx, static_cast<uint8_t>(0xC0 + number));
    pushColour(f, colour);
  } else if (shortNameAt<"color">(p + 1) && p[6] == '=') {
    uint8_t* q = p + 7 + (p[7] == '"');
    q += *q == '#';
    uint32_t rgb = 0;
    if (!sixDigits(q, &rgb) || (end = usualValueEnd(cx, q + 6)) == nullptr) return false;
    const uint32_t newColour = fromRgb(rgb);
    pushFace(cx);
    changeSizeStackInline(cx, 0xFF);
    changeColour(cx, colour, newColour);
    pushColour(f, newColour);
  } else {
    return false;
  }
  w.readPtr = end;
  return true;
}

// openFontTag for the tags of other shapes: the attributes one byte at a
// time, wherever their names begin.
[[gnu::noinline]] void readFontAttrs(HtmContext* cx) {
  InputWindow& w = cx->window;
  FontState& f = cx->fonts;
  SizeState sizeState = kNoSize;
  bool faceSet = false;
  int32_t sizeNumber = 3;
  uint32_t newColour = f.colourStack[f.colourDepth];
  int32_t sizePushes = 0;

  for (;;) {
    if (!haveBytes(cx, 1)) return;
    const uint8_t b = *w.readPtr;
    if (b == '<' || b == '>') break;
    const uint8_t letter = static_cast<uint8_t>(b | 0x20);
    if (letter == 'f' && namedHere<"ace">(cx)) {
      w.readPtr += 4;
      readFace(cx);
      faceSet = true;
    } else if (letter == 'c' && namedHere<"olor">(cx)) {
      w.readPtr += 5;
      parseColour(cx, &newColour);
    } else if (letter == 's' && namedHere<"ize">(cx)) {
      w.readPtr += 4;
      sizeState = kSizeNamed;
    } else if (b == '=' && sizeState == kSizeNamed) {
      ++w.readPtr;
      if (sizePushes < kMaxSizePushes) {
        readSize(cx, &sizeNumber);
        ++sizePushes;
      }
      sizeState = kSizePushed;
    } else {
      ++w.readPtr;
    }
  }

  if (sizeState == kNoSize) {
    if (faceSet)
      applyFontSetting(cx, f.fontStack[f.fontDepth].code);
    else
      pushFace(cx);
    changeSizeStack(cx, 0xFF);
  }
  changeColour(cx, f.colourStack[f.colourDepth], newColour);
  pushColour(f, newColour);
  // Stopped on the tag's '>', the tag is done.  Otherwise the pass over
  // starts from the byte before (refillInTag kept it): a '<' ends the tag
  // there, and a '>' that is the second byte of a double-byte character goes
  // with that character.
  if (w.readPtr < w.inputEnd && *w.readPtr == '>' && cx->scanClasses.cls[w.readPtr[-1]] != kLead)
    return;
  if (w.readPtr > w.inputBuffer) --w.readPtr;
}

}  // namespace

void openFontTag(HtmContext* cx) {
  if (!openUsualFontTag(cx)) readFontAttrs(cx);
}

void closeFontTag(HtmContext* cx) {
  FontState& f = cx->fonts;
  // Without a branch: whether an entry is left to pop follows the order of
  // the tags (an opening tag of a size alone pushes none), which a
  // predictor does not foresee.
  f.fontDepth = static_cast<uint8_t>(f.fontDepth - (f.fontDepth != 0));
  changeSizeStackInline(cx, 0);
  if (f.colourDepth == 0) return;
  const uint32_t removed = f.colourStack[f.colourDepth];
  --f.colourDepth;
  changeColour(cx, removed, f.colourStack[f.colourDepth]);
}

int32_t fontTag(HtmContext* cx, uint8_t open) {
  if (open != 0)
    openFontTag(cx);
  else
    closeFontTag(cx);
  return 1;
}

int32_t baseFontTag(HtmContext* cx, uint8_t open) {
  if (open != 0)
    openFontTag(cx);
  else
    changeSizeStack(cx, 0);
  return 1;
}
