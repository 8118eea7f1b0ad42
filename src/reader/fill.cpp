// One call of htmFillBuffer, in order: attach the host buffer; write the
// preamble on the first call, or hand out a saved chunk; scan while there is
// room and input; write what is left of the pending run; work out the
// percent figure; and when chunks were saved during the call, save its tail
// too and hand out the first of them.  The buffer is detached on every way
// out, so writers that run between calls write nothing.
#include "reader/fill.h"

#include <cstring>

#include "core/chunks.h"
#include "core/context.h"
#include "core/host.h"
#include "format/fonts.h"
#include "input/flush.h"
#include "scan/text.h"
#include "tables/tables.h"

namespace {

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
      // Hidden text (emitEnabled 0) writes nothing, so it always fits.
      if (w.runStart != w.readPtr && cx->scan.suppressText == 0 && cx->emitEnabled != 0) {
        extendToWordEnd(cx);
        const int64_t len = w.readPtr - w.runStart;
        if (len > cx->out.outEnd - cx->out.outPtr) return 0;
        // With the chunk queue full the refill could not save the buffer:
        // end the call here and keep the run pending.
        if (cx->chunks.chunkCount >= kChunkSlots - 1 && len + 9 >= cx->out.outEnd - cx->out.outPtr)
          return 0;
      }
      // A refill that could not save the buffer for want of memory keeps the
      // run pending in the window; the call ends and the next one goes on.
      if (refillFlush(cx) < 0) return 0;
      continue;
    }
    if (!scanSteps(cx)) return 0;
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

int32_t progressPercent(HtmContext* cx) {
  if (inputUsedUp(cx)) closeOpenTables(cx);
  return inputPercent(cx);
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
  prepareByteClassesFrom(cx, &cx->scanClasses, cx->services->scanCharset, cx->fillClasses);
  ChunkQueue& q = cx->chunks;
  if (cx->startPending == 1) {
    writePreamble(cx);
  } else if (q.chunkCount > 0) {
    handOutChunk(cx, buffer, size, length, percent);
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
  // saveChunk keeps the last slot free for this tail.  Without memory for
  // it the tail is lost, and the call says so.
  if (q.chunkCount >= kChunkSlots || !saveOutput(cx, *percent)) cx->call.result = HTM_ERR_MEMORY;
  cx->out.outPtr = buffer;
  handOutChunk(cx, buffer, size, length, percent);
  cx->out.outPtr = nullptr;
  return cx->call.result;
}
