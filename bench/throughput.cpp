// Bytes per second through htmFillBuffer with a counting host, for plain
// prose and for markup-heavy text, next to memchr over the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/streams.h"

namespace {

std::string prose(size_t bytes) {
  static const char* const words[] = {"the",   "reader", "scans",  "a",       "window", "of",
                                      "bytes", "and",    "writes", "tokens,", "runs",   "copied"};
  std::string s;
  for (size_t i = 0; s.size() < bytes; ++i) {
    s += words[(i * 7) % 12];
    s += (i % 13 == 12) ? "\n" : " ";
  }
  return s;
}

std::string markup(size_t bytes) {
  std::string s;
  for (size_t i = 0; s.size() < bytes; ++i)
    s += "<p>Some <b>bold</b> and <i>italic</i> text &amp; an <a href=\"#x\">anchor</a>.\n";
  return s;
}

// Many distinct anchor names, each with a link to it before and after.
std::string anchors(size_t bytes) {
  std::string s;
  for (size_t i = 0; s.size() < bytes; ++i) {
    const std::string n = std::to_string(i);
    s += "<a href=\"#s" + n + "\">to " + n + "</a> <a name=s" + n + ">here</a> <a href=\"#s" + n +
         "\">back</a>\n";
  }
  return s;
}

void readAll(benchmark::State& state, const std::string& doc, uint32_t flags = 0x11) {
  std::vector<uint8_t> buffer(65536 + HTM_FILL_RESERVE);
  for (auto _ : state) {
    htmhost::Host host;
    htmhost::MemoryStream stream(doc);
    int32_t flag = 0;
    HtmContext* cx =
        htmAllocateContext(host.handle(), host.notifyCallback(), &flag, host.services(), flags);
    htmInitDoc(cx, nullptr, static_cast<int32_t>(doc.size()), stream.stream());
    int32_t percent = 0;
    int64_t out = 0;
    while (percent < 100) {
      int32_t length = 0;
      htmFillBuffer(cx, buffer.data(), &length, &percent, 65536);
      out += length;
    }
    htmFreeContext(cx);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}

void memchrAll(benchmark::State& state, const std::string& doc) {
  for (auto _ : state) {
    size_t count = 0;
    const char* p = doc.data();
    const char* end = p + doc.size();
    while ((p = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p))))) {
      ++count;
      ++p;
    }
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}

const std::string kProse = prose(4 << 20);
const std::string kMarkup = markup(4 << 20);
const std::string kAnchors = anchors(4 << 20);

void BM_ReaderProse(benchmark::State& s) {
  readAll(s, kProse);
}
void BM_ReaderMarkup(benchmark::State& s) {
  readAll(s, kMarkup);
}
// Interactive use: every link a hotspot, every name looked up.
void BM_ReaderAnchors(benchmark::State& s) {
  readAll(s, kAnchors, 0);
}
void BM_MemchrProse(benchmark::State& s) {
  memchrAll(s, kProse);
}
void BM_MemchrMarkup(benchmark::State& s) {
  memchrAll(s, kMarkup);
}

BENCHMARK(BM_ReaderProse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaderMarkup)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaderAnchors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemchrProse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemchrMarkup)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
