// The table of tags that the dispatcher recognises, one row per entry as the
// dispatcher tries them: first letter, the letters compared after it, how the
// name must end, how far to step, and the handler.
#pragma once

#include <array>
#include <cstdint>

struct HtmContext;

// Handlers get the open flag (0x80 opening, 0 closing) with readPtr after the
// compared part of the name, read their own attributes, and may leave readPtr
// anywhere inside the tag but not past its '>'.  They return 1, or 0 for a
// failure (out of memory) that makes the fill's result 6.
using TagHandler = int32_t (*)(HtmContext* cx, uint8_t open);

enum TagMatch : uint8_t {
  kPrefix,    // `after` follows the first letter
  kEnd,       // `after` follows, then '>' or a byte of 0x20 or less
  kDirect,    // `after` follows, then '>' at once
  kDigit,     // a digit 1 to 6 follows
  kOneLetter  // any one byte, then '>' or a byte of 0x20 or less
};

enum TagRowFlags : uint8_t {
  kOpenOnly = 0x01,    // closing tags are passed over without the handler
  kTryNext = 0x02,     // after the handler, the following rows are tried too
  kFailIsText = 0x04,  // a 0 from the handler makes the '<' text, not result 6
  kFailEnds = 0x08,    // a 0 from the handler ends the fill call at once
  kNoPassOver = 0x10   // the handler leaves readPtr where scanning goes on
};

struct TagRow {
  char first;         // lower-case first letter, '!' or '?'
  const char* after;  // compared with tagCompare right after the first letter
  TagMatch match;
  uint8_t steps;       // bytes readPtr moves past the first letter before the handler
  uint8_t flags;       // TagRowFlags
  TagHandler handler;  // null: recognised, passed over without effect
};

extern const TagRow TagTable[];
extern const int32_t TagTableSize;
// The first row of each first letter (bytes below 128), or -1 when a letter
// has no rows: the dispatcher goes straight to a letter's rows.
extern const std::array<int16_t, 128> TagTableStart;
// Each row's `after` as a word for comparing eight input bytes at once: its
// bytes folded with 0x20 where a copy of them into a zeroed 64-bit word
// would put them, a mask over those bytes, and their count.  A row whose
// `after` is longer than a word is compared with tagCompare.
struct TagRowKey {
  uint64_t word;
  uint64_t mask;
  uint8_t length;
};
inline constexpr int32_t kTagRowsMax = 128;
extern const std::array<TagRowKey, kTagRowsMax> TagTableKeys;

// The byte after the first letter, folded as the rows compare it (| 0x20),
// picks one of these slots: a letter, '-', or anything else.
inline constexpr int32_t kSecondSlots = 28;
constexpr int32_t secondSlot(uint8_t b) {
  const uint8_t f = static_cast<uint8_t>(b | 0x20);
  if (f >= 'a' && f <= 'z') return f - 'a';
  return f == '-' ? 26 : 27;
}
constexpr std::array<uint8_t, 256> secondSlots() {
  std::array<uint8_t, 256> slots{};
  for (int32_t b = 0; b < 256; ++b)
    slots[b] = static_cast<uint8_t>(secondSlot(static_cast<uint8_t>(b)));
  return slots;
}
// secondSlot of every byte, for the dispatcher.
inline constexpr std::array<uint8_t, 256> kSecondSlotOf = secondSlots();
// For each first letter and slot, the rows of that letter (bit k: row
// TagTableStart[letter] + k) whose letters after the first can match: those
// that compare that byte first, and those that compare nothing or a digit.
// A letter has at most 16 rows.
extern const std::array<std::array<uint16_t, kSecondSlots>, 128> TagTableCandidates;

// The most frequent tags in the spelling they nearly always have ("<p>",
// "</span", "<a "), recognised from the two bytes after "<" or "</" and one
// comparison of the first eight bytes, so that the text step can call their
// handler without the dispatcher's search.  A tag spelt otherwise ("<P>",
// "<p class=x>") goes through the rows as any other: each spelling stands
// for the row the rows give it.
// Thirty-two bytes, in 32-bit builds too, so that a slot's place is a shift.
struct alignas(32) KnownTag {
  uint64_t word;        // the spelling's bytes from '<', as eight bytes copied into a word
  uint64_t mask;        // over those bytes; 0 (with word 1) in an empty slot
  TagHandler handler;   // the row's handler
  uint8_t endAt;        // 0, or the offset of a byte that must end the name: '>' or 0x20 and below
  uint8_t handlerFrom;  // readPtr's offset from '<' when the handler starts
  uint8_t open;         // kOpen for an opening tag, 0 for a closing one
};
inline constexpr int32_t kKnownTagSlots = 128;
// The slot of the two bytes after "<" or "</", copied into a 16-bit word.
constexpr uint32_t knownTagSlot(uint16_t key) {
  return (static_cast<uint32_t>(key) * 0x63090A65u) >> 25;
}
// The handler of the known spellings that no row reads: it does nothing,
// and the tag is passed over whole, as the dispatcher passes over a name
// that it does not know.
int32_t passOverTagOnly(HtmContext* cx, uint8_t open);
// [1 for a closing tag][slot]
extern const std::array<std::array<KnownTag, kKnownTagSlots>, 2> KnownTags;
// Frequent spellings that no row reads and whose slot in KnownTags a known
// spelling holds ("<link" and "<li>"), in slots of their own: the dispatcher
// passes them over as knownTagAt's tags without its rows.
extern const std::array<std::array<KnownTag, kKnownTagSlots>, 2> SpareKnownTags;
