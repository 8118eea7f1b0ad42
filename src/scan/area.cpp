// Alternative texts of an area tag.  One tag may hold any number of them,
// each up to 511 bytes, so its output can grow with the input: when a text
// no longer fits in the host's buffer, the buffer is saved as a pending
// chunk and the text goes into the emptied buffer.  With the chunk queue
// full, writing stops once the buffer is past its end, so a call never
// writes beyond the buffer's reserve.
#include "scan/area.h"

#include "core/context.h"
#include "input/flush.h"
#include "input/values.h"

namespace {

constexpr uint32_t kAltCapacity = 512;

int32_t storedLength(const uint8_t* value) {
  int32_t n = 0;
  while (n < static_cast<int32_t>(kAltCapacity) && value[n] != 0) ++n;
  return n;
}

bool isAlt(const uint8_t* p) {
  return (p[0] | 0x20) == 'a' && (p[1] | 0x20) == 'l' && (p[2] | 0x20) == 't';
}

void writeAltText(HtmContext* cx, const uint8_t* text, int32_t n) {
  OutputState& o = cx->out;
  if (o.outPtr == nullptr || cx->emitEnabled == 0) return;
  // One slot is left for the tail of the call, which the fill saves last.
  bool saveFailed = false;
  if (n + 9 > o.outEnd - o.outPtr && o.outPtr > o.outStart &&
      cx->chunks.chunkCount < kChunkSlots - 1) {
    cx->window.runStart = cx->window.readPtr;  // no text of the tag is pending
    saveFailed = saveChunk(cx) == 0;
  }
  if (o.outPtr >= o.outEnd) {
    // A text dropped because its chunk could not be allocated is lost output.
    if (saveFailed) cx->call.result = HTM_ERR_MEMORY;
    return;
  }
  writeTextRun(cx, text, n);
}

}  // namespace

int32_t areaAltText(HtmContext* cx, uint8_t open) {
  (void)open;
  InputWindow& w = cx->window;
  uint8_t value[kAltCapacity];
  while (w.readPtr < w.inputEnd) {
    const uint8_t b = *w.readPtr;
    if (b == '>' || b == '<') return 1;
    if (w.inputEnd - w.readPtr >= 3 && isAlt(w.readPtr)) {
      w.readPtr += 3;
      const uint32_t length = readAttrValue(cx, value, kAltCapacity);
      const int32_t stored = storedLength(value);
      if (length > 0 && stored > 0) writeAltText(cx, value, stored);
    }
    if (w.readPtr < w.inputEnd) ++w.readPtr;
  }
  return 1;
}
