// One call of htmFillBuffer, in order: attach the host buffer; write the
// preamble on the first call, or hand out a saved chunk; scan while there is
// room and input; write what is left of the pending run; work out the
// percent figure; and when chunks were saved during the call, save its tail
// too and hand out the first of them.  The buffer is detached on every way
// out, so writers that run between calls write nothing.
#include "reader/fill.h"

#include <cstring>

#include "reader/context.h"
#include "reader/host.h"

namespace {

constexpr uint32_t kChunkSlack = 1024;

// Counts whole characters of the pending run while the count is below room.
int32_t wholeCharacters(const HtmContext* cx, int32_t room) {
  const InputWindow& w = cx->window;
  const int32_t len = static_cast<int32_t>(w.readPtr - w.runStart);
  int32_t count = 0;
  while (count < room && count < len) count += isLead(cx->fillClasses, w.runStart[count]) ? 2 : 1;
  return count < len ? count : len;
}

// Writes as much of the pending run as fits in `room` and keeps the rest.
void writeRunPart(HtmContext* cx, int32_t room) {
  if (room <= 0) return;
  const int32_t k = wholeCharacters(cx, room);
  if (k == 0) return;
  writeTextRun(cx, cx->window.runStart, k);
  cx->window.runStart += k;
}

void handOutChunk(HtmContext* cx, uint8_t* buffer, int32_t* length, int32_t* percent) {
  ChunkQueue& q = cx->chunks;
  const int32_t i = q.chunkNext;
  *length = q.chunkLength[i];
  if (q.chunkData[i] != nullptr) {
    std::memcpy(buffer, q.chunkData[i], static_cast<size_t>(q.chunkLength[i]));
    hostRelease(cx, reinterpret_cast<void**>(&q.chunkData[i]));
  }
  --q.chunkCount;
  ++q.chunkNext;
  // The host stops at 100: a chunk that has others behind it never says so.
  *percent = (q.chunkCount > 0 && q.chunkPercent[i] > 99) ? 99 : q.chunkPercent[i];
}

// Saves outStart..outPtr in slot chunkCount.  1 when saved.
int32_t saveOutput(HtmContext* cx, int32_t percent) {
  ChunkQueue& q = cx->chunks;
  const int32_t length = static_cast<int32_t>(cx->out.outPtr - cx->out.outStart);
  q.chunkLength[q.chunkCount] = length;
  q.chunkPercent[q.chunkCount] = percent;
  uint8_t* block =
      static_cast<uint8_t*>(hostAllocFlagged(cx, static_cast<uint32_t>(length) + kChunkSlack));
  if (block == nullptr) return 0;
  std::memcpy(block, cx->out.outStart, static_cast<size_t>(length));
  q.chunkData[q.chunkCount] = block;
  ++q.chunkCount;
  return 1;
}

void writePreamble(HtmContext* cx) {
  InputWindow& w = cx->window;
  w.runStart = w.readPtr;
  applyFontSetting(cx, NormalFont);
  cx->fonts.fontStack[cx->fonts.fontDepth].code = NormalFont;
  cx->fonts.fontStack[cx->fonts.fontDepth].faceId = cx->fonts.settings[NormalFont].fontId;
  emitPage(cx);
  emitBare(cx, TK_BREAK);
  emitByte(cx, TK_DOCSTART, 0);
  emitWord(cx, TK_CHARSET, cx->docCharset);
  writeTabStops(cx, 5);
  w.carryCount = 0;
  w.refillMark = w.inputEnd;
  refillFlush(cx);
  cx->scan.spaceAllowed = 0;
  notifyHost(cx, HTM_EVENT_BACKGROUND, cx->body.backgroundColour);
  cx->startPending = 0;
}

// A word that straddles the refill mark is taken whole into the run before
// the refill, so a refill never splits a word between two text tokens.
void extendToWordEnd(HtmContext* cx) {
  InputWindow& w = cx->window;
  const uint8_t* cls = cx->fillClasses.cls;
  while (w.readPtr < w.inputEnd) {
    const uint8_t b = *w.readPtr;
    if (cls[b] == kLead || b <= 0x20 || b == ',' || b == '<' || b == '&') break;
    cx->scan.spaceAllowed = 1;
    ++w.readPtr;
  }
}

// Scans while there is room and input.  0 when a pending run did not fit.
int32_t mainLoop(HtmContext* cx) {
  InputWindow& w = cx->window;
  // A word taken whole up to the end of a full window can leave the read
  // position at its end with input still to come: that is not the end.
  while (cx->out.outPtr < cx->out.outEnd && (w.readPtr < w.inputEnd || !isLastBlock(w))) {
    if (w.readPtr > w.refillMark) {
      if (w.runStart != w.readPtr && cx->scan.suppressText == 0) {
        extendToWordEnd(cx);
        const int64_t len = w.readPtr - w.runStart;
        if (len > cx->out.outEnd - cx->out.outPtr) return 0;
        // With the chunk queue full the refill could not save the buffer and
        // would drop the run: end the call here and keep the run pending.
        if (cx->chunks.chunkCount >= kChunkSlots && len + 9 >= cx->out.outEnd - cx->out.outPtr)
          return 0;
      }
      refillFlush(cx);
      continue;
    }
    if (!scanStep(cx)) return 0;
    if (cx->call.endNow) return 1;
  }
  return 1;
}

void endOfScanning(HtmContext* cx, int32_t fitted) {
  InputWindow& w = cx->window;
  const int32_t room = static_cast<int32_t>(cx->out.outEnd - cx->out.outPtr);
  if (!fitted) {
    writeRunPart(cx, room);
    return;
  }
  if (w.runStart == w.readPtr) return;
  if (cx->scan.suppressText != 0) {
    w.runStart = w.readPtr;
    return;
  }
  // A trailing end-of-file mark (26) never reaches here: the text step drops
  // control bytes, so the whole run goes out, its last character included.
  if (!writePendingRun(cx)) writeRunPart(cx, room);
}

}  // namespace

