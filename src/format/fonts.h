// Font settings, the face list and the font, size-level and colour stacks.
//
// Every run of text is set in one of sixteen built-in font settings (body
// text, six headings, the fixed-pitch fonts...), or in a face chosen by a
// face attribute (setting 15).  A setting's face is registered with the host
// the first time it is needed; from then on fonts are switched by TK_FONT
// tokens carrying the host's font id and a point size adjusted by the current
// HTML size level.
#pragma once

#include <array>
#include <cstdint>

struct HtmContext;

inline constexpr int32_t kFontSettings = 16;
inline constexpr int32_t kFaceSlots = 30;  // slot 29 is the overflow slot
inline constexpr int32_t kFontStackSize = 20;
inline constexpr int32_t kSizeStackSize = 20;
inline constexpr int32_t kColourStackSize = 16;
inline constexpr uint32_t kFontNotLoaded = 0xFFFFFFFFu;

enum FontSettingIndex : uint8_t {
  H1Font = 0,
  H6Font = 5,
  NormalFont = 6,
  ListingFont = 7,
  XMPFont = 8,
  PlainTextFont = 9,
  PreFont = 10,
  AddressFont = 11,
  BlockQuoteFont = 12,
  FallbackFont = 13,
  HeadingFallbackFont = 14,
  FaceFont = 15
};

struct FontSetting {
  uint32_t fontId;     // host font id; kFontNotLoaded until loaded (15: see currentFaceId)
  int32_t pointSize;   // points, before the size-level adjustment
  uint8_t styleFlags;  // character attribute bits: 1 bold, 2 italic, 4 underline
};

struct FaceSlot {
  char* name;  // NUL-terminated copy from the host allocator
  uint8_t id;  // host font id
};

struct FontStackEntry {
  uint8_t code;     // setting index 0 to 15
  uint32_t faceId;  // font id in force; used for code 15
};

// The body text size, also used where a size of 0 or less is in force.
inline constexpr int32_t kBodyPointSize = 12;  // points

struct FontState {
  FontSetting settings[kFontSettings];
  FaceSlot faces[kFaceSlots];
  uint8_t faceCount;       // occupied slots 0 to 28; never above 29
  uint32_t currentFaceId;  // id of the face last added to or found in the list
  FontStackEntry fontStack[kFontStackSize];
  uint8_t fontDepth;                  // position of the top entry; 0 is the base (NormalFont)
  uint8_t sizeStack[kSizeStackSize];  // HTML size level; 0x80 = set by a size attribute
  uint8_t sizeDepth;
  int32_t pointSize;                       // the size written with the last TK_FONT, in points
  uint32_t colourStack[kColourStackSize];  // 0x00BBGGRR; 0 = the default colour
  uint8_t colourDepth;
};

// The built-in setting strings ("Arial 22 b": face, size, styles), settings 0 to 14.
extern const std::array<const char*, FaceFont> DefaultFontSpecs;

// A setting string read: the face is everything before the first space
// that is followed by a digit 1 to 9, the size is the digits after that
// space, and a 'b', 'i' or 'u' of either case anywhere after them gives
// the style bit 1, 2 or 4.  faceLength is -1 where no such space is.
struct FontSpec {
  int32_t faceLength;
  int32_t pointSize;
  uint8_t styleFlags;
};

constexpr FontSpec readFontSpec(const char* text) {
  const char* split = nullptr;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == ' ' && p[1] >= '1' && p[1] <= '9') {
      split = p;
      break;
    }
  }
  if (split == nullptr) return {-1, 0, 0};
  FontSpec spec{static_cast<int32_t>(split - text), 0, 0};
  const char* p = split + 1;
  while (*p >= '0' && *p <= '9') spec.pointSize = spec.pointSize * 10 + (*p++ - '0');
  for (; *p != '\0'; ++p) {
    const char c = static_cast<char>(*p | 0x20);
    if (c == 'b') spec.styleFlags |= 1;
    if (c == 'i') spec.styleFlags |= 2;
    if (c == 'u') spec.styleFlags |= 4;
  }
  return spec;
}

// DefaultFontSpecs read when the reader is built.
extern const std::array<FontSpec, FaceFont> DefaultFontParts;

int32_t loadFontSetting(HtmContext* cx, int32_t index);
int32_t applyFontSetting(HtmContext* cx, int32_t code);
int32_t selectFace(HtmContext* cx, const char* name, int32_t length);
int32_t addFace(HtmContext* cx, uint32_t id, const char* name, int32_t length);
void changeFontStack(HtmContext* cx, uint8_t code);
void changeSizeStack(HtmContext* cx, uint8_t code);

void resetFonts(HtmContext* cx);
void freeFaces(HtmContext* cx);
