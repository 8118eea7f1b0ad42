#include "core/chunks.h"

#include <cstring>

#include "core/context.h"
#include "core/host.h"

namespace {

// Room kept after a saved chunk's bytes for the reserve of a later call.
constexpr uint32_t kChunkSlack = 1024;

}  // namespace

int32_t saveOutput(HtmContext* cx, int32_t percent) {
  ChunkQueue& q = cx->chunks;
  const int32_t length = static_cast<int32_t>(cx->out.outPtr - cx->out.outStart);
  q.chunkLength[q.chunkCount] = length;
  q.chunkPercent[q.chunkCount] = percent;
  uint8_t* block =
      static_cast<uint8_t*>(hostAllocFlagged(cx, static_cast<uint32_t>(length) + kChunkSlack));
  if (block == nullptr) return 0;
  std::memcpy(block, cx->out.outStart, static_cast<size_t>(length));
  q.chunkData[q.chunkCount] = block;
  ++q.chunkCount;
  return 1;
}

void handOutChunk(HtmContext* cx, uint8_t* buffer, int32_t* length, int32_t* percent) {
  ChunkQueue& q = cx->chunks;
  const int32_t i = q.chunkNext;
  *length = q.chunkLength[i];
  if (q.chunkData[i] != nullptr) {
    std::memcpy(buffer, q.chunkData[i], static_cast<size_t>(q.chunkLength[i]));
    hostRelease(cx, reinterpret_cast<void**>(&q.chunkData[i]));
  }
  --q.chunkCount;
  ++q.chunkNext;
  // The host stops at 100: a chunk that has others behind it never says so.
  *percent = (q.chunkCount > 0 && q.chunkPercent[i] > 99) ? 99 : q.chunkPercent[i];
}

void freeChunks(HtmContext* cx) {
  for (uint8_t*& block : cx->chunks.chunkData) hostRelease(cx, reinterpret_cast<void**>(&block));
}
