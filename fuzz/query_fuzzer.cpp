// libFuzzer target: the document of fill_fuzzer (fuzz/drive.h), with the
// host's questions mixed in.  The summary record and the character set are
// asked for between fills (byte 5 says at which calls), and after the last
// fill every hotspot's URL is asked for with capacities taken from the input
// and every hotspot is activated.  Besides the checks of the fills, a URL
// answer must end within its capacity and write nothing past it.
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
  static const int32_t kCapacities[] = {1, 2, 9, 64, 300, 4200};
  htmhost::Host host;
  htmfuzz::Setup setup = htmfuzz::readSetup(data, size, host);
  {
    htmhost::Session session(host, setup.flags);
    if (session.ok()) {
      session.init(setup.stream->stream(), setup.totalSize);
      // Ask at call `first` and then every `step` calls.
      const int64_t first = setup.queries & 7;
      const int64_t step = 1 + ((setup.queries >> 3) & 7);
      const int64_t bound = 4 * int64_t{setup.totalSize} + 1000;
      int32_t percent = 0;
      for (int64_t call = 0; percent < 100; ++call) {
        if (call > bound) htmfuzz::fail("no end after " + std::to_string(bound) + " fills");
        if (call >= first && (call - first) % step == 0) {
          SummaryRecord record;
          session.summary(record, 0);
          session.docCharset();
        }
        htmfuzz::checkedFill(session.table(), session.context(), buffer, setup.nextSize(), percent);
      }
      SummaryRecord record;
      session.summary(record, 0);
      for (int32_t h = -1; h < 40; ++h) {
        const int32_t capacity =
            kCapacities[((setup.queries >> 6) + static_cast<uint32_t>(h + 1)) % 6];
        const htmhost::Session::UrlAnswer url = session.url(h, capacity);
        if (url.overran) htmfuzz::fail("URL of hotspot " + std::to_string(h) + " overran");
        if (!url.terminated)
          htmfuzz::fail("URL of hotspot " + std::to_string(h) + " not terminated");
        session.hotspotHit(h);
      }
    }
  }
  htmfuzz::checkMemory(host);
  return 0;
}
