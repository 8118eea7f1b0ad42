#include "links/images.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "core/context.h"
#include "core/host.h"
#include "core/tokens.h"
#include "core/writers.h"
#include "input/names.h"
#include "input/references.h"
#include "input/tag_bytes.h"
#include "input/values.h"
#include "links/anchors.h"

namespace {

constexpr uint32_t kAltTextSize = 512;
constexpr uint32_t kDefaultAltString = 466;
constexpr uint32_t kTwipsPerPixel = 15;
// Larger sizes are held here, so that the size in twips stays exact.
constexpr uint32_t kMaxPixels = 0xFFFFFFFFu / kTwipsPerPixel;
// The image token after its reference: NUL, sizes, constant fields.
constexpr uint32_t kImageFixed = 83;

enum Pending : uint8_t { kNoNumber, kHeight, kWidth };

// The letter before readPtr followed by `kTail` (either case).
template <ShortName kTail>
bool namedHere(HtmContext* cx) {
  haveBytes(cx, kTail.size);
  const InputWindow& w = cx->window;
  return w.inputEnd - w.readPtr >= kTail.size && shortNameAt<kTail>(w.readPtr);
}

// Passes over the bytes that the loop of imageTag looks at without an
// effect: all but '<', '>', '=' and the first letters of src, alt, align,
// height and width (folded as the loop folds them), sixteen at a time while
// a byte is left after the block, so that the loop would not have refilled
// on the way.  Stops on one of those bytes, or leaves the last ones to the
// loop.
void skipImageQuiet(InputWindow& w) {
#if defined(__SSE2__)
  const __m128i fold = _mm_set1_epi8(0x20);
  while (w.inputEnd - w.readPtr > 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w.readPtr));
    const __m128i f = _mm_or_si128(x, fold);
    // '<', '=' and '>' give '?' with the two low bits set, as '?' does: the
    // loop passes over a '?' it stops on.
    const __m128i ends = _mm_cmpeq_epi8(_mm_or_si128(x, _mm_set1_epi8(0x03)), _mm_set1_epi8('?'));
    const __m128i names = _mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(f, _mm_set1_epi8('s')), _mm_cmpeq_epi8(f, _mm_set1_epi8('a'))),
        _mm_or_si128(_mm_cmpeq_epi8(f, _mm_set1_epi8('h')), _mm_cmpeq_epi8(f, _mm_set1_epi8('w'))));
    const uint32_t mask = static_cast<uint32_t>(_mm_movemask_epi8(_mm_or_si128(ends, names)));
    if (mask != 0) {
      w.readPtr += __builtin_ctz(mask);
      return;
    }
    w.readPtr += 16;
  }
#else
  (void)w;
#endif
}

uint32_t readNumber(HtmContext* cx) {
  InputWindow& w = cx->window;
  while (haveBytes(cx, 1) && *w.readPtr <= 0x20) ++w.readPtr;
  uint32_t value = 0;
  while (haveBytes(cx, 1) && *w.readPtr >= '0' && *w.readPtr <= '9') {
    value = value * 10 + static_cast<uint32_t>(*w.readPtr - '0');
    if (value > kMaxPixels) value = kMaxPixels;
    ++w.readPtr;
  }
  return value;
}

void emitImage(HtmContext* cx, const char* reference, uint32_t width, uint32_t height) {
  const uint32_t n = static_cast<uint32_t>(std::strlen(reference));
  uint8_t* p = beginToken(cx, TK_IMAGE, kImageFixed + n);
  if (p == nullptr) return;
  std::memcpy(p, reference, n + 1);
  p += n + 1;
  put32(p, width);
  put32(p, height);
  static const uint32_t kConstants[] = {0, 0, 100, 100, 0, 0, 0, 0, 0, 0, 0, 0, 180, 0, 180, 0};
  for (uint32_t c : kConstants) put32(p, c);
  static const uint8_t kTail[] = {0xFF, 0, 0, 0, 0};
  for (uint8_t b : kTail) put8(p, b);
  endToken(cx, p);
}

