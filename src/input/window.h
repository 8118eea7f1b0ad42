// The input window: the reader never holds the whole document.  It reads the
// host's stream into a 3072-byte buffer and scans it with a read pointer.
// When the read position passes a mark 512 bytes before the end of a full
// window, the unread bytes move to the front and the window is filled up
// again, so every construct that starts before the mark has at least 512 bytes
// of look-ahead without a refill.
#pragma once

#include <cstddef>
#include <cstdint>

struct HtmContext;

inline constexpr int32_t kWindowSize = 3072;
inline constexpr int32_t kRefillMarkOffset = 2560;  // full windows refill past here
inline constexpr int32_t kLookBehindSize = 8;
// Zero bytes kept after inputEnd, so that a name comparison near the end of
// the input meets NULs rather than stale bytes of an earlier window.
inline constexpr int32_t kWindowGuard = 16;

// The look-behind bytes stand directly before the window's bytes, so the
// byte before the window start is the last look-behind byte: a reader inside
// a tag that steps back one byte from the window start (onto the byte before
// a '>') stays inside the record and reads the byte that preceded the refill,
// without the refill keeping that byte in the window.
struct InputWindow {
  uint8_t lookBehind[kLookBehindSize];              // the 8 bytes before readPtr at the last refill
  uint8_t inputBuffer[kWindowSize + kWindowGuard];  // the bytes, from the first byte on
  uint8_t* readPtr;                                 // next byte to examine
  uint8_t* inputEnd;                                // one past the last valid byte
  uint8_t* runStart;                                // start of the pending text run
  uint8_t* refillMark;                              // start + 2560 in a full window, else inputEnd
  int32_t carryCount;        // unread bytes carried to the front during a refill
  int32_t bytesRead;         // bytes delivered by refill and refillFlush (progress);
                             // look-ahead reads are not counted
  int32_t lookBehindLength;  // 0 or 8
  uint32_t refillCount;      // ordinary refills so far: tells a tag whether
                             // the bytes before readPtr are still in the window
  uint8_t* keepMark;         // start of the value an address reader is reading:
                             // refillFromMark keeps every byte from here on
};

static_assert(offsetof(InputWindow, inputBuffer) ==
                  offsetof(InputWindow, lookBehind) + sizeof(InputWindow::lookBehind),
              "the look-behind bytes must end where the window's bytes begin");

// A window whose mark equals its end is the last block: the stream had fewer
// bytes than were asked for, and no scanner refills it again.
inline bool isLastBlock(const InputWindow& w) {
  return w.refillMark == w.inputEnd;
}

// Zeroes the guard bytes after inputEnd.
void sealWindow(InputWindow& w);

// Ordinary refill; 1 when the stream delivered bytes.
int32_t refill(HtmContext* cx);
// Writes the pending text run, then refills; the number of bytes delivered.
// -1, with nothing refilled and the run still pending, when the run did not
// fit and the buffer could not be saved as a chunk.
int32_t refillFlush(HtmContext* cx);
// The refill for readers inside a tag: like refill, but it also keeps the
// byte before readPtr, so a reader can always step back one byte.
int32_t refillInTag(HtmContext* cx);
// For the address readers: like refillInTag, but it keeps every byte from
// keepMark on (and the one before it), moving keepMark and readPtr with them.
// 0 without reading when the window is the last block.  A value that fills
// the whole window gets no more bytes: the result is then 0 as well.
int32_t refillFromMark(HtmContext* cx);
// For readers inside a tag: makes sure `ahead` bytes from readPtr are in the
// window when the input has them (refilling with refillInTag); false when no
// byte is left at readPtr.
bool haveTagBytes(HtmContext* cx, int32_t ahead);
// Refills `window` (the context's own buffer or a scratch window) for a scan
// that may have to rewind; lowers *tally by the bytes read.
int32_t lookAheadRefill(HtmContext* cx, uint8_t* window, int32_t* tally);

// The stream position of the window byte at p, given `endPosition`, the
// stream position just after the window's last valid byte (what the stream's
// tell gives while nothing else has read); -1 when that is unknown (< 0).
inline int32_t positionInStream(const InputWindow& w, int32_t endPosition, const uint8_t* p) {
  if (endPosition < 0) return -1;
  const int64_t position = static_cast<int64_t>(endPosition) - (w.inputEnd - p);
  return position >= 0 && position < INT32_MAX ? static_cast<int32_t>(position) : -1;
}

// The byte before `p` in the input: the previous window byte, or the last
// look-behind byte at the window start; -1 when there is none.
int32_t byteBefore(const HtmContext* cx, const uint8_t* p);
