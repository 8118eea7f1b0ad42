#include "input/flush.h"

#include "core/chunks.h"
#include "core/context.h"
#include "core/writers.h"

namespace {

// Counts whole characters of the pending run while the count is below room.
int32_t wholeCharacters(const HtmContext* cx, int32_t room) {
  const InputWindow& w = cx->window;
  const int32_t len = static_cast<int32_t>(w.readPtr - w.runStart);
  // Without lead bytes every byte is a character: the call's last run part
  // is cut without a look at each of its bytes.
  if (cx->fillClasses.firstLead >= 256) return room < len ? room : len;
  int32_t count = 0;
  while (count < room && count < len) count += isLead(cx->fillClasses, w.runStart[count]) ? 2 : 1;
  return count < len ? count : len;
}

}  // namespace

void writeRunPart(HtmContext* cx, int32_t room) {
  if (room <= 0) return;
  const int32_t k = wholeCharacters(cx, room);
  if (k == 0) return;
  writeTextRun(cx, cx->window.runStart, k);
  cx->window.runStart += k;
}

int32_t saveChunk(HtmContext* cx) {
  // The last slot is kept for the tail of the call, which the fill saves.
  if (cx->out.outPtr == nullptr || cx->chunks.chunkCount >= kChunkSlots - 1) return 0;
  writeRunPart(cx, static_cast<int32_t>(cx->out.outEnd - cx->out.outPtr) - 9);
  // Nothing written yet: there is nothing to keep, and an empty chunk would
  // make a call that hands out no bytes.  The caller writes on from the
  // start of the buffer as it would after a save.
  if (cx->out.outPtr == cx->out.outStart) return 1;
  if (!saveOutput(cx, inputPercent(cx))) return 0;
  cx->out.outPtr = cx->out.outStart;
  return 1;
}

bool inputUsedUp(const HtmContext* cx) {
  const InputWindow& w = cx->window;
  return isLastBlock(w) && w.readPtr >= w.inputEnd &&
         (w.runStart >= w.readPtr || cx->scan.suppressText != 0);
}

int32_t inputPercent(const HtmContext* cx) {
  if (inputUsedUp(cx)) return 100;
  if (cx->totalSize <= 0) return 0;
  const int64_t percent = static_cast<int64_t>(cx->window.bytesRead) * 100 / cx->totalSize;
  return percent > 99 ? 99 : static_cast<int32_t>(percent);
}
