// The font and size-level stacks' common moves, inline for the font tags,
// which open and close a level far more often than anything else moves the
// stacks.  changeSizeStack and changeFontStack (fonts.cpp) are these forms;
// a setting's first use in a document still goes out of line to load it.
#pragma once

#include <cstdint>

#include "core/context.h"
#include "core/tokens.h"
#include "core/writers.h"
#include "format/fonts.h"

// Point adjustment of each HTML size level.
inline constexpr int32_t kLevelAdjust[8] = {-3, -4, -2, 0, 2, 6, 12, 24};

// A setting used for the first time: loaded (or given the fallback's
// values), then applied.
void loadAndApply(HtmContext* cx, int32_t code);

// Writes the font of a setting that is loaded (or the face setting): its
// id and its point size at the size level in force.
inline void applyLoaded(HtmContext* cx, int32_t code) {
  FontState& f = cx->fonts;
  const FontSetting& s = f.settings[code & 0x0F];
  int32_t level = f.sizeStack[f.sizeDepth] & 0x7F;
  if (level > 7) level = 7;
  const uint32_t fontId = code == FaceFont ? f.fontStack[f.fontDepth].faceId : s.fontId;
  f.pointSize = s.pointSize + kLevelAdjust[level];
  putFont(cx->out, fontId, static_cast<uint32_t>(f.pointSize));
}

inline bool needsLoad(const HtmContext* cx, int32_t code) {
  return code != FaceFont && cx->fonts.settings[code & 0x0F].fontId == kFontNotLoaded;
}

inline void applySetting(HtmContext* cx, int32_t code) {
  if (needsLoad(cx, code)) {
    loadAndApply(cx, code);
    return;
  }
  applyLoaded(cx, code);
}

// changeFontStack with its open flag known.  A setting opened is pushed
// (over the top entry once the stack is full) with the font id in force for
// it, and applied.
inline void openFontSetting(HtmContext* cx, uint8_t index) {
  FontState& f = cx->fonts;
  if (f.fontDepth < kFontStackSize - 1) ++f.fontDepth;
  f.fontStack[f.fontDepth].code = index;
  f.fontStack[f.fontDepth].faceId = index == FaceFont ? f.currentFaceId : f.settings[index].fontId;
  applySetting(cx, index);
}

// A setting closed: the lowest entry above the base that holds it goes, and
// every entry above it with it, and the setting then on top is applied.
// Nothing changes where no entry holds it.
inline void closeFontSetting(HtmContext* cx, uint8_t index) {
  FontState& f = cx->fonts;
  int32_t lowest = -1;
  for (int32_t i = f.fontDepth; i >= 1; --i)
    if (f.fontStack[i].code == index) lowest = i;
  if (lowest < 0) return;
  f.fontDepth = static_cast<uint8_t>(lowest - 1);
  applySetting(cx, f.fontStack[f.fontDepth].code);
}

// changeSizeStack: code 0 pops a level, 0xFF pushes a copy of the top one
// and writes nothing, 0xC0 + n pushes level n marked as set by a size
// attribute, any other code from 0x80 pushes its low seven bits; a push
// past the stack's depth overwrites its top.  All but the copy write the
// font of the setting on top of the font stack.
inline void changeSizeStackInline(HtmContext* cx, uint8_t code) {
  FontState& f = cx->fonts;
  if (code & kOpen) {
    const uint8_t below = f.sizeStack[f.sizeDepth];
    if (f.sizeDepth < kSizeStackSize - 1) ++f.sizeDepth;
    if (code == 0xFF) {
      f.sizeStack[f.sizeDepth] = below;
      return;
    }
    f.sizeStack[f.sizeDepth] = (code >= 0xC0) ? static_cast<uint8_t>((code & 0x3F) | 0x80)
                                              : static_cast<uint8_t>(code & 0x7F);
  } else if (f.sizeDepth > 0) {
    --f.sizeDepth;
  }
  applySetting(cx, f.fontStack[f.fontDepth].code);
}
