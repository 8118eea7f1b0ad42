// Running documents step by step with questions about the summary record
// and the character set in between fills.
#pragma once

#include <gtest/gtest.h>
#include <htmreader/htmreader.h>

#include <string>
#include <string_view>
#include <vector>

#include "host/driver.h"
#include "host/host.h"
#include "host/listing.h"
#include "host/streams.h"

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
  htmhost::Host host;
  htmhost::MemoryStream stream(html);
  {
    htmhost::Session session(host, flags);
    session.init(stream.stream(), static_cast<int32_t>(html.size()));
    for (int call = 0; call < 100000; ++call) {
      if (call == askBefore && ask != Ask::kNothing) out.asked = true;
      if (call == askBefore && ask == Ask::kSummary) {
        SummaryRecord record{};
        session.summary(record);
        if (record.title != nullptr) out.title = record.title;
      }
      if (call == askBefore && ask == Ask::kCharset) out.charset = session.docCharset();
      if (session.done()) break;
      auto fill = session.fill(bufferSize);
      out.error += fill.error;
      out.results.push_back(fill.result);
      out.listing += htmhost::listing(fill.tokens);
    }
    session.free();
  }
  out.leakedBlocks = host.allocator().liveBlocks();
  return out;
}

}  // namespace propstest
