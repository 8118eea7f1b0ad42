// htmread --links and --hit N: the document's hotspots as the host sees them
// after reading it, and what the reader asks the host to do when one of
// them is activated.
#pragma once

#include <htmreader/htmreader.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

#include "host/driver.h"

namespace htmread {

struct LinksRequest {
  bool list = false;           // --links
  std::optional<int32_t> hit;  // --hit N
  bool wanted() const { return list || hit.has_value(); }
};

// The option lines for the usage text.
std::string linksUsage();

// Takes --links, --hit N or --hit=N at argv[i] (moving i past a separate
// number).  False when argv[i] is none of them; true with `error` set when
// the number is bad.
bool takeLinksOption(int argc, char** argv, int& i, LinksRequest& request, std::string& error);

// Reads the document on `stream` again from its start with a fresh host
// whose window gives `documentPath` as the document's path, then prints one
// line per hotspot ("hotspot N anchor=A url=\"...\"") and, for --hit, one
// line per request the activation made of the host.  False when the stream
// cannot be read again or the reader could not be started.  With `json`,
// one JSON object a line: {"hotspot": N, "anchor": A, "active": B, "url":
// U} per hotspot, then {"hit": N, "requests": [...]}.
bool writeLinks(HostStream* stream, const std::string& documentPath,
                const htmhost::RunOptions& options, const LinksRequest& request, std::ostream& out,
                bool json = false);

}  // namespace htmread
