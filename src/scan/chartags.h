// Character tags: bold, italic, underline, strike-through, superscript,
// subscript, the fixed-pitch font of code samples, and relative sizes.  They
// act through the attribute stack and the font and size-level stacks.
#pragma once

#include <cstdint>

struct HtmContext;

int32_t boldTag(HtmContext* cx, uint8_t open);
int32_t italicTag(HtmContext* cx, uint8_t open);
int32_t underlineTag(HtmContext* cx, uint8_t open);
int32_t strikeTag(HtmContext* cx, uint8_t open);
int32_t superscriptTag(HtmContext* cx, uint8_t open);
int32_t subscriptTag(HtmContext* cx, uint8_t open);
int32_t codeTag(HtmContext* cx, uint8_t open);
int32_t keyboardTag(HtmContext* cx, uint8_t open);
int32_t bigTag(HtmContext* cx, uint8_t open);
int32_t smallTag(HtmContext* cx, uint8_t open);
