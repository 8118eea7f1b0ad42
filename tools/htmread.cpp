// htmread: drives the reader over one document with the reference host and
// prints what it produced.
//
// Exit status: 0 done; 1 the file cannot be read; 2 bad usage; 3 the
// reader's output failed a host check (framing, reserve, memory, progress).

#include <htmreader/htmreader.h>

#include <cstdint>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "formats.h"
#include "host/driver.h"
#include "host/host.h"
#include "host/streams.h"
#include "links_report.h"
#include "summary_format.h"

namespace {

constexpr int kExitFile = 1;
constexpr int kExitUsage = 2;
constexpr int kExitReader = 3;
constexpr uint64_t kMaxBuffer = uint64_t{1} << 28;

struct Options {
  htmhost::RunOptions run;
  uint32_t namedFlags = 0;
  uint32_t rawFlags = 0;
  const htmread::Format* format = nullptr;
  std::string file;
  bool help = false;
  bool summary = false;         // then the summary record and the character set
  htmread::LinksRequest links;  // --links, --hit N
};

struct Flag {
  std::string_view option;
  uint32_t bit;
  std::string_view description;
};

const Flag kFlags[] = {
    {"--text-only", HTM_OPT_TEXT_ONLY, "no hotspots; images give their alternative text"},
    {"--structure", HTM_OPT_STRUCTURE, "lists and list paragraphs as STRUCT tokens"},
    {"--image-refs", HTM_OPT_IMAGE_REFS, "images as their references only; no hotspots"},
    {"--keep-links", HTM_OPT_KEEP_LINKS, "with --image-refs: hotspots after all"},
};

std::string usage() {
  std::ostringstream text;
  text << "usage: htmread [options] FILE\n"
          "Reads an HTML document and prints the reader's output.  FILE - is standard input.\n"
          "\n"
          "options:\n";
  for (const Flag& flag : kFlags) {
    std::string left(flag.option);
    left.resize(16, ' ');
    text << "  " << left << "option bit 0x" << std::hex << flag.bit << std::dec << ": "
         << flag.description << "\n";
  }
  text << "  --summary       then the summary record and the character set, name: value a line\n";
  text << htmread::linksUsage();
  text << "  --flags=N       raw option bits, decimal or 0x hex, added to those above\n"
          "  --buffer=N      host buffer size in bytes (default 4096, at least 1)\n"
          "  --format=NAME   output form:\n";
  for (const htmread::Format& format : htmread::formats()) {
    std::string name(format.name);
    name.resize(14, ' ');
    text << "                    " << name << format.description << "\n";
  }
  text << "  -h, --help      this text\n"
          "\n"
          "exit status: 0 done, 1 file not readable, 2 bad usage,\n"
          "3 the reader's output failed a check\n";
  return text.str();
}

// A number in decimal or, after 0x, in hex; nothing else around it.
std::optional<uint64_t> parseNumber(std::string_view text, uint64_t max) {
  unsigned base = 10;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    text.remove_prefix(2);
  }
  if (text.empty()) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    unsigned digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<unsigned>(c - '0');
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      digit = static_cast<unsigned>(c - 'a' + 10);
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      digit = static_cast<unsigned>(c - 'A' + 10);
    } else {
      return std::nullopt;
    }
    value = value * base + digit;
    if (value > max) return std::nullopt;
  }
  return value;
}

// Fills `options`; on bad usage returns false with the reason in `error`.
bool parseArguments(int argc, char** argv, Options& options, std::string& error) {
  bool filesOnly = false;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (filesOnly || arg == "-" || arg.empty() || arg[0] != '-') {
      if (!options.file.empty()) {
        error = "more than one FILE given";
        return false;
      }
      options.file = arg;
      if (options.file.empty()) {
        error = "empty FILE name";
        return false;
      }
      continue;
    }
    if (arg == "--") {
      filesOnly = true;
      continue;
    }
    if (arg == "--summary") {
      options.summary = true;
      continue;
    }
    if (htmread::takeLinksOption(argc, argv, i, options.links, error)) {
      if (!error.empty()) return false;
      continue;
    }
    if (arg == "-h" || arg == "--help") {
      options.help = true;
      continue;
    }
    bool matched = false;
    for (const Flag& flag : kFlags) {
      if (arg == flag.option) {
        options.namedFlags |= flag.bit;
        matched = true;
      }
    }
    if (matched) continue;
    auto value = [&arg](std::string_view prefix) -> std::optional<std::string_view> {
      if (arg.substr(0, prefix.size()) != prefix) return std::nullopt;
      return arg.substr(prefix.size());
    };
    if (auto flags = value("--flags=")) {
      auto n = parseNumber(*flags, UINT32_MAX);
      if (!n) {
        error = "bad number in " + std::string(arg);
        return false;
      }
      options.rawFlags = static_cast<uint32_t>(*n);
    } else if (auto size = value("--buffer=")) {
      auto n = parseNumber(*size, kMaxBuffer);
      if (!n || *n < 1) {
        error =
            "bad buffer size in " + std::string(arg) + " (1 to " + std::to_string(kMaxBuffer) + ")";
        return false;
      }
      options.run.bufferSize = static_cast<int32_t>(*n);
    } else if (auto name = value("--format=")) {
      options.format = htmread::findFormat(*name);
      if (options.format == nullptr) {
        error = "unknown format '" + std::string(*name) + "'";
        return false;
      }
    } else {
      error = "unknown option '" + std::string(arg) + "'";
      return false;
    }
  }
  if (!options.help && options.file.empty()) {
    error = "no FILE given";
    return false;
  }
  options.run.flags = options.namedFlags | options.rawFlags;
  if (options.format == nullptr) options.format = &htmread::formats().front();
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  std::string error;
  if (!parseArguments(argc, argv, options, error)) {
    std::cerr << "htmread: " << error << "\n" << usage();
    return kExitUsage;
  }
  if (options.help) {
    std::cout << usage();
    return 0;
  }

  auto stream = htmhost::FileStream::open(options.file, error);
  if (!stream) {
    std::cerr << "htmread: " << error << "\n";
    return kExitFile;
  }
  const std::string name = options.file == "-" ? "standard input" : options.file;

  htmhost::Host host;
  htmhost::RunResult run = htmhost::runDocument(host, stream->stream(), options.run);
  if (stream->failed()) {
    std::cerr << "htmread: " << name << ": read error\n";
    return kExitFile;
  }
  options.format->write(run, std::cout);
  if (options.summary && !htmread::writeSummary(stream->stream(), options.run, std::cout))
    std::cerr << "htmread: " << name << ": no summary (the stream cannot be read again)\n";
  if (options.links.wanted() &&
      !htmread::writeLinks(stream->stream(), options.file, options.run, options.links, std::cout))
    std::cerr << "htmread: " << name << ": no links (the stream cannot be read again)\n";
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "htmread: cannot write the output\n";
    return kExitFile;
  }
  if (!run.ok()) {
    std::cerr << "htmread: " << name << ": the reader's output failed a check: " << run.error
              << "\n";
    return kExitReader;
  }
  return 0;
}
