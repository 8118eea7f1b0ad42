// A context of the reader started on an in-memory document, for tests that
// look at or drive internal routines.
#pragma once

#include <memory>
#include <string>
#include <string_view>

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

}  // namespace htmtest
