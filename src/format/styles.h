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
