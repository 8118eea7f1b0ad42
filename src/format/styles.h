// Inline style state.
#pragma once

#include <cstdint>

// The elements other than span whose end can end a stretch of hidden text.
enum HiddenElement : uint8_t {
  kElementNone = 0,
  kElementParagraph,  // p: ends at its closing tag or at the next block tag
  kElementDivision,   // div
  kElementHeading,    // h1 to h6
  kElementItem,       // li: ends at the next li of its list or the list's end
  kElementList,       // ul, ol, dir, menu: only their ends are told
  kElementBlock,      // any other block tag: only ends a paragraph
  kElementTable,      // the outermost table
  kElementRow,        // tr: ends at the next row or the table's end
  kElementCell,       // td, th: end at the next cell, the row's end or the table's end
};

// A stretch of text hidden by the style of an element other than span.  Only
// the element that turned the text off is kept: whatever opens inside it is
// hidden anyway, so one entry is the whole stack.
struct HiddenScope {
  uint8_t element;           // the HiddenElement that hid the text; kElementNone: none
  int32_t nested;            // elements of its name opened inside it and still open
  int32_t listLevel;         // list nesting where it opened; -1 outside lists
  int32_t tableDepth;        // tableDepth where it opened
  int32_t savedEmitEnabled;  // the span's saved value when it opened, given back at its end
};

struct StyleState {
  int32_t savedEmitEnabled;  // emitEnabled saved by the last opening span
  int32_t styleAlign;        // alignment from text-align; -1 = none
  uint32_t lastShadeId;      // shading id the host gave for the last background-color
  HiddenScope hidden;        // the element whose display:none hides the text, if any
};

struct HtmContext;

// Reads a style attribute's value (readPtr just past the name `style`) and
// acts on display:none, text-align and background-color.  Returns with
// readPtr on the byte that ended the value, or just past a closing quote.
void parseInlineStyle(HtmContext* cx);

// The record registered with the host (event 10) for a background colour.
struct ShadingRecord {
  uint32_t reserved;  // 0
  uint32_t percent;   // 100: solid
  uint32_t colour;    // 0x00BBGGRR
  uint32_t pattern;   // 0
};
static_assert(sizeof(ShadingRecord) == 16, "a shading record is 16 bytes");

// Stretches of hidden text.  display:none on a span hides up to the closing
// span; on any other element it hides up to that element's end.  The handlers
// of block and table tags tell where elements start and end:
//
//   shown = elementStarts(cx, kind);   before the start tag's attributes
//   ... read the attributes ...
//   elementOpened(cx, kind, shown);    after them
//   elementEnds(cx, kind);             at the closing tag, or where the
//                                      element ends without one
//
// elementStarts ends a hidden stretch that this start ends implicitly (a
// block tag ends a paragraph, an item ends the previous item of its list, a
// cell the previous cell, a row the previous row) and returns emitEnabled.
int32_t elementStarts(HtmContext* cx, uint8_t element);
// When the start tag's style turned shown text off, the element now hides
// the text up to its end.
void elementOpened(HtmContext* cx, uint8_t element, int32_t shownBefore);
// The element ends: a stretch it hid, or one inside it, ends with it.  Lists
// and tables say so after their depth has gone down.
void elementEnds(HtmContext* cx, uint8_t element);

// A style attribute read to the tag's end: the bytes before it and the
// names of other attributes are stepped over.  1 at the '>', 0 at a '<' or
// the end of the input.
int32_t readTagStyle(HtmContext* cx);

// The span element.  An opening tag saves emitEnabled and reads the tag's
// style attribute; a closing tag restores the saved value.  1, or 0 when an
// opening tag met '<' or the end of the input before its '>'.
int32_t spanTag(HtmContext* cx, uint8_t open);
// The dispatcher's handler for span: the tag is passed over whatever
// spanTag found.
int32_t onSpanTag(HtmContext* cx, uint8_t open);
