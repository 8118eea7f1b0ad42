// libFuzzer target: any bytes as a document, with the host set up from the
// first bytes (fuzz/drive.h): option bits, buffer sizes from 1 byte up, the
// lead-byte sets, the image answer, failing seeks, short reads, a stream
// that ends early, and a failing allocation.  Every fill writes into a
// buffer that ends at a guard page.  A fill that breaks framing, writes past
// size + reserve, or a document that does not end within a bound of calls
// or loses a block stops the fuzzer.
#include <cstdint>
#include <cstdlib>

#include "fuzz/drive.h"
#include "host/driver.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("PATH", "", 1);  // no mail program is started for a mail link
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < htmfuzz::kHeaderBytes) return 0;
  static const htmfuzz::GuardedBuffer buffer(65536 + HTM_FILL_RESERVE);
  htmhost::Host host;
  htmfuzz::Setup setup = htmfuzz::readSetup(data, size, host);
  {
    htmhost::Session session(host, setup.flags);
    if (session.ok()) {
      session.init(setup.stream->stream(), setup.totalSize);
      // Every call writes bytes or ends, so a document needs at most about
      // a call per byte of input; far more means the reader is stuck.
      const int64_t bound = 4 * int64_t{setup.totalSize} + 1000;
      int32_t percent = 0;
      int64_t calls = 0;
      while (percent < 100) {
        if (++calls > bound) htmfuzz::fail("no end after " + std::to_string(bound) + " fills");
        htmfuzz::checkedFill(session.table(), session.context(), buffer, setup.nextSize(), percent);
      }
    }
  }
  htmfuzz::checkMemory(host);
  return 0;
}
