// The comment row of the tag table.
#include "scan/comments.h"

#include "core/context.h"
#include "core/writers.h"
#include "input/comments.h"

int32_t commentTag(HtmContext* cx, uint8_t open) {
  (void)open;
  InputWindow& w = cx->window;
  uint8_t* const afterOpening = w.readPtr;  // just after "<!--"
  if (skipComment(cx, 0) == 0 || skipComment(cx, 1) == 0) return 1;
  // No end anywhere: "<!" is text, also while text is suppressed, and the
  // dashes are read as text after it.
  static const uint8_t lessBang[2] = {'<', '!'};
  writeTextRun(cx, lessBang, 2);
  cx->scan.spaceAllowed = 1;
  w.readPtr = afterOpening - 3;  // on the '!'
  return 1;
}
