// The summary pass: a separate read of the document's head for the title and
// the meta tags, run once per document when the host first asks for the
// summary record or the character set.  It reads the stream from its start
// through the context's own window and then puts the window, the read
// position and the stream position back, so the next fill goes on exactly
// where the last one stopped.
#include "props/summary.h"

#include "core/context.h"
#include "core/host.h"
#include "input/comments.h"
#include "input/names.h"
#include "props/meta.h"

namespace {

constexpr int32_t kClosingTitleStart = 7;  // "</title" after the title's text

// Empties the window and reads it afresh from the stream's position.
void restartWindow(HtmContext* cx) {
  InputWindow& w = cx->window;
  w.readPtr = w.inputEnd = w.runStart = w.refillMark = w.inputBuffer;
  w.carryCount = 0;
  w.lookBehindLength = 0;
  refill(cx);
}

int32_t skipBlanks(HtmContext* cx) {
  InputWindow& w = cx->window;
  while (haveTagInput(cx)) {
    if (*w.readPtr > 0x20) return 1;
    ++w.readPtr;
  }
  return 0;
}

// Reads the title's text unless the record already has a title.
void readTitle(HtmContext* cx) {
  InputWindow& w = cx->window;
  PropsState& ps = cx->props;
  if (ps.summary.title != nullptr) return;
  ps.readingTitle = 1;
  ps.summary.title = readTextValue(cx);
  ps.readingTitle = 0;
  w.readPtr =
      w.inputEnd - w.readPtr >= kClosingTitleStart ? w.readPtr + kClosingTitleStart : w.inputEnd;
}

// Reads tags up to the first closing head or body tag, or the end.
void scanHead(HtmContext* cx) {
  InputWindow& w = cx->window;
  while (haveTagInput(cx)) {
    if (*w.readPtr++ != '<') continue;
    if (!skipBlanks(cx)) return;
    const uint8_t* p = w.readPtr;
    const uint8_t c = static_cast<uint8_t>(*p | 0x20);
    if (*p == '!' && p[1] == '-' && p[2] == '-') {
      // A comment without its proper end ends at the next '>'; without
      // either, the pass goes on after the "<!--".
      w.readPtr += 3;
      if (skipComment(cx, 0) != 0) skipComment(cx, 1);
    } else if (*p == '/') {
      ++w.readPtr;
      if (!skipBlanks(cx)) return;
      if (tagCompare("body", w.readPtr, 4) == 0 || tagCompare("head", w.readPtr, 4) == 0) return;
    } else if (c == 'm' && tagCompare("eta", p + 1, 3) == 0) {
      w.readPtr += 4;
      if (!metaTag(cx, kOpen)) return;
    } else if (c == 't' && tagCompare("itle", p + 1, 4) == 0) {
      w.readPtr += 5;
      readTitle(cx);
    }
  }
}

}  // namespace

void gatherSummary(HtmContext* cx) {
  if (cx->stream == nullptr) return;
  const int32_t position = streamTell(cx);
  if (position < 0) return;  // the stream could not be put back afterwards
  if (streamSeek(cx, 0, 0) == -1) {
    streamSeek(cx, position, 0);
    return;
  }
  // The whole window record: its bytes, its pointers (runStart included,
  // since a fill may have left part of a run pending), its look-behind bytes
  // and its progress count.
  const InputWindow saved = cx->window;
  uint8_t* savedOut = cx->out.outPtr;
  cx->out.outPtr = nullptr;  // nothing is written during the pass
  prepareByteClasses(cx, &cx->scanClasses, cx->services->scanCharset);
  restartWindow(cx);
  scanHead(cx);
  cx->props.readingTitle = 0;
  hostRelease(cx, reinterpret_cast<void**>(&cx->props.metaString));
  cx->window = saved;
  cx->out.outPtr = savedOut;
  streamSeek(cx, position, 0);
}

void freeSummary(HtmContext* cx) {
  SummaryRecord& r = cx->props.summary;
  char** texts[] = {&r.title,        &r.subject,     &r.author,   &r.keywords,   &r.comments,
                    &r.templateName, &r.lastSavedBy, &r.revision, &r.creatingApp};
  for (char** text : texts) hostRelease(cx, reinterpret_cast<void**>(text));
  hostRelease(cx, reinterpret_cast<void**>(&cx->props.metaString));
  if (CustomPropertyTable* table = r.customProps) {
    if (table->entries != nullptr) {
      for (int32_t i = 0; i < cx->props.customCapacity; ++i) {
        hostRelease(cx, reinterpret_cast<void**>(&table->entries[i].value));
        hostRelease(cx, reinterpret_cast<void**>(&table->entries[i].name));
      }
      hostRelease(cx, reinterpret_cast<void**>(&table->entries));
    }
    hostRelease(cx, reinterpret_cast<void**>(&r.customProps));
  }
  cx->props.customCapacity = 0;
}
