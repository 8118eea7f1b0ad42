// The pending text run and the host's buffer: writing as much of the run as
// fits in whole characters, saving a full buffer as a chunk, and the
// progress of the input.  The window's refills and the handlers that spill
// output call these.
#pragma once

#include <cstdint>

struct HtmContext;

// Writes as much of the pending run (runStart to readPtr) as fits in `room`,
// in whole characters, and keeps the rest pending.
void writeRunPart(HtmContext* cx, int32_t room);

// Saves the host buffer as a pending chunk when a run does not fit.  Writes
// as much of the run as fits first.  1 when saved, or when the buffer still
// holds nothing (then nothing is saved); 0 when no buffer is
// attached, when only the slot kept for the call's tail is free, or when the
// block could not be allocated (the buffer then stays as it is).
int32_t saveChunk(HtmContext* cx);

// The input is used up once the read position is at the end of the last
// block and no part of the last run is still waiting for room.
bool inputUsedUp(const HtmContext* cx);

// The percent figure for the current position: 100 once the input is used
// up, else the share of the input size read so far, at most 99.
int32_t inputPercent(const HtmContext* cx);
