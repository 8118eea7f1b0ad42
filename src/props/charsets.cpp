// The document's character set: declared names are looked up in
// CharsetNames, and the first one recognised becomes docCharset.
#include "props/charsets.h"

#include "core/context.h"
#include "core/host.h"
#include "input/names.h"

namespace {

bool isQuote(uint8_t b) {
  return b == '"' || b == '\'';
}

// Where "encoding" starts in the NUL-terminated copy, or null.
uint8_t* findEncoding(uint8_t* copy) {
  static const char kWord[] = "encoding";
  for (uint8_t* p = copy; *p != 0; ++p) {
    int32_t i = 0;
    while (kWord[i] != 0 && p[i] == static_cast<uint8_t>(kWord[i])) ++i;
    if (kWord[i] == 0) return p;
  }
  return nullptr;
}

}  // namespace

void lookupCharset(HtmContext* cx, const uint8_t* name, int32_t length) {
  for (const CharsetName& entry : CharsetNames) {
    if (tagCompare(entry.name, name, length) != 0) continue;
    if (cx->docCharset == 0) {
      cx->docCharset = entry.id;
      // Text after the declaration in this same call already follows the
      // new set's lead bytes; later calls prepare the table themselves.
      if (cx->out.outPtr != nullptr) prepareByteClasses(cx, &cx->fillClasses, leadCharset(cx));
    }
    break;
  }
  if (cx->out.outPtr != nullptr) emitWord(cx, TK_CHARSET, cx->docCharset);
}

int32_t readXmlEncoding(HtmContext* cx, uint8_t open) {
  (void)open;
  InputWindow& w = cx->window;
  uint8_t* close = nullptr;
  for (uint8_t* p = w.readPtr; p + 1 < w.inputEnd; ++p) {
    if (p[0] == '?' && p[1] == '>') {
      close = p;
      break;
    }
  }
  if (close == nullptr) return 1;
  const uint32_t n = static_cast<uint32_t>(close + 2 - w.readPtr);
  uint8_t* copy = static_cast<uint8_t*>(hostAlloc(cx, n + 1));
  if (copy == nullptr) return 0;
  for (uint32_t i = 0; i < n; ++i) copy[i] = w.readPtr[i];
  copy[n] = 0;
  w.readPtr = close + 1;

  // The attribute names are lower-cased; the values after the first '?'
  // (the end of the declaration) are not reached.
  if (copy[0] != '?') {
    for (uint8_t* p = copy; *p != 0 && *p != '?'; ++p)
      if (*p >= 'A' && *p <= 'Z') *p = static_cast<uint8_t>(*p | 0x20);
  }
  if (uint8_t* p = findEncoding(copy)) {
    while (*p != 0 && !isQuote(*p)) ++p;
    if (*p != 0) ++p;
    uint8_t* end = p;
    while (*end != 0 && !isQuote(*end)) ++end;
    *end = 0;
    if (end > p) lookupCharset(cx, p, static_cast<int32_t>(end - p));
  }
  hostFree(cx, copy);
  return 1;
}
