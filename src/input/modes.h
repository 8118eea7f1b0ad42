// How the text at the read position is taken: suppressed, as plain text, as
// listing or preformatted text, and whether a space may follow.  The window's
// refills and the scanner's text step both read these.
#pragma once

#include <cstdint>

struct ScanState {
  int32_t suppressText;   // while nonzero, text and entities are discarded
  int32_t plaintextMode;  // 1 after a plaintext tag: no tag or entity is recognised
  int32_t listingMode;    // nonzero inside listing or xmp
  int32_t preMode;        // nonzero inside pre
  int32_t spaceAllowed;   // 1 when the last character written was not white space
};
