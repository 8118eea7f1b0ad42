#include "core/chunks.h"

#include <cstring>

#include "core/context.h"
#include "core/host.h"

namespace {

// Room kept after a saved chunk's bytes for the reserve of a later call.
constexpr uint32_t kChunkSlack = 1024;

uint32_t tokenLength(const uint8_t* p) {
  return p[1] | (p[2] << 8) | (p[3] << 16) | (static_cast<uint32_t>(p[4]) << 24);
}

// A text token's header: code, whole length, byte count.
void putHeader(uint8_t* p, uint8_t code, uint32_t length) {
  put8(p, code);
  put32(p, length);
  put32(p, length - 9);
}

// Copies the whole tokens at the front of data[0, left) that fit in `room`
// bytes to `out`; gives the bytes written and, in *taken, the bytes of the
// chunk used up.  When not even the first token fits, it is a text run (the
// reserve holds any other token): its first characters go out as a run of
// their own, and the rest of the run stays at the front of the chunk under a
// header of its own.
int32_t takeTokens(HtmContext* cx, uint8_t* data, int32_t left, int32_t room, uint8_t* out,
                   int32_t* taken) {
  int32_t n = 0;
  while (n + 5 <= left) {
    const uint32_t t = tokenLength(data + n);
    if (t < 5 || t > static_cast<uint32_t>(left - n) || t > static_cast<uint32_t>(room - n)) break;
    n += static_cast<int32_t>(t);
  }
  if (n > 0) {
    std::memcpy(out, data, static_cast<size_t>(n));
    *taken = n;
    return n;
  }
  const uint32_t first = left >= 5 ? tokenLength(data) : 0;
  if (data[0] != TK_TEXT || first < 9 || first > static_cast<uint32_t>(left)) {
    // Not a token the writers make: what is left cannot be handed out whole.
    *taken = left;
    return 0;
  }
  const uint32_t text = first - 9;
  uint32_t k = 0;
  while (k < text) {
    const uint32_t step = isLead(cx->fillClasses, data[9 + k]) && k + 1 < text ? 2 : 1;
    if (9 + k + step > static_cast<uint32_t>(room)) break;
    k += step;
  }
  uint8_t* p = out;
  putHeader(p, TK_TEXT, 9 + k);
  std::memcpy(out + 9, data + 9, k);
  uint8_t* rest = data + k;  // the rest of the run, with its header just before its bytes
  putHeader(rest, TK_TEXT, 9 + text - k);
  *taken = static_cast<int32_t>(k);
  return static_cast<int32_t>(9 + k);
}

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

void handOutChunk(HtmContext* cx, uint8_t* buffer, int32_t size, int32_t* length,
                  int32_t* percent) {
  ChunkQueue& q = cx->chunks;
  const int32_t i = q.chunkNext;
  const int32_t room = (size > 0 ? size : 0) + HTM_FILL_RESERVE;
  uint8_t* data = q.chunkData[i];
  const int32_t left = q.chunkLength[i] - q.chunkOffset;
  if (data == nullptr || left <= room) {
    *length = data != nullptr ? left : 0;
    if (data != nullptr) {
      std::memcpy(buffer, data + q.chunkOffset, static_cast<size_t>(left));
      hostRelease(cx, reinterpret_cast<void**>(&q.chunkData[i]));
    }
    q.chunkOffset = 0;
    --q.chunkCount;
    ++q.chunkNext;
    // The host stops at 100: a chunk that has others behind it never says so.
    *percent = (q.chunkCount > 0 && q.chunkPercent[i] > 99) ? 99 : q.chunkPercent[i];
    return;
  }
  int32_t taken = 0;
  *length = takeTokens(cx, data + q.chunkOffset, left, room, buffer, &taken);
  q.chunkOffset += taken;
  *percent = q.chunkPercent[i] > 99 ? 99 : q.chunkPercent[i];
}

void freeChunks(HtmContext* cx) {
  for (uint8_t*& block : cx->chunks.chunkData) hostRelease(cx, reinterpret_cast<void**>(&block));
}
