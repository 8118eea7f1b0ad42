// Converting one document: the input opened, the default character set
// chosen, the reader run with the output form's writer on the output, then
// the summary and links reports when asked for.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "formats.h"
#include "host/driver.h"
#include "host/streams.h"
#include "links_report.h"

namespace htmread {

// Exit statuses.
constexpr int kExitFile = 1;      // the input cannot be read, or the output written
constexpr int kExitUsage = 2;     // bad usage
constexpr int kExitReader = 3;    // the reader's output failed a host check
constexpr int kExitInternal = 4;  // htmread itself failed (out of memory)

struct ConvertOptions {
  htmhost::RunOptions run;
  const Format* format = nullptr;
  std::optional<uint32_t> charset;  // --charset: the default, not detected
  bool linkAddresses = false;       // --link-urls
  bool summary = false;
  LinksRequest links;
};

// Sees the percent figure of each fill.
using ProgressSink = std::function<void(int32_t percent)>;

// Converts `input` ("-": standard input) to `out`.  Returns the exit status
// for it; when that is not 0, `message` holds one line naming the input.
int convertFile(const std::string& input, std::ostream& out, const ConvertOptions& options,
                std::string& message, const ProgressSink& progress = {});

// The same for an input already open: `name` stands for it in `message`,
// and `input` is the document's path as the links report gives it.
int convertStream(htmhost::InputStream& stream, const std::string& name, const std::string& input,
                  std::ostream& out, const ConvertOptions& options, std::string& message,
                  const ProgressSink& progress = {});

}  // namespace htmread
