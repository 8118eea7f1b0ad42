/*
 * Forwards memory, notify and stream requests to the callbacks held in the context. A missing
 * stream or notify callback is answered here with a fixed value, while the services record is used
 * unchecked and must be set before the first allocation or free.
 */
#include "core/host.h"

#include "core/context.h"

void* hostAlloc(HtmContext* cx, uint32_t size) {
  HostServices* s = cx->services;
  return s->alloc(&s->allocContext, size);
}

void* hostAllocFlagged(HtmContext* cx, uint32_t size) {
  HostServices* s = cx->services;
  return s->allocFlagged(&s->allocContext, size, 1);
}

void* hostRealloc(HtmContext* cx, void* block, uint32_t size) {
  HostServices* s = cx->services;
  return s->realloc(&s->allocContext, block, size);
}

void hostFree(HtmContext* cx, void* block) {
  if (block == nullptr) return;
  HostServices* s = cx->services;
  s->free(&s->allocContext, block);
}

// Clearing the slot makes a second release do nothing, so freeChunks can pass over slots that
// handOutChunk has already emptied.
void hostRelease(HtmContext* cx, void** slot) {
  if (*slot != nullptr) {
    hostFree(cx, *slot);
    *slot = nullptr;
  }
}

int32_t notifyHost(HtmContext* cx, uint32_t event, uintptr_t value) {
  if (cx->notifyProc == nullptr) return 0;
  return cx->notifyProc(cx->hostHandle, event, value);
}

int32_t streamRead(HtmContext* cx, void* buffer, int32_t count) {
  if (cx->stream == nullptr || count <= 0) return 0;
  int32_t n = cx->stream->read(cx->stream, buffer, count);
  // A stream that reports more than it was asked for, or an error, delivers
  // nothing we can trust: treat it as the end of the input.
  if (n < 0 || n > count) return 0;
  return n;
}

int32_t streamSeek(HtmContext* cx, int32_t offset, int32_t origin) {
  if (cx->stream == nullptr) return -1;
  return cx->stream->seek(cx->stream, offset, origin);
}

// Without a stream the answer is -1, because 0 could be a real position.
int32_t streamTell(HtmContext* cx) {
  if (cx->stream == nullptr) return -1;
  return cx->stream->tell(cx->stream);
}
