// htmread --summary: the document's summary record and character set, as
// the host sees them after reading the whole document.
#pragma once

#include <htmreader/htmreader.h>

#include <ostream>

#include "host/driver.h"

namespace htmread {

// Reads the document on `stream` again from its start with a fresh host and
// the buffer sizes of `options`: asks for the summary before the first fill
// (the pass over the head), reads to the end keeping none of the output, and
// prints one "name: value" line per field that is set, one "custom NAME:
// VALUE" line per custom property, and "charset: N".  False when the reader
// could not be started on the stream.  With `json`, prints one JSON object
// instead: the same fields, "custom" as an object, and "charset".
bool writeSummary(HostStream* stream, const htmhost::RunOptions& options, std::ostream& out,
                  bool json = false);

}  // namespace htmread
