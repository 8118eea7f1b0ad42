// A pass over the whole document ahead of a form that must name, at its
// start, things the document only shows later: the RTF font table and
// colour table.  The pass keeps no output, only the faces the host
// registered and the colours seen (text colours, link colours, cell
// shadings), so its memory does not grow with the document.
#pragma once

#include <htmreader/htmreader.h>

#include <optional>

#include "formats.h"
#include "host/driver.h"

namespace htmread {

// Reads `stream` from its start to its end with a fresh host whose default
// character set is `defaultCharset`, and leaves the stream at its start.
// Nullopt when the stream cannot seek back.
std::optional<DocumentScan> scanDocument(HostStream* stream, const htmhost::RunOptions& options,
                                         uint32_t defaultCharset);

}  // namespace htmread
