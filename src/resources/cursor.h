// The module's cursor resource: a 32 x 32 monochrome pointing hand.
#pragma once

#include <cstdint>

struct CursorImage {
  uint32_t id;              // resource id
  int32_t width;            // pixels
  int32_t height;           // pixels
  int32_t hotX;             // hot spot, pixels from the left
  int32_t hotY;             // hot spot, pixels from the top
  const char* const* rows;  // height rows of width pixels: '#' black, 'o' white, '.' clear
};

extern const CursorImage HandCursor;
