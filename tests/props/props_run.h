// Reading documents with questions about the summary record and the
// character set in between fills, through the tests' one runner.
#pragma once

#include <htmreader/htmreader.h>

#include <string>
#include <string_view>
#include <vector>

#include "host/listing.h"
#include "support/run.h"

namespace propstest {

// What the host asks between two fills.
enum class Ask { kNothing, kSummary, kCharset };

struct Read {
  std::string listing;  // every token of every fill
  std::vector<int32_t> results;
  uint32_t charset = 0;     // what getDocCharset answered, when asked
  std::string title;        // the record's title, when asked
  size_t leakedBlocks = 0;  // live blocks after the context was freed
  std::string error;        // host-side check failures
  bool asked = false;       // the question came before the document ended
};

// Reads the document with fills of `bufferSize` bytes, asking `ask` before
// fill number `askBefore` (0: before the first fill).
inline Read readDocument(std::string_view html, int32_t bufferSize, Ask ask, int askBefore,
                         uint32_t flags = 0) {
  Read out;
  htmtest::Steps steps;
  steps.flags = flags;
  steps.sizes = {bufferSize};
  steps.beforeFill = [&](htmhost::Session& session, int call) {
    if (call != askBefore || ask == Ask::kNothing) return;
    out.asked = true;
    if (ask == Ask::kSummary) {
      SummaryRecord record{};
      session.summary(record);
      if (record.title != nullptr) out.title = record.title;
    } else {
      out.charset = session.docCharset();
    }
  };
  const htmtest::Read read = htmtest::readDocument(html, steps);
  out.listing = htmhost::listing(read.run.tokens);
  out.results = read.run.results;
  out.leakedBlocks = read.leakedBlocks;
  out.error = read.error();
  return out;
}

}  // namespace propstest
