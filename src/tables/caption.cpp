// Captions are written as paragraphs of their own outside the table: before
// its definition, or after its end for a caption at the bottom.  The
// pre-scan only notes where the caption's text starts in the stream; when
// the caption is due, its source is read again from there (one window of
// it), its text written as it stands, and the input put back where the scan
// stood, in a window whose every field is as a refill would have left it.
#include <cstring>

#include "core/context.h"
#include "core/host.h"
#include "core/tokens.h"
#include "input/flush.h"
#include "input/names.h"
#include "tables/room.h"
#include "tables/tables.h"

namespace {

// Room kept after caption text for the tokens that follow it in the same
// tag: the caption's closing break and paragraphs, the table's alignment.
constexpr int32_t kCaptionTail = 64;

// Writes the text from..to (in the context's window), in whole characters,
// spilling into saved chunks as the buffer fills.  What cannot be saved is
// dropped.
void writeCaptionText(HtmContext* cx, uint8_t* from, uint8_t* to) {
  InputWindow& w = cx->window;
  OutputState& o = cx->out;
  if (o.outPtr == nullptr || from >= to) return;
  uint8_t* const read = w.readPtr;
  w.runStart = from;
  w.readPtr = to;
  while (w.runStart < w.readPtr) {
    const int64_t room = o.outLimit - o.outPtr - kCaptionTail - 9;
    if (room > 0) writeRunPart(cx, static_cast<int32_t>(room > kWindowSize ? kWindowSize : room));
    if (w.runStart < w.readPtr && !saveChunk(cx)) break;
  }
  w.readPtr = read;
  w.runStart = read;
}

// Reads up to one window from the stream position `pos` into the context's
// window, as a refill would: pointers, mark and guard.  The count read.
int32_t readWindowAt(HtmContext* cx, int32_t pos) {
  InputWindow& w = cx->window;
  if (pos < 0 || streamSeek(cx, pos, 0) != pos) return 0;
  const int32_t n = streamRead(cx, w.inputBuffer, kWindowSize);
  if (n <= 0) return 0;
  w.carryCount = 0;
  w.readPtr = w.runStart = w.inputBuffer;
  w.inputEnd = w.inputBuffer + n;
  w.refillMark = n == kWindowSize ? w.inputBuffer + kRefillMarkOffset : w.inputEnd;
  sealWindow(w);
  return n;
}

bool endsName(uint8_t b) {
  return b == '>' || b <= 0x20;
}

// Writes the caption's text and paragraph breaks from the window start.
void writeCaption(HtmContext* cx, uint8_t paraAlign) {
  InputWindow& w = cx->window;
  uint8_t* text = w.inputBuffer;
  bool ended = false;
  while (w.readPtr < w.inputEnd && !ended) {
    if (*w.readPtr != '<') {
      ++w.readPtr;
      continue;
    }
    writeCaptionText(cx, text, w.readPtr);
    ++w.readPtr;
    bool closing = false;
    if (w.readPtr < w.inputEnd && *w.readPtr == '/') {
      closing = true;
      ++w.readPtr;
    }
    if (closing && w.inputEnd - w.readPtr < 7 && !isLastBlock(w)) refill(cx);
    if (closing && w.inputEnd - w.readPtr >= 7 && tagCompare("caption", w.readPtr, 7) == 0) {
      w.readPtr += 7;
      ended = true;
      makeTableRoom(cx, 5 + 18);
      emitBare(cx, TK_BREAK);
      emitPara(cx);  // back to the paragraph formatting in force
    } else if (!closing && w.readPtr < w.inputEnd && (*w.readPtr | 0x20) == 'p' &&
               (w.readPtr + 1 >= w.inputEnd || endsName(w.readPtr[1]))) {
      ++w.readPtr;
      makeTableRoom(cx, 5 + 18);
      emitBare(cx, TK_BREAK);
      emitParaAligned(cx, paraAlign);
    }
    while (w.readPtr < w.inputEnd && *w.readPtr != '>') ++w.readPtr;
    if (w.readPtr < w.inputEnd) ++w.readPtr;
    text = w.readPtr;
  }
}

// The fields of the window that a caption's output puts back; its bytes
// are kept apart.
struct KeptWindow {
  uint8_t lookBehind[kLookBehindSize];
  uint8_t* readPtr;
  uint8_t* inputEnd;
  uint8_t* runStart;
  uint8_t* refillMark;
  int32_t bytesRead;
  int32_t lookBehindLength;
  uint32_t refillCount;
};

KeptWindow keepWindow(const InputWindow& w) {
  KeptWindow k;
  std::memcpy(k.lookBehind, w.lookBehind, sizeof k.lookBehind);
  k.readPtr = w.readPtr;
  k.inputEnd = w.inputEnd;
  k.runStart = w.runStart;
  k.refillMark = w.refillMark;
  k.bytesRead = w.bytesRead;
  k.lookBehindLength = w.lookBehindLength;
  k.refillCount = w.refillCount;
  return k;
}

// The 8 bytes that came before the resume position, from the window as it
// was (and its own look-behind when the position was near its start).
void keepResumeLookBehind(InputWindow& w, const uint8_t* saved, const KeptWindow& kept) {
  const int32_t d = static_cast<int32_t>(kept.readPtr - w.inputBuffer);
  w.lookBehindLength = 0;
  if (d >= kLookBehindSize) {
    std::memcpy(w.lookBehind, saved + d - kLookBehindSize, kLookBehindSize);
    w.lookBehindLength = kLookBehindSize;
  } else if (d > 0 && kept.lookBehindLength == kLookBehindSize) {
    std::memcpy(w.lookBehind, kept.lookBehind + d, static_cast<size_t>(kLookBehindSize - d));
    std::memcpy(w.lookBehind + kLookBehindSize - d, saved, static_cast<size_t>(d));
    w.lookBehindLength = kLookBehindSize;
  } else if (d == 0) {
    std::memcpy(w.lookBehind, kept.lookBehind, sizeof w.lookBehind);
    w.lookBehindLength = kept.lookBehindLength;
  }
}

}  // namespace

