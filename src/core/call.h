// The state of the htmFillBuffer call in progress, set afresh at the start
// of every fill and read by the handlers that end it early.
#pragma once

#include <cstdint>

struct FillCall {
  int32_t result;   // 0, or 6 after a handler ran out of memory
  int32_t twoByte;  // ISO-2022 two-byte text in progress
  int32_t endNow;   // a handler ended the call at once
};
