// What the benchmarks share: a stream over bytes kept elsewhere, and one
// document read from allocation to release.
#pragma once

#include <htmreader/htmreader.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "host/host.h"

namespace htmbench {

// A stream over bytes that are kept elsewhere: nothing is copied.
struct ViewStream {
  HostStream api{};  // first, so a HostStream* converts to the record
  const char* data = nullptr;
  int32_t size = 0;
  int32_t position = 0;

  explicit ViewStream(const std::string& bytes)
      : data(bytes.data()), size(static_cast<int32_t>(bytes.size())) {
    api.read = &read;
    api.seek = &seek;
    api.tell = &tell;
  }
  static ViewStream* self(HostStream* s) { return reinterpret_cast<ViewStream*>(s); }
  static int32_t HTM_CALL read(HostStream* s, void* buffer, int32_t count) {
    ViewStream* v = self(s);
    const int32_t n = count < v->size - v->position ? count : v->size - v->position;
    if (n <= 0) return 0;
    std::memcpy(buffer, v->data + v->position, static_cast<size_t>(n));
    v->position += n;
    return n;
  }
  static int32_t HTM_CALL seek(HostStream* s, int32_t offset, int32_t origin) {
    ViewStream* v = self(s);
    const int64_t to = (origin == 0 ? 0 : int64_t{v->position}) + offset;
    if ((origin != 0 && origin != 1) || to < 0 || to > v->size) return -1;
    v->position = static_cast<int32_t>(to);
    return v->position;
  }
  static int32_t HTM_CALL tell(HostStream* s) { return self(s)->position; }
};

// Reads `doc` with `size`-byte fills; the bytes of output.  With
// askSummary, the summary record and the character set are asked for after
// the first fill, as a viewer's properties dialog would.  With peakBytes,
// the most the reader held from the host's allocator at once.
inline int64_t readDocument(const std::string& doc, std::vector<uint8_t>& buffer, int32_t size,
                            uint32_t flags, bool askSummary = false, size_t* peakBytes = nullptr) {
  htmhost::Host host;
  // A host that converts documents fills and holds back no blocks; the
  // reference host does so only to catch faults in tests.
  host.allocator().setChecking(false);
  ViewStream stream(doc);
  int32_t flag = 0;
  HtmContext* cx =
      htmAllocateContext(host.handle(), host.notifyCallback(), &flag, host.services(), flags);
  htmInitDoc(cx, nullptr, static_cast<int32_t>(doc.size()), &stream.api);
  int32_t percent = 0;
  int64_t out = 0;
  while (percent < 100) {
    int32_t length = 0;
    htmFillBuffer(cx, buffer.data(), &length, &percent, size);
    out += length;
    // The reference host keeps every event it is sent; a benchmark of the
    // reader must not pay for a record that grows with the document.
    host.notifier().clearEvents();
    if (askSummary) {
      SummaryRecord record;
      htmGetSummaryInfo(cx, &record, 0);
      askSummary = false;
    }
  }
  htmFreeContext(cx);
  if (peakBytes) *peakBytes = host.allocator().peakBytes();
  return out;
}

}  // namespace htmbench
