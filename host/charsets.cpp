/*
 * Answers lead-byte queries from fixed byte ranges per character set; the callback narrows its
 * argument and defers to the same test.
 */
#include "host/charsets.h"

namespace htmhost {

namespace {

bool inRange(uint8_t byte, uint8_t low, uint8_t high) {
  return byte >= low && byte <= high;
}

}  // namespace

bool isLeadByte(uint32_t charset, uint8_t byte) {
  switch (charset) {
    case kShiftJis:
      return inRange(byte, 0x81, 0x9F) || inRange(byte, 0xE0, 0xFC);
    case kGb2312:
    case kBig5:
    case kKsc5601:
    case kGb18030:
      return inRange(byte, 0x81, 0xFE);
    case kEucJp:
      return byte == 0x8E || byte == 0x8F || inRange(byte, 0xA1, 0xFE);
    default:
      return false;
  }
}

int32_t HTM_CALL leadByteCallback(HostServices* /*services*/, uint32_t byte, uint32_t charset) {
  // Must come before the narrowing cast, which would turn 0x181 into 0x81, a lead byte in
  // Shift-JIS.
  if (byte > 0xFF) return 0;
  return isLeadByte(charset, static_cast<uint8_t>(byte)) ? 1 : 0;
}

}  // namespace htmhost
