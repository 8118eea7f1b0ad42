// libFuzzer target: any bytes as a document, with the first bytes choosing
// the option bits, the buffer size (one for every fill, or sizes up to it
// that change from fill to fill) and the character set.  A run that breaks
// framing, writes past the reserve or loses a block stops the fuzzer.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "host/driver.h"
#include "host/host.h"
#include "host/streams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  static const uint32_t kFlags[] = {0x00, 0x01, 0x02, 0x10, 0x11, 0x50, 0x12};
  static const int32_t kSizes[] = {1, 7, 64, 300, 4096};
  static const uint32_t kCharsets[] = {0, 1, 2, 3, 66};
  htmhost::Host host;
  host.setDefaultCharset(kCharsets[data[2] % 5]);
  host.setScanCharset(kCharsets[(data[2] / 5) % 5]);
  htmhost::MemoryStream stream(std::string(reinterpret_cast<const char*>(data + 3), size - 3));
  htmhost::RunOptions options;
  options.flags = kFlags[data[0] % 7];
  options.bufferSize = kSizes[data[1] % 5];
  if (data[1] & 0x40) options.sizeSeed = uint64_t{data[0]} << 16 | uint64_t{data[1]} << 8 | data[2];
  if (data[1] & 0x80) host.allocator().failAt(1 + data[1] % 7);
  const htmhost::RunResult run = htmhost::runDocument(host, stream.stream(), options);
  if (!run.framingOk || !run.reserveOk || !run.memoryOk) {
    std::fprintf(stderr, "check failed: %s\n", run.error.c_str());
    std::abort();
  }
  return 0;
}
