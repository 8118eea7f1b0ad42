// Image tags.  The reader does not decode images: it offers the source
// reference to the host and writes one image token for an image the host can
// show, or else the alternative text.
#pragma once

#include <cstdint>

struct HtmContext;

// The longest reference an image token carries: the token then stays
// within the fill's reserve.
inline constexpr int32_t kMaxImageReference = 511;

// readPtr after the tag name; writes at most one token.
void imageTag(HtmContext* cx);
// Dispatcher handler for opening img and image tags.
int32_t onImageTag(HtmContext* cx, uint8_t open);
