// Table state shared with the rest of the reader.
#pragma once

#include <cstdint>

struct HtmContext;

struct TableState {
  int32_t tableDepth;         // -1 = no table open
  int32_t pendingColspan;     // extra columns covered by the current cell
  uint32_t borderIdCache[2];  // host border ids already registered
  int32_t tableWidth;         // pixels, for the next table
};

// At the end of the input every open table is closed with a TK_TABLE end
// token while there is room.
void closeOpenTables(HtmContext* cx);
