// Refill operations of the input window.  Each keeps the unread bytes by
// moving them to the front and reads the rest of the window with one stream
// call; only refill and refillFlush count what they read as progress.
#include "input/window.h"

#include <cstdint>
#include <cstring>

#include "core/context.h"
#include "core/host.h"
#include "input/flush.h"

namespace {

void keepLookBehind(InputWindow& w) {
  w.lookBehindLength = 0;
  if (w.readPtr != nullptr && w.readPtr - w.inputBuffer > kLookBehindSize) {
    std::memcpy(w.lookBehind, w.readPtr - kLookBehindSize, kLookBehindSize);
    w.lookBehindLength = kLookBehindSize;
  }
}

// Moves the unread bytes to the front of `to` and remembers how many.
void carryUnread(InputWindow& w, uint8_t* to) {
  w.carryCount = (w.readPtr != nullptr && w.inputEnd > w.readPtr)
                     ? static_cast<int32_t>(w.inputEnd - w.readPtr)
                     : 0;
  if (w.carryCount > 0) std::memmove(to, w.readPtr, static_cast<size_t>(w.carryCount));
}

// Points the window at `to`, which now holds the carried bytes and n more.
void pointWindowAt(InputWindow& w, uint8_t* to, int32_t n) {
  const int32_t valid = n + w.carryCount;
  w.carryCount = 0;
  w.runStart = to;
  w.readPtr = to;
  w.inputEnd = to + valid;
  w.refillMark = valid == kWindowSize ? to + kRefillMarkOffset : w.inputEnd;
  if (to == w.inputBuffer) sealWindow(w);
}

// Reads the rest of the context's window after the carried bytes.
int32_t readIntoWindow(HtmContext* cx) {
  InputWindow& w = cx->window;
  const int32_t n = streamRead(cx, w.inputBuffer + w.carryCount, kWindowSize - w.carryCount);
  pointWindowAt(w, w.inputBuffer, n);
  // A stream longer than the counter can hold keeps it at its largest value.
  w.bytesRead = n > INT32_MAX - w.bytesRead ? INT32_MAX : w.bytesRead + n;
  ++w.refillCount;
  return n;
}

}  // namespace

void sealWindow(InputWindow& w) {
  uint8_t* bufferEnd = w.inputBuffer + kWindowSize + kWindowGuard;
  if (w.inputEnd >= w.inputBuffer && w.inputEnd < bufferEnd) {
    const size_t room = static_cast<size_t>(bufferEnd - w.inputEnd);
    std::memset(w.inputEnd, 0, room < kWindowGuard ? room : kWindowGuard);
  }
}

int32_t byteBefore(const HtmContext* cx, const uint8_t* p) {
  const InputWindow& w = cx->window;
  if (p > w.inputBuffer && p <= w.inputBuffer + kWindowSize) return p[-1];
  if (w.lookBehindLength > 0) return w.lookBehind[w.lookBehindLength - 1];
  return -1;
}

int32_t refill(HtmContext* cx) {
  InputWindow& w = cx->window;
  keepLookBehind(w);
  carryUnread(w, w.inputBuffer);
  return readIntoWindow(cx) > 0 ? 1 : 0;
}

int32_t refillFlush(HtmContext* cx) {
  InputWindow& w = cx->window;
  if (w.runStart != w.readPtr && cx->scan.suppressText == 0) {
    if (cx->emitEnabled != 0 && cx->out.outPtr != nullptr) {
      const int32_t len = static_cast<int32_t>(w.readPtr - w.runStart);
      if (len + 9 < cx->out.outEnd - cx->out.outPtr) {
        writeTextRun(cx, w.runStart, len);
      } else if (saveChunk(cx)) {
        // saveChunk wrote what fitted and moved runStart past it.
        writeTextRun(cx, w.runStart, static_cast<int32_t>(w.readPtr - w.runStart));
      } else {
        // The run stays pending and the window as it is.
        return -1;
      }
    }
    noteTextWritten(cx);
  }
  keepLookBehind(w);
  if (!isLastBlock(w)) carryUnread(w, w.inputBuffer);
  return readIntoWindow(cx);
}

int32_t refillInTag(HtmContext* cx) {
  InputWindow& w = cx->window;
  const bool keepOne = w.readPtr > w.inputBuffer && w.readPtr <= w.inputEnd;
  if (keepOne) --w.readPtr;
  const int32_t result = refill(cx);
  if (keepOne) ++w.readPtr;
  return result;
}

int32_t refillFromMark(HtmContext* cx) {
  InputWindow& w = cx->window;
  if (isLastBlock(w)) return 0;
  if (w.keepMark == nullptr || w.keepMark < w.inputBuffer || w.keepMark > w.readPtr)
    w.keepMark = w.readPtr;
  uint8_t* keep = w.keepMark;
  const bool keepOne = keep > w.inputBuffer;
  if (keepOne) --keep;
  const int32_t markAt = static_cast<int32_t>(w.keepMark - keep);
  const int32_t readAt = static_cast<int32_t>(w.readPtr - keep);
  w.readPtr = keep;
  const int32_t result = refill(cx);
  w.keepMark = w.inputBuffer + markAt;
  w.readPtr = w.inputBuffer + readAt;
  return result;
}

bool haveTagBytes(HtmContext* cx, int32_t ahead) {
  InputWindow& w = cx->window;
  if (w.inputEnd - w.readPtr < ahead && !isLastBlock(w)) refillInTag(cx);
  return w.readPtr < w.inputEnd;
}

int32_t lookAheadRefill(HtmContext* cx, uint8_t* window, int32_t* tally) {
  InputWindow& w = cx->window;
  if (!isLastBlock(w)) carryUnread(w, window);
  const int32_t n = streamRead(cx, window + w.carryCount, kWindowSize - w.carryCount);
  if (n <= 0) {
    w.carryCount = 0;
    return 0;
  }
  *tally -= n;
  pointWindowAt(w, window, n);
  return 1;
}
