// How much of the stream a whole run of a document reads: for tests that
// pin a look-ahead to linear work by counting, not by timing.
#pragma once

#include <cstdint>
#include <string>

#include "host/driver.h"
#include "host/host.h"
#include "host/streams.h"
#include "support/run.h"

namespace htmtest {

struct StreamUse {
  uint64_t reads = 0;
  uint64_t bytes = 0;
  std::string text;  // the joined text of the run
  bool ok = false;
};

inline StreamUse streamUse(const std::string& html, int32_t bufferSize = 4096) {
  htmhost::Host host;
  htmhost::MemoryStream stream(html);
  htmhost::RunOptions options;
  options.bufferSize = bufferSize;
  const htmhost::RunResult run = htmhost::runDocument(host, stream.stream(), options);
  StreamUse use;
  use.reads = stream.reads();
  use.bytes = stream.bytesDelivered();
  use.text = joinedText(run);
  use.ok = run.ok();
  return use;
}

inline std::string repeated(const std::string& piece, int32_t n) {
  std::string s;
  for (int32_t k = 0; k < n; ++k) s += piece;
  return s;
}

}  // namespace htmtest