uint8_t captionParaAlign(uint32_t captionAlign) {
  switch (captionAlign) {
    case 2:
      return 0;
    case 3:
      return 1;
    default:
      return 2;
  }
}

void emitParaAligned(HtmContext* cx, uint8_t align) {
  WriterState& w = cx->writer;
  const uint8_t kept = w.alignByte;
  w.alignByte = align;
  emitPara(cx);
  w.alignByte = kept;
}

int32_t emitCaption(HtmContext* cx) {
  InputWindow& w = cx->window;
  TableState& t = cx->tables;
  const int32_t told = streamTell(cx);
  if (told < 0) return 0;
  t.captionResumePos = told - static_cast<int32_t>(w.inputEnd - w.readPtr);

  // Everything a failure must put back.
  uint8_t saved[kWindowSize];
  std::memcpy(saved, w.inputBuffer, sizeof saved);
  const KeptWindow kept = keepWindow(w);
  auto restore = [&] {
    std::memcpy(w.inputBuffer, saved, sizeof saved);
    w.readPtr = kept.readPtr;
    w.inputEnd = kept.inputEnd;
    w.runStart = kept.runStart;
    w.refillMark = kept.refillMark;
    w.carryCount = 0;
    std::memcpy(w.lookBehind, kept.lookBehind, sizeof w.lookBehind);
    w.lookBehindLength = kept.lookBehindLength;
    w.bytesRead = kept.bytesRead;
    w.refillCount = kept.refillCount;
    sealWindow(w);
    streamSeek(cx, told, 0);
  };

  if (streamSeek(cx, t.captionPos, 0) != t.captionPos) {
    streamSeek(cx, told, 0);
    return 0;
  }
  if (readWindowAt(cx, t.captionPos) == 0) {
    restore();
    return 0;
  }
  writeCaption(cx, captionParaAlign(t.captionAlign));

  if (readWindowAt(cx, t.captionResumePos) == 0) {
    restore();
    return 0;
  }
  // As after a refill: the bytes before the read position in the
  // look-behind, the progress counted as far as the stream has gone.
  keepResumeLookBehind(w, saved, kept);
  const int64_t progress = static_cast<int64_t>(kept.bytesRead) +
                           (t.captionResumePos + (w.inputEnd - w.inputBuffer)) - told;
  w.bytesRead = progress < 0           ? 0
                : progress > INT32_MAX ? INT32_MAX
                                       : static_cast<int32_t>(progress);
  w.refillCount = kept.refillCount + 1;  // the tag's '<' is gone from the window
  t.captionPos = 0;
  t.captionAlign = 0;
  t.captionPresent = 0;
  return 1;
}
