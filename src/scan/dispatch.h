// The tag dispatcher: recognises a tag by its first letter and a short
// comparison of the letters after it, calls the handler that owns it, and
// passes over whatever is left of the tag up to its '>'.
#pragma once

#include <cstdint>
#include <cstring>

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

// dispatchTag for a tag that knownTagAt knows: the same handler from the
// same byte, and the same pass over the rest of the tag.
int32_t dispatchKnownTag(HtmContext* cx, const KnownTag& tag);

// The first row of `letter` (a byte below 128 with rows in TagTable) from
// row `from` on that matches the name whose first letter is just before p,
// or -1.  Reads up to ten bytes from p.
int32_t findTagRow(uint8_t letter, int32_t from, const uint8_t* p);

// The first '>' or '<' from p on, or null.  With quotes, a value in quotes
// after '=' is passed over whole, so "a<b>" in href="#a<b>" ends nothing; a
// quote that does not close before the end of the window gives null.
uint8_t* tagEnd(const HtmContext* cx, uint8_t* p, bool quotes);
