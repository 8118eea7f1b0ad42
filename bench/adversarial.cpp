// Time for n and 2n bytes of documents built against look-ahead: a construct
// whose end never comes (or comes only at the very end), repeated.  A reader
// that searched again from every start would take four times as long for
// twice the input; a linear one about twice.  Each class runs at 5 MB and
// 10 MB with a 64 KiB buffer; compare the two times of a class (the ratio
// column of bench/run_adversarial), and 10 MB should take well under 2 s.
#include <benchmark/benchmark.h>
#include <htmreader/htmreader.h>

#include <string>
#include <vector>

#include "bench/read.h"

namespace {

struct Adversary {
  const char* name;
  const char* prefix;  // once, before the copies
  const char* unit;    // repeated
  const char* suffix;  // once per copy, after all of them
  uint32_t flags;      // option bits
  bool askSummary;     // the summary is asked for after the first fill
};

const Adversary kAdversaries[] = {
    {"comment_never_closed", "", "<!--x--", "", 0x01, false},
    {"comment_with_spaces", "", "<!-- a ", "", 0x01, false},
    {"script_never_closed", "", "<script>x ", "", 0x01, false},
    {"caption_never_closed", "", "<caption>x ", "", 0x01, false},
    {"caption_in_open_table", "<table><tr><td>", "<caption>x ", "", 0x01, false},
    {"table_never_closed", "", "<table><tr><td>x ", "", 0x01, false},
    {"nested_tables", "", "<table><tr><td>x ", "</table>", 0x01, false},
    {"title_never_closed_summary", "", "<title>x ", "", 0x01, true},
    {"meta_open_quote_summary", "", "<meta name=author content=\"x ", "", 0x01, true},
    {"comment_in_head_summary", "<head>", "<!-- a ", "", 0x01, true},
    {"anchor_open_quote", "", "<a href=\"x ", "", 0x00, false},
    {"image_open_quote", "", "<img alt=\"x ", "", 0x00, false},
    {"tag_without_end", "", "<b x ", "", 0x01, false},
};

std::string build(const Adversary& a, size_t bytes) {
  std::string doc = a.prefix;
  const std::string unit = a.unit;
  const std::string suffix = a.suffix;
  size_t n = 0;
  for (; doc.size() + n * suffix.size() < bytes; ++n) doc += unit;
  for (size_t i = 0; i < n; ++i) doc += suffix;
  return doc;
}

void adversary(benchmark::State& state, const Adversary* a, size_t bytes) {
  const std::string doc = build(*a, bytes);
  std::vector<uint8_t> buffer(65536 + HTM_FILL_RESERVE);
  for (auto _ : state)
    benchmark::DoNotOptimize(htmbench::readDocument(doc, buffer, 65536, a->flags, a->askSummary));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.size()));
}

}  // namespace

int main(int argc, char** argv) {
  constexpr size_t kMegabyte = 1 << 20;
  for (const Adversary& a : kAdversaries) {
    for (size_t mb : {5, 10})
      benchmark::RegisterBenchmark(
          (std::string("adversarial/") + a.name + "/" + std::to_string(mb) + "MB").c_str(),
          adversary, &a, mb * kMegabyte)
          ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
