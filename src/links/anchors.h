// The a tag: hotspots from href attributes, anchors from name attributes,
// and the checks that tell whether a link can be followed at all.
#pragma once

#include <cstdint>

struct HtmContext;

// charAttrs bit: a link-start token was written and no link-end since.
inline constexpr uint8_t kLinkOpen = 0x40;

// Results of readAnchorAttrs.
enum AnchorScan : int32_t {
  kNoLinkAttrs = 0,  // neither href nor name
  kHrefStored = 1,   // an href value was stored (a name may be defined too)
  kNameDefined = 2,  // a name was defined, no href
  kNothingToDo = 3,  // the tag was cut off, ended at '<', or a name had no value
  kStoreFailed = 4   // out of memory
};

// The a tag; opening is 1 or 0.  Returns 1, or 0 when memory ran out.
// Leaves readPtr one byte before where the scan stopped (the '>' or '<'),
// or where it was when the input ended inside the tag.
int32_t anchorTag(HtmContext* cx, int32_t opening);
// Dispatcher handler: the a tag unless the option bits turn links off.
int32_t onAnchorTag(HtmContext* cx, uint8_t open);

int32_t readAnchorAttrs(HtmContext* cx, uint32_t* target);
// value is the href value in the window (without quotes), length bytes.
int32_t storeHref(HtmContext* cx, const uint8_t* value, int32_t length, uint32_t* target);
int32_t defineAnchor(HtmContext* cx, const uint8_t* name, int32_t length);

// The size of a resolved local path, terminator included.
inline constexpr int32_t kResolvedPathSize = 512;
// Finds the local file a link names, in the current folder or else in the
// document's folder; result (kResolvedPathSize bytes) gets its path, or the
// empty text.
void resolveLocalFile(HtmContext* cx, const char* linkText, char* result);

// True when text begins with a scheme that names a web address.
bool isWebAddress(const char* text);
// True when text begins with "mailto".
bool isMailAddress(const char* text);
