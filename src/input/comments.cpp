// Comment skipping.  The comment is searched in the context's own window;
// each refill past the mark moves the unread bytes to the front and reads
// the rest from the stream, so the window's first contents are copied once,
// before the first such refill, to be put back if the end never comes.
#include "input/comments.h"

#include <cstring>

#include "core/context.h"
#include "core/host.h"

namespace {

// Two dashes are all the end needs; counting stops there, so any number of
// dashes before the '>' still closes the comment.
constexpr uint8_t kClosingDashes = 2;

// What a failed search must put back.
struct CommentRewind {
  uint8_t* readPtr;
  uint8_t* inputEnd;
  uint8_t* refillMark;
  uint8_t* runStart;
  int32_t tally;   // minus the bytes the look-ahead took from the stream
  bool copied;     // `copy` holds the window as it was at the call
  bool moreInput;  // false once a look-ahead read gave nothing
  uint8_t copy[kWindowSize + kWindowGuard];
};

// Reads ahead into the context's window.  Every read goes into the tally,
// also the one at the end of the last block, so a failed search can always
// move the stream back to where the next ordinary refill expects it.
bool readAhead(HtmContext* cx, CommentRewind& r) {
  InputWindow& w = cx->window;
  if (!r.moreInput) return false;
  if (!r.copied) {
    std::memcpy(r.copy, w.inputBuffer, sizeof r.copy);
    r.copied = true;
  }
  if (lookAheadRefill(cx, w.inputBuffer, &r.tally)) return true;
  r.moreInput = false;
  return false;
}

bool endsComment(int32_t mode, uint8_t b, uint8_t dashes) {
  if (b != '>') return false;
  return mode == 1 || dashes >= kClosingDashes;
}

// The stream position of a window byte: the stream stands just after the
// window's last byte.  -1 when the stream cannot tell.
int32_t streamPositionOf(HtmContext* cx, const uint8_t* p) {
  return positionInStream(cx->window, streamTell(cx), p);
}

bool knownToFail(const HtmContext* cx, int32_t mode, int32_t start) {
  const CommentMemo& m = cx->comments;
  return start >= 0 && m.failedFrom[mode] != 0 && m.charset == cx->scanClasses.charset &&
         start >= m.failedFrom[mode] - 1;
}

void noteFailure(HtmContext* cx, int32_t mode, int32_t start) {
  CommentMemo& m = cx->comments;
  if (start < 0) return;
  if (m.charset != cx->scanClasses.charset) m.failedFrom[0] = m.failedFrom[1] = 0;
  m.charset = cx->scanClasses.charset;
  if (m.failedFrom[mode] == 0 || start + 1 < m.failedFrom[mode]) m.failedFrom[mode] = start + 1;
}

}  // namespace

int32_t skipComment(HtmContext* cx, int32_t mode) {
  InputWindow& w = cx->window;
  const int32_t start = streamPositionOf(cx, w.readPtr);
  if (knownToFail(cx, mode, start)) return 1;
  CommentRewind r;
  r.readPtr = w.readPtr;
  r.inputEnd = w.inputEnd;
  r.refillMark = w.refillMark;
  r.runStart = w.runStart;
  r.tally = 0;
  r.copied = false;
  r.moreInput = true;
  const uint8_t* cls = cx->scanClasses.cls;
  uint8_t dashes = 0;
  for (;;) {
    if (w.readPtr >= w.inputEnd) {
      if (!readAhead(cx, r)) break;
      continue;
    }
    const uint8_t b = *w.readPtr;
    if (cls[b] == kLead) {
      dashes = 0;
      w.readPtr += 2;
    } else {
      if (endsComment(mode, b, dashes)) {
        // The window moved under the tag when the search read ahead.
        if (r.copied) ++w.refillCount;
        return 0;
      }
      if (b == '-') {
        if (dashes < kClosingDashes) ++dashes;
      } else if (b != ' ') {
        dashes = 0;
      }
      ++w.readPtr;
    }
    if (w.readPtr > w.refillMark) readAhead(cx, r);
  }
  if (r.copied) std::memcpy(w.inputBuffer, r.copy, sizeof r.copy);
  w.readPtr = r.readPtr;
  w.inputEnd = r.inputEnd;
  w.refillMark = r.refillMark;
  w.runStart = r.runStart;
  if (r.tally != 0) streamSeek(cx, r.tally, 1);
  noteFailure(cx, mode, start);
  return 1;
}