void closeOpenTables(HtmContext* cx) {
  while (cx->tables.tableDepth != -1) {
    if (cx->out.outPtr != nullptr && cx->out.outPtr < cx->out.outEnd) emitWord(cx, TK_TABLE, 0);
    --cx->tables.tableDepth;
  }
}

// The input is used up once the read position is at the end of the last
// block and no part of the last run is still waiting for room.
static bool inputUsedUp(const HtmContext* cx) {
  const InputWindow& w = cx->window;
  return isLastBlock(w) && w.readPtr >= w.inputEnd &&
         (w.runStart >= w.readPtr || cx->scan.suppressText != 0);
}

int32_t progressPercent(HtmContext* cx) {
  const InputWindow& w = cx->window;
  if (inputUsedUp(cx)) {
    closeOpenTables(cx);
    return 100;
  }
  if (cx->totalSize <= 0) return 0;
  const int64_t percent = static_cast<int64_t>(w.bytesRead) * 100 / cx->totalSize;
  return percent > 99 ? 99 : static_cast<int32_t>(percent);
}

int32_t saveChunk(HtmContext* cx) {
  if (cx->out.outPtr == nullptr || cx->chunks.chunkCount >= kChunkSlots) return 0;
  writeRunPart(cx, static_cast<int32_t>(cx->out.outEnd - cx->out.outPtr) - 9);
  const int32_t percent = progressPercent(cx);
  if (!saveOutput(cx, percent)) return 0;
  cx->out.outPtr = cx->out.outStart;
  return 1;
}

void freeChunks(HtmContext* cx) {
  for (uint8_t*& block : cx->chunks.chunkData) hostRelease(cx, reinterpret_cast<void**>(&block));
}

extern "C" HTM_EXPORT int32_t HTM_CALL htmFillBuffer(HtmContext* cx, uint8_t* buffer,
                                                     int32_t* length, int32_t* percent,
                                                     int32_t size) {
  if (cx == nullptr || buffer == nullptr || length == nullptr || percent == nullptr) return 0;
  if (size < 0) size = 0;
  cx->out.outPtr = buffer;
  cx->out.outStart = buffer;
  cx->out.outEnd = buffer + size;
  cx->out.outLimit = cx->out.outEnd + HTM_FILL_RESERVE;
  cx->call = FillCall{};
  prepareByteClasses(cx, &cx->fillClasses, leadCharset(cx));
  prepareByteClasses(cx, &cx->scanClasses, cx->services->scanCharset);
  ChunkQueue& q = cx->chunks;
  if (cx->startPending == 1) {
    writePreamble(cx);
  } else if (q.chunkCount > 0) {
    handOutChunk(cx, buffer, length, percent);
    cx->out.outPtr = nullptr;
    return 0;
  } else {
    q.chunkCount = 0;
    q.chunkNext = 0;
  }

  // A handler that ends the call at once (a meta tag out of memory) stops the
  // scan; the call still reports what it wrote, so no output is lost.
  const int32_t fitted = mainLoop(cx);
  endOfScanning(cx, fitted);
  if (*percent != 100 || inputUsedUp(cx)) *percent = progressPercent(cx);
  *length = static_cast<int32_t>(cx->out.outPtr - buffer);

  if (q.chunkCount < 1) {
    cx->out.outPtr = nullptr;
    return cx->call.result;
  }
  if (q.chunkCount < kChunkSlots) saveOutput(cx, *percent);
  cx->out.outPtr = buffer;
  handOutChunk(cx, buffer, length, percent);
  cx->out.outPtr = nullptr;
  return 0;
}
