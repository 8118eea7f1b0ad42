// Inline style state.
#pragma once

#include <cstdint>

struct StyleState {
  int32_t savedEmitEnabled;  // emitEnabled saved by the last opening span
  int32_t styleAlign;        // alignment from text-align; -1 = none
  uint32_t lastShadeId;      // shading id the host gave for the last background-color
};
