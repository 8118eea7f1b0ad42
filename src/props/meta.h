// Meta tags: named document properties and the content-type declaration.
// Each tag is applied when it is read, by the summary pass over the head and
// again by the main scan, so the summary record grows as the document is read.
#pragma once

#include <cstdint>

struct HtmContext;

enum MetaKeyKind : uint8_t {
  kMetaText,        // a text field of the summary record
  kMetaBytes,       // an 8-byte field: the first 8 bytes of the content text
  kMetaNumber,      // a 32-bit number field, converted as atol does
  kMetaContentType  // the content type: its charset names the character set
};

struct MetaKey {
  const char* name;  // compared without case; a meta name matches the first key it begins
  MetaKeyKind kind;
  uint16_t field;  // byte offset of the field in SummaryRecord
};

inline constexpr int32_t kMetaKeyCount = 17;
// In lookup order: "DateLastPrinted" before "DateCreated", so "date" gives
// the first of them.
extern const MetaKey MetaKeyTable[kMetaKeyCount];

// The key that the name (NUL-terminated) begins, or null: a custom property.
const MetaKey* lookupMetaKey(const uint8_t* name);

// Handles one meta tag with readPtr after its name; leaves readPtr on the
// byte before its '>'.  0 when memory ran out or the input ended inside the
// tag.  The open flag makes no difference.
int32_t metaTag(HtmContext* cx, uint8_t open);

// The most bytes of one text that the reader stores from the input: a longer
// title or content value keeps its first 64 KiB, and the rest is passed over,
// so memory and time stay linear in the input whatever the document holds.
inline constexpr uint32_t kMaxStoredText = 64 * 1024;

// Reads a content value, or while readingTitle is 1 the text of a title
// element, into a block from the host allocator, keeping at most the first
// kMaxStoredText bytes.  Null when the text is empty, or when memory ran out
// (then props.valueFailed is 1).
char* readTextValue(HtmContext* cx);

// Makes sure the byte at readPtr is in the window, refilling once readPtr
// has passed the refill mark so that a name or value has its look-ahead.
// The byte before readPtr stays in the window.  0 when no input is left.
// The summary pass scans the head with it; a meta tag's own readers refill
// only where the window runs out, as the main scan expects.
int32_t haveTagInput(HtmContext* cx);
