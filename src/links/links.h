// Link state of one document: hotspots, anchors, the base address, and the
// look of links in interactive use.
#pragma once

#include <cstdint>

struct HtmContext;

struct AnchorRecord {
  char* name;            // copy of the name without '#'; owned
  int32_t* waitingList;  // hotspot numbers waiting for the name; owned, or null
  int32_t linkRef;       // by state: the waiting hotspot, the list length, or -1
  int32_t anchorIndex;   // -1 while only referred to; own index once defined
};

struct LinkState {
  AnchorRecord* anchorTable;  // null before the first anchor name
  int32_t anchorCount;
  int32_t anchorCapacity;    // multiple of 10
  int32_t* anchorNameIndex;  // open-addressed hash of the names: record index + 1, 0 = free;
                             // owned, or null (names are then searched one by one)
  int32_t anchorNameSlots;   // slots in anchorNameIndex, a power of two
  int32_t tagRecords[4];     // records an a tag being read has entered its hotspot in
  int32_t tagRecordCount;    // how many; more than 4: every record may hold it
  char** hotspotTable;       // entry per hotspot number; owned blocks or null
  int32_t hotspotCount;
  int32_t hotspotCapacity;  // multiple of 10
  char* baseAddress;        // owned, or null
  int32_t baseRootEnd;      // position of the third slash
  int32_t baseDirEnd;       // position of the last slash
  uint32_t linkColour;      // 0x00BBGGRR; set in interactive use
  uint32_t cursorHandle;    // the hand cursor, in interactive use
  int32_t imageTokensOn;    // images give image tokens
  int32_t imageAltOn;       // images give their alternative text
};

void resetLinks(HtmContext* cx);
void freeLinks(HtmContext* cx);
