#include "scan/sections.h"

#include "core/context.h"
#include "format/body.h"
#include "input/skip.h"

int32_t headTag(HtmContext* cx, uint8_t open) {
  cx->scan.suppressText = open ? 1 : 0;
  return 1;
}

// A title after the body tag is ordinary text.
int32_t titleTag(HtmContext* cx, uint8_t open) {
  if ((cx->writer.alignByte & 0x20) == 0) cx->scan.suppressText = open ? 1 : 0;
  return 1;
}

int32_t styleTag(HtmContext* cx, uint8_t open) {
  cx->scan.suppressText = open ? 1 : 0;
  return 1;
}

int32_t htmlTag(HtmContext* cx, uint8_t open) {
  if (open == 0) cx->scan.suppressText = 1;
  return 1;
}

// An opening body tag ends any suppression, reads its attributes and marks
// the alignment byte, so that a later title is ordinary text.
int32_t bodyTag(HtmContext* cx, uint8_t open) {
  (void)open;
  cx->scan.suppressText = 0;
  readBodyAttrs(cx);
  cx->writer.alignByte = static_cast<uint8_t>(cx->writer.alignByte | 0x20);
  return 1;
}

int32_t scriptTag(HtmContext* cx, uint8_t open) {
  (void)open;
  skipToCloseTag(cx, "script", nullptr);
  return 1;
}

int32_t captionTag(HtmContext* cx, uint8_t open) {
  (void)open;
  skipToCloseTag(cx, "caption", nullptr);
  return 1;
}
