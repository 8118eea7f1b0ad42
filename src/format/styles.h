// Inline style state.
#pragma once

#include <cstdint>

struct StyleState {
  int32_t savedEmitEnabled;  // emitEnabled saved by the last opening span
  int32_t styleAlign;        // alignment from text-align; -1 = none
  uint32_t lastShadeId;      // shading id the host gave for the last background-color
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

// The span element.  An opening tag saves emitEnabled and reads the tag's
// style attribute; a closing tag restores the saved value.  1, or 0 when an
// opening tag met '<' or the end of the input before its '>'.
int32_t spanTag(HtmContext* cx, uint8_t open);
// The dispatcher's handler for span: the tag is passed over whatever
// spanTag found.
int32_t onSpanTag(HtmContext* cx, uint8_t open);
