#include "links/activation.h"

#include <cstring>

#include "core/context.h"
#include "core/host.h"
#include "input/references.h"
#include "links/anchors.h"
#include "links/hotspots.h"
#include "platform/platform.h"

namespace {

// "mailto:" before the address.
constexpr size_t kMailPrefixLength = 7;
// A base part is at most a whole base value and its added slash; an entry at
// most a window of text with a target name.  The joined address always fits.
constexpr size_t kBasePartSize = kReferenceSize + 1;
constexpr size_t kAddressSize = kBasePartSize + kReferenceSize + 8;

}  // namespace

void openAddress(HtmContext* cx, const char* text, int32_t absolute) {
  HostServices* s = cx->services;
  if (s->openAddress == nullptr) return;
  const char* base = cx->links.baseAddress;
  if (absolute == 1 || base == nullptr) {
    s->openAddress(s, text);
    return;
  }
  // The scheme and host for a rooted path, else the base's folder with its
  // last slash.
  const LinkState& l = cx->links;
  size_t part = static_cast<size_t>(text[0] == '/' ? l.baseRootEnd : l.baseDirEnd + 1);
  const size_t baseLength = std::strlen(base);
  if (part > baseLength) part = baseLength;
  const size_t textLength = std::strlen(text);
  char address[kAddressSize];
  // Never a cut address: one that does not fit is not opened.
  if (part >= kBasePartSize || part + textLength >= kAddressSize) return;
  std::memcpy(address, base, part);
  std::memcpy(address + part, text, textLength + 1);
  s->openAddress(s, address);
}

void sendMailTo(HtmContext* cx, const char* address) {
  sendMail(cx->services->hostWindow, address);
}

void hotspotHit(HtmContext* cx, int32_t hotspot) {
  char* e = hotspotEntry(cx, hotspot);
  if (e == nullptr) return;
  if (e[0] == '#') {
    const uint32_t index =
        static_cast<uint32_t>(static_cast<uint8_t>(e[1])) * 256u + static_cast<uint8_t>(e[2]);
    notifyHost(cx, HTM_EVENT_JUMP, index + 1);
    return;
  }
  if (isWebAddress(e)) {
    openAddress(cx, e, 1);
    return;
  }
  if (cx->links.baseAddress != nullptr) {
    openAddress(cx, e, 0);
    return;
  }
  if (isMailAddress(e)) {
    if (cx->startPending != 0 || mailAvailable() == 0) return;
    // An entry of "mailto" alone has the empty address.
    const char* address = std::strlen(e) >= kMailPrefixLength ? e + kMailPrefixLength : "";
    cx->startPending = 1;
    sendMailTo(cx, address);
    cx->startPending = 0;
    return;
  }
  // A local file.  The stored entry keeps the shortened form.
  e[std::strcspn(e, "#")] = '\0';
  char path[kResolvedPathSize];
  resolveLocalFile(cx, e, path);
  if (path[0] != '\0') openLocalFile(cx->services->hostWindow, path);
}
