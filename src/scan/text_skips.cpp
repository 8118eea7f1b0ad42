#include "scan/text_skips.h"

#include "scan/text.h"

namespace textskip {

#if HTM_WIDE_BLOCKS
[[gnu::target("avx2")]] uint8_t* skipLeadWide(const ByteClasses& t, uint8_t* p,
                                              const uint8_t* limit, const uint8_t* end) {
  return skipLeadWideHere(t, p, limit, end);
}

template <bool kPre>
[[gnu::target("avx2")]] uint8_t* skipTextWide(const ByteClasses& t, uint8_t* p,
                                              const uint8_t* limit) {
  return skipTextWideHere<kPre>(t, p, limit);
}

template uint8_t* skipTextWide<false>(const ByteClasses&, uint8_t*, const uint8_t*);
template uint8_t* skipTextWide<true>(const ByteClasses&, uint8_t*, const uint8_t*);
#endif

}  // namespace textskip

using textskip::skipLeadStretch;
using textskip::skipText;

// Takes plain text from p on, where the byte before p was a printable byte
// just taken: printable bytes, and single spaces that each follow one.  Stops
// at the first byte that needs a decision of its own (a control byte, '<',
// '&', a possible lead byte, a space after a space) or at limit.  Outside
// preformatted text this is exactly what takeRun takes byte by byte; thirty-
// two bytes are looked at a time where the machine allows.
uint8_t* skipPlainText(const ByteClasses& t, uint8_t* p, const uint8_t* limit) {
  return skipText<false>(t, p, limit);
}

// The same for preformatted text, where every space after a printable byte
// is taken.
[[gnu::noinline]] uint8_t* skipPreText(const ByteClasses& t, uint8_t* p, const uint8_t* limit) {
  return skipText<true>(t, p, limit);
}

uint8_t* skipDoubleByte(const ByteClasses& t, uint8_t* p, const uint8_t* limit,
                        const uint8_t* end) {
  return skipLeadStretch(t, p, limit, end);
}
