// The tag dispatcher: recognises a tag by its first letter and a short
// comparison of the letters after it, calls the handler that owns it, and
// passes over whatever is left of the tag up to its '>'.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/context.h"
#include "scan/tags.h"

struct HtmContext;

// What the text step does after dispatchTag returns.
enum TagOutcome : int32_t {
  kTagDone = 0,    // readPtr is on the tag's last byte; the next run starts after it
  kTagIsText = 1,  // the '<' at readPtr is text and starts the next run
};

// Called with readPtr on a '<', after the pending run was written.
int32_t dispatchTag(HtmContext* cx);

// The known tag that the '<' at lt begins, or null.  Reads the eight bytes
// from lt, which lie inside the window's record: its guard bytes follow
// inputEnd.  Only outside listing and xmp text, where every tag is a tag.
[[gnu::always_inline]] inline const KnownTag* knownTagAt(const uint8_t* lt) {
  const int32_t closing = lt[1] == '/' ? 1 : 0;
  uint16_t key = 0;
  std::memcpy(&key, lt + 1 + closing, sizeof key);
  const KnownTag& tag = KnownTags[closing][knownTagSlot(key)];
  uint64_t have = 0;
  std::memcpy(&have, lt, sizeof have);
  if ((have & tag.mask) != tag.word) return nullptr;
  if (tag.endAt != 0 && lt[tag.endAt] != '>' && lt[tag.endAt] > 0x20) return nullptr;
  return &tag;
}

// Scans past the rest of a tag whose handler left readPtr short of its '>',
// as dispatchTag does; lt is the tag's '<' and refills the window's count
// when the tag began.
void passOverTag(HtmContext* cx, uint8_t* lt, uint32_t refills);

// dispatchTag for a tag that knownTagAt knows: the same handler from the
// same byte, and the same pass over the rest of the tag.  Inline for the
// text step, which calls it for most tags.
[[gnu::always_inline]] inline int32_t dispatchKnownTag(HtmContext* cx, const KnownTag& tag) {
  InputWindow& w = cx->window;
  uint8_t* const lt = w.readPtr;
  const uint32_t refills = w.refillCount;
  w.readPtr = lt + tag.handlerFrom;
  if (tag.handler(cx, tag.open) == 0) cx->call.result = HTM_ERR_MEMORY;
  // Most handlers stop on the tag's '>', where the pass over ends at once.
  const uint8_t* p = w.readPtr;
  if (p <= lt || p >= w.inputEnd || *p != '>' ||
      cx->scanClasses.cls[static_cast<uint8_t>('>')] == kLead)
    passOverTag(cx, lt, refills);
  return kTagDone;
}

// The first row of `letter` (a byte below 128 with rows in TagTable) from
// row `from` on that matches the name whose first letter is just before p,
// or -1.  Reads up to ten bytes from p.
int32_t findTagRow(uint8_t letter, int32_t from, const uint8_t* p);

// The first '>' or '<' from p on, or null.  With quotes, a value in quotes
// after '=' is passed over whole, so "a<b>" in href="#a<b>" ends nothing; a
// quote that does not close before the end of the window gives null.
uint8_t* tagEnd(const HtmContext* cx, uint8_t* p, bool quotes);