// The alternative text, or the host's text for images without one.
void emitAltText(HtmContext* cx, bool altSeen, const char* alt) {
  if (altSeen) {
    const uint32_t n = static_cast<uint32_t>(std::strlen(alt));
    if (n > 0) emitText(cx, reinterpret_cast<const uint8_t*>(alt), n);
    return;
  }
  HostServices* s = cx->services;
  if (s->lookupString == nullptr) return;
  char text[kAltTextSize];
  std::memset(text, 0, sizeof text);
  int32_t n = s->lookupString(s, kDefaultAltString, text, kAltTextSize);
  // The host's count is not trusted past the buffer.
  if (n > static_cast<int32_t>(kAltTextSize) - 1) n = static_cast<int32_t>(kAltTextSize) - 1;
  if (n > 0) emitText(cx, reinterpret_cast<const uint8_t*>(text), static_cast<uint32_t>(n));
}

}  // namespace

void imageTag(HtmContext* cx) {
  InputWindow& w = cx->window;
  uint32_t width = 0;
  uint32_t height = 0;
  Pending pending = kNoNumber;
  bool altSeen = false;
  int32_t filePos = 0;
  char raw[kReferenceSize];
  char reference[kReferenceSize];
  char alt[kAltTextSize];
  raw[0] = reference[0] = alt[0] = '\0';

  while (haveBytes(cx, 1)) {
    skipImageQuiet(w);
    const uint8_t c = *w.readPtr++;
    const uint8_t lower = static_cast<uint8_t>(c | 0x20);
    if (c == '<' || c == '>') break;
    if (lower == 's' && namedHere<"rc">(cx)) {
      w.readPtr += 2;
      peekAttrValue(cx, raw, kReferenceSize);
      readReference(cx, reference, kReferenceSize, kImageReference, &filePos);
    } else if (lower == 'a' && namedHere<"lt">(cx)) {
      w.readPtr += 2;
      altSeen = true;
      readAttrValue(cx, reinterpret_cast<uint8_t*>(alt), kAltTextSize);
    } else if (lower == 'a' && namedHere<"lign">(cx)) {
      w.readPtr += 4;  // the alignment has no effect
    } else if (lower == 'h' && namedHere<"eight">(cx)) {
      w.readPtr += 5;
      pending = kHeight;
    } else if (lower == 'w' && namedHere<"idth">(cx)) {
      w.readPtr += 4;
      pending = kWidth;
    } else if (c == '=') {
      while (haveBytes(cx, 1) && (*w.readPtr <= 0x20 || *w.readPtr == '"')) ++w.readPtr;
      if (pending == kHeight) height = readNumber(cx);
      if (pending == kWidth) width = readNumber(cx);
      pending = kNoNumber;
    }
  }
  if (w.readPtr > w.inputBuffer) --w.readPtr;

  // The whole reference first, then its file name alone.
  bool accepted = false;
  if (notifyHost(cx, HTM_EVENT_IMAGE, reinterpret_cast<uintptr_t>(reference)) != 0) {
    accepted = true;
    filePos = 0;
  }
  if (notifyHost(cx, HTM_EVENT_IMAGE, reinterpret_cast<uintptr_t>(reference + filePos)) != 0)
    accepted = true;
  const char* carried = (cx->readerFlags & HTM_OPT_IMAGE_REFS) != 0 ? raw : reference + filePos;
  // A reference too long for one token within the reserve counts as an
  // image that cannot be shown.
  if (static_cast<int32_t>(std::strlen(carried)) > kMaxImageReference) accepted = false;

  if (accepted && cx->links.imageTokensOn == 1) {
    if (width == 0 || height == 0) width = height = 0;
    emitImage(cx, carried, width * kTwipsPerPixel, height * kTwipsPerPixel);
  } else if (cx->links.imageAltOn == 1 || (cx->writer.charAttrs & kLinkOpen) != 0) {
    emitAltText(cx, altSeen, alt);
  }
  noteTextWritten(cx);
}

int32_t onImageTag(HtmContext* cx, uint8_t open) {
  if (open != 0) imageTag(cx);
  return 1;
}
