// Streams that misbehave: seeks that fail, input that ends before the size
// the host gave, reads that deliver fewer bytes than asked.  Whatever the
// stream does, the reader must reach 100 percent within a bounded number of
// calls, stay inside the buffer and give every block back.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/adversaries.h"
#include "support/run.h"

namespace {

struct Fault {
  const char* name;
  std::function<void(htmhost::MemoryStream&, size_t size)> apply;
};

const Fault kFaults[] = {
    {"seeks fail", [](htmhost::MemoryStream& s, size_t) { s.failSeeks(true); }},
    {"ends at a third",
     [](htmhost::MemoryStream& s, size_t size) { s.limitTo(static_cast<int32_t>(size / 3)); }},
    {"ends at once", [](htmhost::MemoryStream& s, size_t) { s.limitTo(0); }},
    {"ends early, seeks fail",
     [](htmhost::MemoryStream& s, size_t size) {
       s.limitTo(static_cast<int32_t>(size / 2));
       s.failSeeks(true);
     }},
    {"reads of 1 byte", [](htmhost::MemoryStream& s, size_t) { s.maxRead(1); }},
    {"reads of 700 bytes", [](htmhost::MemoryStream& s, size_t) { s.maxRead(700); }},
    {"short reads, seeks fail",
     [](htmhost::MemoryStream& s, size_t) {
       s.maxRead(100);
       s.failSeeks(true);
     }},
};

std::vector<std::pair<std::string, std::string>> documents() {
  std::vector<std::pair<std::string, std::string>> all;
  for (const char* name : {"head", "sample", "tables"})
    all.emplace_back(name, htmtest::fixture(std::string("../examples/") + name + ".html"));
  for (const htmtest::Adversary& a : htmtest::kAdversaries)
    all.emplace_back(a.name, htmtest::copies(a, 9000));
  return all;
}

htmtest::Read readWith(const std::string& doc, const Fault& fault, uint32_t flags,
                       std::vector<int32_t> sizes, bool askSummary) {
  htmtest::Steps steps;
  steps.flags = flags;
  steps.sizes = std::move(sizes);
  steps.maxCalls = static_cast<int64_t>(2 * doc.size() + 64);
  steps.prepareStream = [&](htmhost::MemoryStream& s) { fault.apply(s, doc.size()); };
  if (askSummary)
    steps.beforeFill = [](htmhost::Session& session, int call) {
      if (call != 1) return;
      SummaryRecord record;
      session.summary(record, 0);
      session.docCharset();
    };
  return htmtest::readDocument(doc, steps);
}

TEST(StreamFaults, EveryDocumentEndsCleanlyWhateverTheStreamDoes) {
  for (const auto& [name, doc] : documents()) {
    for (const Fault& fault : kFaults) {
      for (uint32_t flags : {0u, 0x11u}) {
        for (const std::vector<int32_t>& sizes :
             {std::vector<int32_t>{4096}, std::vector<int32_t>{1, 97, 13}}) {
          const std::string at = name + ", " + fault.name + ", flags " + std::to_string(flags) +
                                 ", first size " + std::to_string(sizes.front());
          const htmtest::Read read = readWith(doc, fault, flags, sizes, true);
          ASSERT_TRUE(read.ended) << at << ": " << read.error();
          EXPECT_TRUE(read.run.ok()) << at << ": " << read.error();
        }
      }
    }
  }
}

// Asking for the summary and the character set between fills changes nothing
// the fills give, also when the stream cannot seek back (the summary pass is
// then given up) or reads short.
TEST(StreamFaults, SummaryBetweenFillsLeavesTheOutputAloneOnAFaultyStream) {
  for (const auto& [name, doc] : documents()) {
    for (const Fault& fault : kFaults) {
      const htmtest::Read plain = readWith(doc, fault, 0, {97}, false);
      const htmtest::Read asked = readWith(doc, fault, 0, {97}, true);
      ASSERT_TRUE(plain.ended && asked.ended) << name << ", " << fault.name;
      EXPECT_TRUE(plain.listing() == asked.listing())
          << name << ", " << fault.name << ": "
          << htmtest::firstDifference(asked.listing(), plain.listing());
    }
  }
}

// Input that ends early reads as the document cut off there: the text is
// that of the shorter document, whatever size the host announced.
TEST(StreamFaults, InputEndingEarlyReadsAsTheShorterDocument) {
  for (const auto& [name, doc] : documents()) {
    const size_t cut = doc.size() / 3;
    const Fault fault{"ends at a third", [cut](htmhost::MemoryStream& s, size_t) {
                        s.limitTo(static_cast<int32_t>(cut));
                      }};
    const htmtest::Read limited = readWith(doc, fault, 0, {4096}, false);
    htmtest::Steps steps;
    steps.sizes = {4096};
    const htmtest::Read shorter = htmtest::readDocument(doc.substr(0, cut), steps);
    ASSERT_TRUE(limited.ended && shorter.ended) << name;
    EXPECT_TRUE(limited.body() == shorter.body())
        << name << ": " << htmtest::firstDifference(limited.body(), shorter.body());
  }
}

}  // namespace
