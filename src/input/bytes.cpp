#include "input/bytes.h"

#include "core/context.h"

namespace {

constexpr uint8_t plainClass(uint32_t b) {
  if (b == '<') return kTagOpen;
  if (b == '&') return kAmpersand;
  if (b == ' ') return kSpace;
  if (b < 0x20) return kControl;
  return kPrintable;
}

}  // namespace

void prepareByteClasses(HtmContext* cx, ByteClasses* table, uint32_t charset) {
  if (table->valid != 0 && table->charset == charset) return;
  HostServices* s = cx->services;
  table->firstLead = 256;
  for (uint32_t b = 0; b < 256; ++b) {
    const bool lead = s->isLeadByte != nullptr && s->isLeadByte(s, b, charset) != 0;
    table->cls[b] = lead ? static_cast<uint8_t>(kLead) : plainClass(b);
    if (lead && table->firstLead == 256) table->firstLead = static_cast<int32_t>(b);
  }
  table->charset = charset;
  table->valid = 1;
}

void prepareByteClassesFrom(HtmContext* cx, ByteClasses* table, uint32_t charset,
                            const ByteClasses& built) {
  if (table->valid != 0 && table->charset == charset) return;
  if (built.valid != 0 && built.charset == charset) {
    *table = built;
    return;
  }
  prepareByteClasses(cx, table, charset);
}
