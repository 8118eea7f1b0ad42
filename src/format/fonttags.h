// The font and basefont tags: face, size level and text colour, with the
// colour stack that their closing tags unwind.
#pragma once

#include <cstdint>

struct HtmContext;

// Scans the rest of an opening font or basefont tag (readPtr just past the
// name) and applies its attributes.  Returns with readPtr one byte before
// the '<' or '>' that ended the tag.
void openFontTag(HtmContext* cx);
// Undoes one font level: font stack, size level and colour.
void closeFontTag(HtmContext* cx);

// Dispatcher handlers.
int32_t fontTag(HtmContext* cx, uint8_t open);
int32_t baseFontTag(HtmContext* cx, uint8_t open);
