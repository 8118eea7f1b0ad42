// Throughput of the reader against its peers and against the limit.
//
// Every corpus class is read by: the reader (option bits 0x01, a 64 KiB and
// a 4 KiB host buffer), libxml2's HTML SAX parser (push mode, 4 KiB chunks,
// no callbacks), Gumbo (whole document), and memchr for '<' over the same
// bytes.  Compare the figures of one run only: this machine's speed drifts.
// The reader's rows also give its peak memory per document.
//
// Corpora:
//   built in               prose and markup generated here
//   HTM_BENCH_CORPUS=DIR   every file of DIR is one class (bench/make_corpus.py)
//   HTM_BENCH_REAL=FILE    a list of HTML paths, one per line: one class, "real"
#include <benchmark/benchmark.h>
#include <htmreader/htmreader.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/read.h"
#include "host/host.h"

#if HTM_BENCH_LIBXML2
#include <libxml/HTMLparser.h>
#endif
#if HTM_BENCH_GUMBO
#include <gumbo.h>
#endif

namespace {

struct Corpus {
  explicit Corpus(std::string n) : name(std::move(n)) {}
  std::string name;
  std::vector<std::string> documents;
  size_t bytes = 0;
};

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

// Many distinct anchor names, each with a link to it before and after: the
// hotspot and anchor tables at work, in interactive use.
std::string anchors(size_t bytes) {
  std::string s;
  for (size_t i = 0; s.size() < bytes; ++i) {
    const std::string n = std::to_string(i);
    s += "<a href=\"#s" + n + "\">to " + n + "</a> <a name=s" + n + ">here</a> <a href=\"#s" + n +
         "\">back</a>\n";
  }
  return s;
}

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

void add(Corpus& c, std::string doc) {
  c.bytes += doc.size();
  c.documents.push_back(std::move(doc));
}

std::vector<Corpus> corpora() {
  std::vector<Corpus> all;
  Corpus p("prose"), m("markup"), a("anchors");
  add(p, prose(4 << 20));
  add(m, markup(4 << 20));
  add(a, anchors(2 << 20));
  all.push_back(std::move(p));
  all.push_back(std::move(m));
  all.push_back(std::move(a));
  if (const char* dir = std::getenv("HTM_BENCH_CORPUS")) {
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
      if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
      Corpus c(f.stem().string());
      add(c, readFile(f));
      all.push_back(std::move(c));
    }
  }
  if (const char* list = std::getenv("HTM_BENCH_REAL")) {
    std::ifstream in(list);
    Corpus c("real");
    for (std::string line; std::getline(in, line);)
      if (!line.empty()) add(c, readFile(line));
    if (!c.documents.empty()) all.push_back(std::move(c));
  }
  return all;
}

// Besides the time: the most memory the reader held from the host's
// allocator at once while reading one document, the largest and the mean over
// the class's documents (counters peakMax and peakMean, in bytes), measured
// in one more pass outside the timing.
void reader(benchmark::State& state, const Corpus* c, int32_t size, uint32_t flags) {
  std::vector<uint8_t> buffer(static_cast<size_t>(size) + HTM_FILL_RESERVE);
  for (auto _ : state)
    for (const std::string& doc : c->documents)
      benchmark::DoNotOptimize(htmbench::readDocument(doc, buffer, size, flags));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c->bytes));
  size_t peakMax = 0;
  double peakSum = 0;
  for (const std::string& doc : c->documents) {
    size_t peak = 0;
    htmbench::readDocument(doc, buffer, size, flags, false, &peak);
    peakMax = std::max(peakMax, peak);
    peakSum += static_cast<double>(peak);
  }
  state.counters["peakMax"] = static_cast<double>(peakMax);
  state.counters["peakMean"] = peakSum / static_cast<double>(c->documents.size());
}

void memchrLimit(benchmark::State& state, const Corpus* c) {
  for (auto _ : state) {
    for (const std::string& doc : c->documents) {
      size_t count = 0;
      const char* p = doc.data();
      const char* end = p + doc.size();
      while ((p = static_cast<const char*>(std::memchr(p, '<', static_cast<size_t>(end - p))))) {
        ++count;
        ++p;
      }
      benchmark::DoNotOptimize(count);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c->bytes));
}

#if HTM_BENCH_LIBXML2
void libxml2Sax(benchmark::State& state, const Corpus* c) {
  htmlSAXHandler sax;
  std::memset(&sax, 0, sizeof sax);
  constexpr size_t kChunk = 4096;
  for (auto _ : state) {
    for (const std::string& doc : c->documents) {
      htmlParserCtxtPtr ctxt =
          htmlCreatePushParserCtxt(&sax, nullptr, nullptr, 0, nullptr, XML_CHAR_ENCODING_NONE);
      htmlCtxtUseOptions(ctxt, HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET);
      for (size_t at = 0; at < doc.size(); at += kChunk) {
        const size_t n = doc.size() - at < kChunk ? doc.size() - at : kChunk;
        htmlParseChunk(ctxt, doc.data() + at, static_cast<int>(n), 0);
      }
      htmlParseChunk(ctxt, nullptr, 0, 1);
      htmlFreeParserCtxt(ctxt);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c->bytes));
}
#endif

#if HTM_BENCH_GUMBO
void gumbo(benchmark::State& state, const Corpus* c) {
  for (auto _ : state) {
    for (const std::string& doc : c->documents) {
      GumboOutput* out = gumbo_parse_with_options(&kGumboDefaultOptions, doc.data(), doc.size());
      benchmark::DoNotOptimize(out);
      gumbo_destroy_output(&kGumboDefaultOptions, out);
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * c->bytes));
}
#endif

}  // namespace

int main(int argc, char** argv) {
  static const std::vector<Corpus> all = corpora();
  for (const Corpus& c : all) {
    const Corpus* p = &c;
    benchmark::RegisterBenchmark(("reader64k/" + c.name).c_str(), reader, p, 65536, 0x01u)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("reader4k/" + c.name).c_str(), reader, p, 4096, 0x01u)
        ->Unit(benchmark::kMillisecond);
    // Interactive use: hotspots, anchors and images are on.
    benchmark::RegisterBenchmark(("reader64k-interactive/" + c.name).c_str(), reader, p, 65536,
                                 0x00u)
        ->Unit(benchmark::kMillisecond);
#if HTM_BENCH_LIBXML2
    benchmark::RegisterBenchmark(("libxml2sax/" + c.name).c_str(), libxml2Sax, p)
        ->Unit(benchmark::kMillisecond);
#endif
#if HTM_BENCH_GUMBO
    benchmark::RegisterBenchmark(("gumbo/" + c.name).c_str(), gumbo, p)
        ->Unit(benchmark::kMillisecond);
#endif
    benchmark::RegisterBenchmark(("memchr/" + c.name).c_str(), memchrLimit, p)
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
