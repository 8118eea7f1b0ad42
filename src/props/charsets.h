// Character set names: the names a document may declare (in a content-type
// meta tag or an XML declaration) and the host character-set ids they stand
// for.  The first recognised declaration fixes the document's character set.
#pragma once

#include <cstdint>

struct HtmContext;

struct CharsetName {
  const char* name;  // NUL-terminated, compared without case
  uint32_t id;       // host character-set id
};

inline constexpr int32_t kCharsetNameCount = 40;
// Searched in order; a declared name matches the first entry it begins, so a
// name that begins a longer one comes before it ("iso-8859-1" before
// "iso-8859-10").
extern const CharsetName CharsetNames[kCharsetNameCount];

// Looks up the `length` bytes at `name` (not terminated, length >= 1): the
// first entry they begin sets docCharset unless one is already set.  During a
// fill it writes TK_CHARSET with docCharset, matched or not.
void lookupCharset(HtmContext* cx, const uint8_t* name, int32_t length);

// The XML declaration, with readPtr after "<?xml": looks up its encoding and
// leaves readPtr on the '>' of "?>".  0 when the working copy could not be
// allocated.  The open flag makes no difference.
int32_t readXmlEncoding(HtmContext* cx, uint8_t open);
