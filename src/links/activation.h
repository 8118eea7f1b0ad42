// What activating a hotspot does: jump to an anchor, have the host open a
// web address or a local file, or open a new mail message.
#pragma once

#include <cstdint>

struct HtmContext;

void hotspotHit(HtmContext* cx, int32_t hotspot);

// Gives the host the address: text itself when absolute is 1, otherwise text
// joined to the base address.
void openAddress(HtmContext* cx, const char* text, int32_t absolute);

// Opens a new mail message to address, with the address as its subject.
void sendMailTo(HtmContext* cx, const char* address);
