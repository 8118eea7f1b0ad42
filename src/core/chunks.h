// Saved chunks: output that outgrew the host's buffer in the middle of a
// step waits here, in blocks from the host's flagged allocator, and the
// following calls hand it out before any further scanning.  Nothing is ever
// copied past the room of the call that hands a chunk out, whatever size the
// call that saved it had.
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
  int32_t chunkOffset;                // bytes of chunk chunkNext already handed out
};

// Saves outStart..outPtr in slot chunkCount with its percent figure.  1 when
// saved, 0 when the block could not be allocated.
int32_t saveOutput(HtmContext* cx, int32_t percent);
// Copies the next saved chunk into `buffer`, whose room is size +
// HTM_FILL_RESERVE bytes, releases its block and gives its length and percent
// figure.  A chunk saved under a larger size than this call's is handed out
// in parts cut at token boundaries (a text token that alone is too long is
// cut between characters); the rest stays queued, with its percent figure.
void handOutChunk(HtmContext* cx, uint8_t* buffer, int32_t size, int32_t* length, int32_t* percent);
void freeChunks(HtmContext* cx);
