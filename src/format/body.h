// The document body's page and colour state.
#pragma once

#include <cstdint>

struct BodyState {
  uint32_t backgroundColour;  // 0x00BBGGRR, sent to the host with event 8
  int32_t pageMargins[4];     // left, top, right, bottom, in twips
};
