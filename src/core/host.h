// Calls into the host: its allocator, its stream and its notify callback.
// The reader takes memory from nowhere else.
#pragma once

#include <htmreader/htmreader.h>

#include <cstdint>

struct HtmContext;

void* hostAlloc(HtmContext* cx, uint32_t size);
void* hostAllocFlagged(HtmContext* cx, uint32_t size);
void* hostRealloc(HtmContext* cx, void* block, uint32_t size);
void hostFree(HtmContext* cx, void* block);
// Frees *slot when it is not null and clears it.
void hostRelease(HtmContext* cx, void** slot);

int32_t notifyHost(HtmContext* cx, uint32_t event, uintptr_t value);

int32_t streamRead(HtmContext* cx, void* buffer, int32_t count);
int32_t streamSeek(HtmContext* cx, int32_t offset, int32_t origin);
int32_t streamTell(HtmContext* cx);
