// The body tag.  Attribute names are recognised wherever their letters occur
// in the tag, as in the font tags; the scan itself never refills, only the
// value readers do.
#include "format/body.h"

#include "core/context.h"
#include "core/host.h"
#include "core/tokens.h"
#include "format/colours.h"
#include "input/names.h"
#include "input/references.h"

namespace {

constexpr uint32_t kDocumentRightToLeft = 0x8008;

// The attribute's rest of name after its first letter, at readPtr, within
// the window; steps over it when it matches.
bool takeName(HtmContext* cx, const char* tail, int32_t n) {
  InputWindow& w = cx->window;
  if (w.inputEnd - w.readPtr < n || tagCompare(tail, w.readPtr, n) != 0) return false;
  w.readPtr += n;
  return true;
}

void skipValueLeadIn(HtmContext* cx) {
  InputWindow& w = cx->window;
  while (w.readPtr < w.inputEnd && (*w.readPtr <= 0x20 || *w.readPtr == '=' || *w.readPtr == '"'))
    ++w.readPtr;
}

void stepOver(HtmContext* cx, int32_t n) {
  InputWindow& w = cx->window;
  w.readPtr = w.inputEnd - w.readPtr < n ? w.inputEnd : w.readPtr + n;
}

struct Background {
  char reference[kReferenceSize];  // sized to a whole value: never cut
  int32_t filePos;                 // the file name's position in reference
  const char* accepted;            // the form the host accepted, or null
};

void readBackground(HtmContext* cx, Background& b) {
  b.filePos = 0;
  readReference(cx, b.reference, kReferenceSize, kImageReference, &b.filePos);
  b.accepted = nullptr;
  if (notifyHost(cx, HTM_EVENT_IMAGE, reinterpret_cast<uintptr_t>(b.reference)) != 0)
    b.accepted = b.reference;
  else if (notifyHost(cx, HTM_EVENT_IMAGE, reinterpret_cast<uintptr_t>(b.reference + b.filePos)) !=
           0)
    b.accepted = b.reference + b.filePos;
}

void readDirection(HtmContext* cx, bool* rightToLeft) {
  InputWindow& w = cx->window;
  skipValueLeadIn(cx);
  if (w.readPtr < w.inputEnd) {
    const uint8_t lower = static_cast<uint8_t>(*w.readPtr | 0x20);
    if (lower == 'r' || lower == 'l') {
      *rightToLeft = lower == 'r';
      stepOver(cx, 3);
    }
  }
  if (*rightToLeft) emitWord(cx, TK_DIRECTION, kDocumentRightToLeft);
}

// The body's alignment is read only to pass over its value.
void passOverAlignment(HtmContext* cx) {
  InputWindow& w = cx->window;
  skipValueLeadIn(cx);
  if (w.readPtr >= w.inputEnd) return;
  switch (*w.readPtr | 0x20) {
    case 'c':
      stepOver(cx, 6);
      break;
    case 'j':
      stepOver(cx, 7);
      break;
    case 'l':
      stepOver(cx, 4);
      break;
    case 'r':
      stepOver(cx, 5);
      break;
  }
}

}  // namespace

int32_t readBodyAttrs(HtmContext* cx) {
  InputWindow& w = cx->window;
  int32_t result = 1;
  bool rightToLeft = false;
  Background background;
  background.accepted = nullptr;
  uint32_t colour = 0;
  while (w.readPtr < w.inputEnd) {
    const uint8_t c = *w.readPtr++;
    if (c == '<') {
      result = 0;
      break;
    }
    if (c == '>') break;
    switch (c | 0x20) {
      case 't':
        if (takeName(cx, "ext", 3) && parseColour(cx, &colour) == 1 && colour != 0) {
          putColour(cx->out, colour);
          cx->fonts.colourStack[0] = colour;
        }
        break;
      case 'l':
        if (takeName(cx, "ink", 3) && parseColour(cx, &colour) == 1) cx->links.linkColour = colour;
        break;
      case 'v':
        if (takeName(cx, "link", 4)) parseColour(cx, &colour);
        break;
      case 'a':
        if (takeName(cx, "lign", 4)) passOverAlignment(cx);
        if (takeName(cx, "link", 4)) parseColour(cx, &colour);
        break;
      case 'b':
        if (takeName(cx, "ackground", 9)) readBackground(cx, background);
        if (takeName(cx, "gcolor", 6) && parseColour(cx, &colour) == 1) {
          cx->body.backgroundColour = colour;
          notifyHost(cx, HTM_EVENT_BACKGROUND, colour);
        }
        break;
      case 'd':
        if (takeName(cx, "ir", 2)) readDirection(cx, &rightToLeft);
        break;
    }
  }
  if (background.accepted != nullptr)
    notifyHost(cx, HTM_EVENT_BACKGROUND_IMAGE, reinterpret_cast<uintptr_t>(background.accepted));
  if (w.readPtr >= w.inputEnd) result = 0;
  if (w.readPtr > w.inputBuffer) --w.readPtr;
  return result;
}
