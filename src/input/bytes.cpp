#include "input/bytes.h"

#include <cstring>

#include "core/context.h"

namespace {

constexpr uint8_t plainClass(uint32_t b) {
  if (b == '<') return kTagOpen;
  if (b == '&') return kAmpersand;
  if (b == ' ') return kSpace;
  if (b < 0x20) return kControl;
  return kPrintable;
}

// The classes of a character set without lead bytes, worked out when the
// reader is built.
struct PlainClasses {
  uint8_t cls[256];
};
constexpr PlainClasses plainClasses() {
  PlainClasses t{};
  for (uint32_t b = 0; b < 256; ++b) t.cls[b] = plainClass(b);
  return t;
}
constexpr PlainClasses kPlainClasses = plainClasses();

}  // namespace

void prepareByteClasses(HtmContext* cx, ByteClasses* table, uint32_t charset) {
  if (table->valid != 0 && table->charset == charset) return;
  HostServices* s = cx->services;
  // The host's services stay as they are for the call: its test is looked
  // up once, then asked about every byte value in turn.
  const auto isLeadByte = s->isLeadByte;
  std::memcpy(table->cls, kPlainClasses.cls, sizeof table->cls);
  if (isLeadByte != nullptr) {
    // Eight questions per round, so that the loop's own steps are few beside
    // the calls; most answers are no.  The first lead byte is found after.
    for (uint32_t b = 0; b < 256; b += 8) {
#pragma GCC unroll 8
      for (uint32_t k = 0; k < 8; ++k)
        if (isLeadByte(s, b + k, charset) != 0) [[unlikely]]
          table->cls[b + k] = kLead;
    }
  }
  const void* lead = std::memchr(table->cls, kLead, sizeof table->cls);
  table->firstLead =
      lead != nullptr ? static_cast<int32_t>(static_cast<const uint8_t*>(lead) - table->cls) : 256;
  noteLeadRanges(table);
  noteWideRows(table);
  table->charset = charset;
  table->valid = 1;
}

void noteLeadRanges(ByteClasses* table) {
  table->leadRanges = 0;
  // No lead byte lies below firstLead; most sets have none at all.
  if (table->firstLead >= 256) return;
  int32_t ranges = 0;
  for (int32_t b = table->firstLead; b < 256; ++b) {
    if (table->cls[b] != kLead || (b > 0 && table->cls[b - 1] == kLead)) continue;
    int32_t last = b;
    while (last + 1 < 256 && table->cls[last + 1] == kLead) ++last;
    if (ranges == 2) {
      ranges = 3;
      break;
    }
    std::memset(table->leadLow[ranges], b, sizeof table->leadLow[ranges]);
    std::memset(table->leadSpan[ranges], last - b, sizeof table->leadSpan[ranges]);
    ++ranges;
  }
  if (ranges == 1) {
    std::memcpy(table->leadLow[1], table->leadLow[0], sizeof table->leadLow[0]);
    std::memcpy(table->leadSpan[1], table->leadSpan[0], sizeof table->leadSpan[0]);
  }
  table->leadRanges = ranges <= 2 ? ranges : 0;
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

void noteWideRows(ByteClasses* table) {
  table->wideBlocks = wideBlocksAvailable();
  const int32_t first = table->firstLead < 256 ? table->firstLead : 256;
  const uint8_t rows[4] = {' ', '<', '&', static_cast<uint8_t>(first > 0x20 ? first - 0x20 : 0)};
  for (int32_t r = 0; r < 4; ++r)
    std::memset(table->wideRows[r], rows[r], sizeof table->wideRows[r]);
}

int32_t wideBlocksAvailable() {
#if HTM_WIDE_BLOCKS
  // The compiler's runtime asks the processor once, when the module is
  // loaded, and counts AVX2 only where the system keeps its registers.
  return __builtin_cpu_supports("avx2") ? 1 : 0;
#else
  return 0;
#endif
}
