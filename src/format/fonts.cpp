#include "format/fonts.h"

#include <cstring>

#include "core/context.h"
#include "core/host.h"
#include "format/font_stacks.h"
#include "input/names.h"

namespace {

// Asks the host for a font id: the result is the id + 1, 0 when refused.
int32_t registerFace(HtmContext* cx, const char* name, int32_t length, uint8_t pitchAndFamily) {
  FontDescription record;
  std::memset(&record, 0, sizeof record);
  if (length > static_cast<int32_t>(sizeof record.faceName) - 1)
    length = static_cast<int32_t>(sizeof record.faceName) - 1;
  std::memcpy(record.faceName, name, static_cast<size_t>(length));
  record.pitchAndFamily = pitchAndFamily;
  return notifyHost(cx, HTM_EVENT_FONT, reinterpret_cast<uintptr_t>(&record));
}

}  // namespace

void resetFonts(HtmContext* cx) {
  FontState& f = cx->fonts;
  for (FontSetting& s : f.settings) {
    s.styleFlags = 0;
    s.fontId = kFontNotLoaded;
  }
  f.settings[FaceFont].pointSize = kBodyPointSize;
  f.faces[0].name = nullptr;
  f.faceCount = 0;
  f.currentFaceId = 1;
  f.fontDepth = 0;
  f.sizeDepth = 0;
  f.sizeStack[0] = 3;
  f.colourDepth = 0;
  f.colourStack[0] = 0;
}

void freeFaces(HtmContext* cx) {
  for (FaceSlot& slot : cx->fonts.faces) hostRelease(cx, reinterpret_cast<void**>(&slot.name));
}

int32_t addFace(HtmContext* cx, uint32_t id, const char* name, int32_t length) {
  FontState& f = cx->fonts;
  char* copy = static_cast<char*>(hostAlloc(cx, static_cast<uint32_t>(length) + 1));
  if (copy == nullptr) return 0;
  std::memcpy(copy, name, static_cast<size_t>(length));
  copy[length] = '\0';
  f.currentFaceId = id;
  FaceSlot& slot = f.faces[f.faceCount];
  // Once the first 29 slots are full, slot 29 holds the latest face only.
  hostRelease(cx, reinterpret_cast<void**>(&slot.name));
  slot.name = copy;
  slot.id = static_cast<uint8_t>(id);
  if (f.faceCount < kFaceSlots - 1) ++f.faceCount;
  return 1;
}

int32_t loadFontSetting(HtmContext* cx, int32_t index) {
  if (index < 0 || index >= FaceFont) return 0;
  FontState& f = cx->fonts;
  FontSetting& s = f.settings[index];
  const char* text = DefaultFontSpecs[index];
  const FontSpec& spec = DefaultFontParts[index];
  const int32_t faceLength = spec.faceLength;
  if (faceLength < 0) return 0;
  s.styleFlags |= spec.styleFlags;
  s.pointSize = spec.pointSize;
  const bool fixedPitch = index >= ListingFont && index <= PreFont;
  const int32_t answer = registerFace(cx, text, faceLength, fixedPitch ? 0x31 : 0);
  if (answer == 0) return 0;
  const uint32_t id = static_cast<uint32_t>(answer - 1);
  bool known = false;
  for (int32_t i = 0; i < f.faceCount; ++i)
    known = known || f.faces[i].id == static_cast<uint8_t>(id);
  if (!known) addFace(cx, id, text, faceLength);
  s.fontId = id;
  return 1;
}

int32_t selectFace(HtmContext* cx, const char* name, int32_t length) {
  FontState& f = cx->fonts;
  if (length < 0) length = 0;
  int32_t compare = length;
  if (length > 32) {
    length = 30;
    compare = 31;  // includes the stored name's terminating NUL
  }
  char wanted[33];
  std::memcpy(wanted, name, static_cast<size_t>(length));
  wanted[length] = '\0';
  for (int32_t i = 0; i <= f.faceCount && i < kFaceSlots; ++i) {
    const char* stored = f.faces[i].name;
    if (stored == nullptr) continue;
    if (tagCompare(wanted, reinterpret_cast<const uint8_t*>(stored), compare) == 0) {
      f.currentFaceId = f.faces[i].id;
      return 1;
    }
  }
  const int32_t answer = registerFace(cx, wanted, length, 0);
  if ((answer & 0xFF) == 0) return 0;
  const uint32_t id = static_cast<uint32_t>((answer & 0xFF) - 1);
  // Without memory for the copy the host's id is still good: the face is
  // used all the same and only not remembered, so a later tag registers it
  // again rather than falling back to the face before it.
  addFace(cx, id, wanted, length);
  f.currentFaceId = id;
  return 1;
}

namespace {

// A setting that has not been loaded yet is loaded on first use, or takes
// the fallback's values when the host refuses it; kept out of line, since
// it happens a few times per document.
[[gnu::noinline]] void loadOrFallBack(HtmContext* cx, int32_t code) {
  FontState& f = cx->fonts;
  if (loadFontSetting(cx, code)) return;
  FontSetting& s = f.settings[code & 0x0F];
  const FontSetting& fallback = f.settings[code <= H6Font ? HeadingFallbackFont : FallbackFont];
  s.fontId = fallback.fontId;
  s.pointSize = fallback.pointSize;
  s.styleFlags = fallback.styleFlags;
}

}  // namespace

// Out of line, since it happens a few times per document, so that the stack
// routines' common path calls nothing.
[[gnu::noinline]] void loadAndApply(HtmContext* cx, int32_t code) {
  loadOrFallBack(cx, code);
  applyLoaded(cx, code);
}

int32_t applyFontSetting(HtmContext* cx, int32_t code) {
  applySetting(cx, code);
  return 1;
}

void changeFontStack(HtmContext* cx, uint8_t code) {
  if (code & kOpen)
    openFontSetting(cx, code & 0x0F);
  else
    closeFontSetting(cx, code & 0x0F);
}

void changeSizeStack(HtmContext* cx, uint8_t code) {
  changeSizeStackInline(cx, code);
}
