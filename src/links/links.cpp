/*
 * Sets a document's link state to empty and gives back the blocks it owns; freeing ends in the
 * reset, so no count or capacity outlives its table.
 */
#include "links/links.h"

#include "core/context.h"
#include "core/host.h"

// Overwrites the pointers without releasing them, so owned blocks must be freed first.
void resetLinks(HtmContext* cx) {
  LinkState& l = cx->links;
  l.anchorTable = nullptr;
  l.anchorCount = 0;
  l.anchorCapacity = 0;
  l.anchorNameIndex = nullptr;
  l.anchorNameSlots = 0;
  l.hotspotTable = nullptr;
  l.hotspotCount = 0;
  l.hotspotCapacity = 0;
  l.baseAddress = nullptr;
  l.baseRootEnd = 0;
  l.baseDirEnd = 0;
}

// Releases the base address, the anchor table and the hotspot table.
void freeLinks(HtmContext* cx) {
  LinkState& l = cx->links;
  hostRelease(cx, reinterpret_cast<void**>(&l.baseAddress));
  if (l.anchorTable != nullptr) {
    // Each record's blocks go before the array that holds their pointers.
    for (int32_t i = 0; i < l.anchorCount; ++i) {
      hostRelease(cx, reinterpret_cast<void**>(&l.anchorTable[i].waitingList));
      hostRelease(cx, reinterpret_cast<void**>(&l.anchorTable[i].name));
    }
    hostRelease(cx, reinterpret_cast<void**>(&l.anchorTable));
  }
  hostRelease(cx, reinterpret_cast<void**>(&l.anchorNameIndex));
  if (l.hotspotTable != nullptr) {
    // Runs to the capacity, so slots past hotspotCount must be null too.
    for (int32_t i = 0; i < l.hotspotCapacity; ++i)
      hostRelease(cx, reinterpret_cast<void**>(&l.hotspotTable[i]));
    hostRelease(cx, reinterpret_cast<void**>(&l.hotspotTable));
  }
  resetLinks(cx);
}
