// The shared writers that change formatting state: paragraph breaks, the
// character-attribute stack, the alignment stack and the default tab stops.
// They write at outPtr without room checks; the fill cycle decides where a
// fill stops.
#pragma once

#include <cstdint>

struct HtmContext;

inline constexpr int32_t kAttrStackSize = 20;   // entry 0 is the base
inline constexpr int32_t kAlignStackSize = 10;  // entry 0 is the base
inline constexpr int32_t kTabStops = 15;

// paraFlags bits
inline constexpr uint8_t kOneHardBreak = 0x10;
inline constexpr uint8_t kTwoHardBreaks = 0x20;
inline constexpr uint8_t kDefinitionIndent = 0x04;

// Open flag of a tag, combined by handlers with their own small codes.
inline constexpr uint8_t kOpen = 0x80;

struct WriterState {
  uint8_t paraFlags;                  // break state since the last text, definition-indent bit
  uint8_t charAttrs;                  // character attribute bits in force
  int32_t lineHasText;                // 1 when text was written since the last paragraph break
  int32_t addressMode;                // nonzero inside an address element: soft breaks always break
  uint8_t attrStack[kAttrStackSize];  // attribute bit, + 0x80 when that push switched it on
  uint8_t attrDepth;                  // index of the top entry
  uint8_t savedAttrDepth;             // attribute depth kept by a table cell
  uint8_t alignStack[kAlignStackSize];  // alignment bits 0-1, element kind 2-6, 0x80 changed
  uint8_t alignDepth;                   // index of the top entry
  uint8_t alignByte;                    // the alignment in force (0x20: body seen)
  uint8_t cellAlign;                    // alignment of the current table cell
  uint8_t rowAlign;                     // alignment of the current table row (0xFF: none)
  uint8_t rtlActive;                    // 1 after dir=rtl turned right-to-left on
  int32_t tabCount;                     // default tab stops
  int32_t tabPositions[kTabStops];      // twips
  uint8_t tabKinds[kTabStops];
};

void writeTextRun(HtmContext* cx, const uint8_t* bytes, int32_t n);
void paraBreak(HtmContext* cx, int32_t soft);
void setCharAttr(HtmContext* cx, uint8_t a);
void setCharAttrs(HtmContext* cx, uint8_t s);
void setAlignment(HtmContext* cx, uint8_t a);
void writeTabStops(HtmContext* cx, int32_t n);
int32_t entityCharFilter(HtmContext* cx, const uint8_t* bytes);

// Writing text sets lineHasText and ends the run of hard breaks.
void noteTextWritten(HtmContext* cx);
inline void noteText(WriterState& w) {
  w.lineHasText = 1;
  if (w.paraFlags & kOneHardBreak)
    w.paraFlags &= static_cast<uint8_t>(~(kOneHardBreak | kTwoHardBreaks));
}

// Writes one soft space, or decoded entity bytes, in the Western character
// set, switching the character set around it when the document has its own.
void writeWesternText(HtmContext* cx, const uint8_t* bytes, int32_t n);

// The point size for arithmetic that divides by it: the current size, or the
// body size when a size of 0 or less is in force.
int32_t divisorPointSize(const HtmContext* cx);
