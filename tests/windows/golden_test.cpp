// The golden cases of the Linux module tests, run against htmreader.dll: each
// example document gives its stored listing.
#include <gtest/gtest.h>
#include <htmreader/htmreader.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/driver.h"
#include "host/host.h"
#include "host/streams.h"
#include "support/names.h"
#include "support/run.h"

namespace {

// One document with one set of options; the same document may appear again with other flags and
// another listing.
struct GoldenCase {
  const char* document;
  const char* listing;
  uint32_t flags;
  std::vector<int32_t> bufferSizes;  // the listing holds at each
};

class DllGolden : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(DllGolden, DocumentGivesItsStoredListing) {
  const GoldenCase& c = GetParam();
  const std::string doc = htmtest::fixture(c.document);
  const std::string expected = htmtest::fixture(c.listing);
  // Stops the case when either text is empty, so that two empty texts cannot pass as a match.
  ASSERT_FALSE(doc.empty());
  ASSERT_FALSE(expected.empty());
  // Host, stream and options are made anew for each size, so no state carries over from one run to
  // the next.
  for (int32_t size : c.bufferSizes) {
    htmhost::Host host;
    htmhost::MemoryStream stream(doc);
    htmhost::RunOptions options;
    options.flags = c.flags;
    options.bufferSize = size;
    const auto run = htmhost::runDocument(host, stream.stream(), options);
    ASSERT_TRUE(run.ok()) << "buffer " << size << ": " << run.error;
    // The expected text is the same for each size: where one buffer ends and the next begins must
    // not show in the listing.
    EXPECT_EQ(htmhost::listRun(run), expected) << "buffer " << size;
  }
}

// The first case makes three runs against one listing. sample.html comes twice because
// HTM_OPT_STRUCTURE gives it a listing of its own.
INSTANTIATE_TEST_SUITE_P(
    Examples, DllGolden,
    ::testing::Values(
        GoldenCase{"../examples/plain.html", "module/plain.listing", 0, {512, 4096, 65536}},
        GoldenCase{"../examples/tables.html", "module/tables.listing", 0, {4096, 65536}},
        GoldenCase{"../examples/sample.html", "module/sample.listing", 0, {4096}},
        GoldenCase{"../examples/sample.html",
                   "module/sample-structure.listing",
                   HTM_OPT_STRUCTURE,
                   {4096}}),
    htmtest::CaseName());

}  // namespace
