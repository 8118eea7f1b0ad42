// A context of the reader started on an in-memory document, for tests that
// look at or drive internal routines.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/context.h"
#include "host/driver.h"
#include "host/host.h"
#include "host/streams.h"

namespace htmtest {

struct Started {
  explicit Started(std::string_view document, uint32_t flags = 0, int32_t totalSize = -1,
                   uint32_t scanCharset = 0)
      : stream(document), session(host, flags) {
    host.setScanCharset(scanCharset);
    initResult = session.init(stream.stream(),
                              totalSize < 0 ? static_cast<int32_t>(document.size()) : totalSize);
    cx = session.context();
  }

  htmhost::Host host;
  htmhost::MemoryStream stream;
  htmhost::Session session;
  HtmContext* cx = nullptr;
  int32_t initResult = 0;
};

// A started context with a host buffer of 4096 bytes (and the reserve after
// it) attached, as during a fill.
struct Attached {
  Attached() : doc("") {
    cx = doc.cx;
    cx->out.outPtr = cx->out.outStart = buffer.data();
    cx->out.outEnd = buffer.data() + 4096;
    cx->out.outLimit = cx->out.outEnd + HTM_FILL_RESERVE;
  }
  // The bytes written from outStart to outPtr.
  std::vector<uint8_t> bytes() const { return {cx->out.outStart, cx->out.outPtr}; }

  Started doc;
  HtmContext* cx;
  std::vector<uint8_t> buffer = std::vector<uint8_t>(4096 + HTM_FILL_RESERVE);
};

}  // namespace htmtest
