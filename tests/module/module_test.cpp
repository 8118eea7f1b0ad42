// The shared module as a host loads it: the entry-point table and a whole
// document read through the library, against its stored listing.
#include <gtest/gtest.h>

#include <string>

#include "host/driver.h"
#include "host/host.h"
#include "host/streams.h"
#include "support/names.h"
#include "support/run.h"

namespace {

TEST(Module, TableComesFromTheLibrary) {
  ReaderInterface table{};
  ASSERT_EQ(htmGetReaderInterface(&table), &table);
  EXPECT_EQ(table.fillBuffer, &htmFillBuffer);
  EXPECT_NE(table.getDocCharset, nullptr);
  EXPECT_EQ(table.slot4, nullptr);
}

TEST(Module, PlainDocumentGivesItsStoredListingAtEveryBufferSize) {
  const std::string doc = htmtest::fixture("../examples/plain.html");
  const std::string expected = htmtest::fixture("module/plain.listing");
  ASSERT_FALSE(doc.empty());
  // Runs are split only where the buffer runs out; the whole document fits
  // in the first fill at these sizes.
  for (int32_t size : {512, 4096, 65536}) {
    htmhost::Host host;
    htmhost::MemoryStream stream(doc);
    htmhost::RunOptions options;
    options.bufferSize = size;
    const auto run = htmhost::runDocument(host, stream.stream(), options);
    EXPECT_EQ(htmhost::listRun(run), expected) << "buffer " << size;
  }
}

// The tables example: a caption above and one below, header cells, a
// column span, a shaded row span, widths in percent and pixels, row
// alignment and a nested table.  The listing is the same at every buffer
// size that holds the longest run; smaller buffers only split runs, and
// the checks of framing and the reserve hold for them too.
TEST(Module, TablesExampleGivesItsStoredListing) {
  const std::string doc = htmtest::fixture("../examples/tables.html");
  const std::string expected = htmtest::fixture("module/tables.listing");
  ASSERT_FALSE(doc.empty());
  for (int32_t size : {64, 300, 4096, 65536}) {
    htmhost::Host host;
    htmhost::MemoryStream stream(doc);
    htmhost::RunOptions options;
    options.bufferSize = size;
    const auto run = htmhost::runDocument(host, stream.stream(), options);
    ASSERT_TRUE(run.ok()) << "buffer " << size << ": " << run.error;
    if (size >= 4096) {
      EXPECT_EQ(htmhost::listRun(run), expected) << "buffer " << size;
    }
  }
}

// The shipped sample touches most of what the reader handles: head and
// meta tags, comments and scripts, headings, paragraphs, character tags,
// entities, font tags, hidden spans, quotations, lists of both kinds,
// definition lists, preformatted text and a tag cut off at the end.
struct GoldenCase {
  const char* listing;
  uint32_t flags;
};

class SampleListing : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(SampleListing, MatchesItsStoredListing) {
  const std::string doc = htmtest::fixture("../examples/sample.html");
  ASSERT_FALSE(doc.empty());
  htmhost::Host host;
  htmhost::MemoryStream stream(doc);
  htmhost::RunOptions options;
  options.flags = GetParam().flags;
  const auto run = htmhost::runDocument(host, stream.stream(), options);
  EXPECT_EQ(htmhost::listRun(run), htmtest::fixture(GetParam().listing));
}

INSTANTIATE_TEST_SUITE_P(Modes, SampleListing,
                         ::testing::Values(GoldenCase{"module/sample.listing", 0},
                                           GoldenCase{"module/sample-structure.listing",
                                                      HTM_OPT_STRUCTURE}),
                         htmtest::CaseName());

}  // namespace
