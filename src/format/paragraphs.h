// Paragraph indents, paragraph attributes and lists.
//
// Block tags carry align, dir and style attributes; readBlockAttrs turns them
// into the paragraph's alignment.  Lists come in two forms chosen by the
// host: structured (TK_STRUCT tokens, the host lays the list out) and
// rendered (the reader indents each level and writes every item's label
// followed by a tab).
#pragma once

#include <climits>
#include <cstdint>

struct HtmContext;

inline constexpr int32_t kListLevels = 10;
inline constexpr uint8_t kBulletStyle = 0x95;  // the Western bullet character

// List kinds for changeList and readItemAttrs.
inline constexpr uint8_t kBulletedList = 1;
inline constexpr uint8_t kNumberedList = 2;

// TK_STRUCT operations.
inline constexpr uint8_t kStructListEnd = 0;
inline constexpr uint8_t kStructList = 1;
inline constexpr uint8_t kStructItem = 2;
inline constexpr uint8_t kStructNumber = 3;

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
  int32_t listDepth;       // -1 = no list, 0 to 9 = level index
  int32_t overflowLevels;  // lists open beyond the tenth level; they share level 9
};

// Reads the align, dir and style attributes of a block tag (openFlag 0x80),
// or only brings the alignment on top of the alignment stack back (0).
// Returns the paragraph's alignment 0 to 3, or -1 when the tag met '<' or
// the end of the input, in which case nothing is written.
int32_t readBlockAttrs(HtmContext* cx, uint8_t openFlag);

// Structured lists: reads type, start and value of a list or item tag and
// writes at most one TK_STRUCT token.  With readStyle 1 (an item) it also
// reads the tag's style attribute.
void readListAttrs(HtmContext* cx, int32_t readStyle);

// Rendered lists: code with 0x80 opens a list of kind code & 0x7F
// (kBulletedList, kNumberedList); without 0x80 closes one.
void changeList(HtmContext* cx, uint8_t code);

// Rendered lists: reads type and start/value into the current level; with
// atListStart 1 it also supplies the level's defaults, and with 0 (an item)
// it also reads a style attribute.
void readItemAttrs(HtmContext* cx, int32_t kind, int32_t atListStart);

// Rendered lists: writes one item's outdented label and the tab after it.
void writeListItem(HtmContext* cx);

// TK_STRUCT with one byte after the operation (list kind, item kind).
void writeStruct(HtmContext* cx, uint8_t op, uint8_t value);

// Is the style byte one of the numbering styles '1', 'A', 'a', 'I', 'i'?
inline bool isNumberingStyle(uint8_t style) {
  return style == '1' || style == 'A' || style == 'a' || style == 'I' || style == 'i';
}

// indent + delta, held at the ends of the 32-bit range: unbalanced tags
// shift the indents by a step each, and a long enough document must not
// carry them round.
inline int32_t shiftIndent(int32_t indent, int32_t delta) {
  const int64_t sum = static_cast<int64_t>(indent) + delta;
  if (sum > INT32_MAX) return INT32_MAX;
  if (sum < INT32_MIN) return INT32_MIN;
  return static_cast<int32_t>(sum);
}
