// The fill cycle: one call of htmFillBuffer scans as much input as fits the
// host's buffer.  Output that outgrows the buffer in the middle of a step is
// cut into saved chunks that the next calls hand out before scanning on.
#pragma once

#include <cstdint>

struct HtmContext;

// The percent figure for the current position; closes open tables at the end.
int32_t progressPercent(HtmContext* cx);
