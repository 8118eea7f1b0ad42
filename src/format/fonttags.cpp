// Font tags.  Attribute names are recognised wherever their letters occur
// in the unread part of the tag; the face and size changes go through the
// font and size-level stacks, the colour through the colour stack.
#include "format/fonttags.h"

#include "core/context.h"
#include "core/tokens.h"
#include "format/colours.h"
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

void emitSetColour(HtmContext* cx, uint32_t colour) {
  uint8_t* p = beginToken(cx, TK_COLOR, 10);
  if (p == nullptr) return;
  put8(p, 0);
  put32(p, colour);
  endToken(cx, p);
}

// The tokens that take the text from colour `from` to colour `to`.
void changeColour(HtmContext* cx, uint32_t from, uint32_t to) {
  if (from == to) return;
  if (from != 0) emitByte(cx, TK_COLOR, 2);
  if (to != 0) emitSetColour(cx, to);
}

}  // namespace

void openFontTag(HtmContext* cx) {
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
  if (f.colourDepth < kColourStackSize - 1) ++f.colourDepth;
  f.colourStack[f.colourDepth] = newColour;
  // Stopped on the tag's '>', the tag is done.  Otherwise the pass over
  // starts from the byte before (refillInTag kept it): a '<' ends the tag
  // there, and a '>' that is the second byte of a double-byte character goes
  // with that character.
  if (w.readPtr < w.inputEnd && *w.readPtr == '>' && cx->scanClasses.cls[w.readPtr[-1]] != kLead)
    return;
  if (w.readPtr > w.inputBuffer) --w.readPtr;
}

void closeFontTag(HtmContext* cx) {
  FontState& f = cx->fonts;
  if (f.fontDepth > 0) --f.fontDepth;
  changeSizeStack(cx, 0);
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
