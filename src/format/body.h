// The document body's page and colour state.
#pragma once

#include <cstdint>

struct BodyState {
  uint32_t backgroundColour;  // 0x00BBGGRR, sent to the host with event 8
  int32_t pageMargins[4];     // left, top, right, bottom, in twips
};

struct HtmContext;

// The body tag's attributes, with readPtr just past the tag name: text and
// link colours, the background colour and image (sent to the host), the
// document's direction.  Reads only what the window holds.  Returns 1, or 0
// when the scan ended at a '<' or at the end of the window; readPtr is left
// one byte before where the scan stopped.
int32_t readBodyAttrs(HtmContext* cx);
