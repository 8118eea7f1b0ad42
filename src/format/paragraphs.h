// Paragraph indents and list levels.
#pragma once

#include <cstdint>

struct HtmContext;

inline constexpr int32_t kListLevels = 10;

struct ListLevel {
  uint8_t style;    // '1', 'A', 'a', 'I', 'i', or 0x95 for bullets
  int32_t counter;  // the number the next item shows
};

struct ParagraphState {
  int32_t leftIndent;       // twips
  int32_t rightIndent;      // twips
  int32_t firstLineIndent;  // twips
  int32_t extraIndent;      // twips
  ListLevel lists[kListLevels];
  int32_t listDepth;        // -1 = no list, 0 to 9 = level index
};
