// Sections whose text is not document content: head, title and style text is
// read but not output; nothing after the end of the document is output.  The
// body starts the visible content.
#pragma once

#include <cstdint>

struct HtmContext;

int32_t headTag(HtmContext* cx, uint8_t open);
int32_t titleTag(HtmContext* cx, uint8_t open);
int32_t styleTag(HtmContext* cx, uint8_t open);
int32_t htmlTag(HtmContext* cx, uint8_t open);
int32_t bodyTag(HtmContext* cx, uint8_t open);
