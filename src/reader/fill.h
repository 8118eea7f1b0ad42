// The fill cycle: one call of htmFillBuffer scans as much input as fits the
// host's buffer.  Output that outgrows the buffer in the middle of a step is
// cut into saved chunks that the next calls hand out before scanning on.
#pragma once

#include <cstdint>

struct HtmContext;

inline constexpr int32_t kChunkSlots = 5;

struct ChunkQueue {
  int32_t chunkCount;                 // saved chunks waiting to be handed out
  int32_t chunkNext;                  // index of the next one to hand out
  uint8_t* chunkData[kChunkSlots];    // blocks from the host's flagged allocator
  int32_t chunkPercent[kChunkSlots];  // percent done to report with each chunk
  int32_t chunkLength[kChunkSlots];   // bytes
};

// State of the call in progress; set afresh at the start of every fill.
struct FillCall {
  int32_t result;   // 0, or 6 after a handler ran out of memory
  int32_t twoByte;  // ISO-2022 two-byte text in progress
  int32_t endNow;   // a handler ended the call at once
};

// Saves the host buffer as a pending chunk when a run does not fit.  Writes
// as much of the run (runStart to readPtr) as fits first.  1 when saved.
int32_t saveChunk(HtmContext* cx);

// The percent figure for the current position; closes open tables at the end.
int32_t progressPercent(HtmContext* cx);

void freeChunks(HtmContext* cx);
