// htmread: drives the reader over one document with the reference host and
// prints what it produced.
//
// The output is written fill by fill as the reader makes it, and input that
// cannot seek is kept in a spool file rather than in memory, so htmread's
// memory does not grow with the document.
//
// Exit status: 0 done; 1 the input cannot be read or the output cannot be
// written; 2 bad usage; 3 the reader's output failed a host check (framing,
// reserve, memory, progress); 4 htmread itself failed (out of memory).

#include <htmreader/htmreader.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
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
constexpr int kExitInternal = 4;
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
    {"--text-only", HTM_OPT_TEXT_ONLY, "asks for no hotspots, images as their alternative text"},
    {"--structure", HTM_OPT_STRUCTURE, "lists and list paragraphs as STRUCT tokens"},
    {"--image-refs", HTM_OPT_IMAGE_REFS, "asks for images as their references only, no hotspots"},
    {"--keep-links", HTM_OPT_KEEP_LINKS, "with --image-refs: asks for hotspots after all"},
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
          "  --vary-buffer=SEED\n"
          "                  a new buffer size for every fill, from 0 to the --buffer size,\n"
          "                  drawn from SEED (the same seed gives the same sizes)\n"
          "  --format=NAME   output form:\n";
  for (const htmread::Format& format : htmread::formats()) {
    std::string name(format.name);
    name.resize(14, ' ');
    text << "                    " << name << format.description << "\n";
  }
  text << "  -h, --help      this text\n"
          "\n"
          "The reader handles text, breaks, headings, character attributes, fonts, colours,\n"
          "lists, paragraphs and alignment, inline styles, tables, anchors and hotspots,\n"
          "images, the body tag, area alternative texts, meta tags, the summary and\n"
          "character sets.\n"
          "\n"
          "exit status: 0 done, 1 input not readable or output not writable, 2 bad usage,\n"
          "3 the reader's output failed a check, 4 htmread failed (out of memory)\n";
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
    } else if (auto seed = value("--vary-buffer=")) {
      auto n = parseNumber(*seed, UINT64_MAX);
      if (!n) {
        error = "bad seed in " + std::string(arg);
        return false;
      }
      options.run.sizeSeed = *n;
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

// Runs the document of `options` to standard output; the exit status.
int run(const Options& options) {
  std::string error;
  auto stream = htmhost::InputStream::open(options.file, error);
  if (!stream) {
    std::cerr << "htmread: " << error << "\n";
    return kExitFile;
  }
  const std::string name = options.file == "-" ? "standard input" : options.file;

  htmhost::Host host;
  host.notifier().keepEvents(false);
  htmhost::RunOptions runOptions = options.run;
  // htmread goes on as long as the reader makes fills; the input alone
  // bounds the run.
  runOptions.maxCalls = INT64_MAX;
  std::unique_ptr<htmread::FormatWriter> writer = options.format->make(std::cout);
  std::string writeError;
  auto sink = [&](const htmhost::Session::Fill& fill, const htmhost::FaceNames& faces) {
    writer->fill(fill, faces);
    if (!std::cout) writeError = std::strerror(errno);
    return writeError.empty();
  };
  const htmhost::RunStatus status =
      htmhost::streamDocument(host, stream->stream(), runOptions, sink);
  if (writeError.empty()) writer->finish();
  if (stream->failed()) {
    std::cerr << "htmread: " << name << ": " << stream->failure() << "\n";
    return kExitFile;
  }
  if (writeError.empty() && options.summary &&
      !htmread::writeSummary(stream->stream(), runOptions, std::cout)) {
    std::cerr << "htmread: " << name << ": no summary (the stream cannot be read again)\n";
  }
  if (writeError.empty() && options.links.wanted() &&
      !htmread::writeLinks(stream->stream(), options.file, runOptions, options.links, std::cout)) {
    std::cerr << "htmread: " << name << ": no links (the stream cannot be read again)\n";
  }
  if (writeError.empty() && !std::cout.flush()) writeError = std::strerror(errno);
  if (!writeError.empty()) {
    std::cerr << "htmread: cannot write the output: " << writeError << "\n";
    return kExitFile;
  }
  if (stream->failed()) {
    std::cerr << "htmread: " << name << ": " << stream->failure() << "\n";
    return kExitFile;
  }
  if (!status.ok()) {
    std::cerr << "htmread: " << name << ": the reader's output failed a check: " << status.error
              << "\n";
    return kExitReader;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    std::ios::sync_with_stdio(false);
    Options options;
    std::string error;
    if (!parseArguments(argc, argv, options, error)) {
      std::cerr << "htmread: " << error << "\n" << usage();
      return kExitUsage;
    }
    if (options.help) {
      if (std::cout << usage() << std::flush) return 0;
      std::cerr << "htmread: cannot write the output: " << std::strerror(errno) << "\n";
      return kExitFile;
    }
    return run(options);
  } catch (const std::exception& e) {
    std::cerr << "htmread: " << e.what() << "\n";
    return kExitInternal;
  }
}
