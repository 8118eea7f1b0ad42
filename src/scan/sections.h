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

// Script bodies, and captions in the ordinary scan (tables output captions
// themselves): the section is passed over up to its closing tag's name, or,
// without one, only the tag itself is.
int32_t scriptTag(HtmContext* cx, uint8_t open);
int32_t captionTag(HtmContext* cx, uint8_t open);
