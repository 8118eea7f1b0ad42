// Image-map areas: their alternative texts are the only trace they leave in
// the output.
#pragma once

#include <cstdint>

struct HtmContext;

// Scans the area tag to its '>' (or a '<', or the end of the input) and
// writes the value of every "alt" in it as one text token, also while text
// is suppressed.  Leaves readPtr on the '>'.
int32_t areaAltText(HtmContext* cx, uint8_t open);
