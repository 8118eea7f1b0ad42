// streamDocument: each fill handed on as it is made, none kept, and a sink
// that can end the run.

#include <gtest/gtest.h>
#include <htmreader/htmreader.h>

#include <string>
#include <vector>

#include "fake_reader.h"
#include "host/driver.h"
#include "host/listing.h"
#include "host/streams.h"
#include "token_bytes.h"

namespace {

using hosttest::frame;
using htmhost::Host;
using htmhost::MemoryStream;
using htmhost::RunOptions;
using htmhost::RunStatus;
using htmhost::Session;

// The fake reader's script is one object shared by the whole process, so it is put back to its
// defaults on both sides of a test: counters and scripted fills would otherwise carry into the
// next one.
class DriverStream : public testing::Test {
 protected:
  void SetUp() override { fake::reset(); }
  void TearDown() override { fake::reset(); }

  Host host;
  MemoryStream stream{"0123456789"};
};

// With the default echo, ten bytes at four a fill take four calls. The stream stands at 4, 8 and
// 10 after the reads, which gives 40, 80 and a capped 99; only the empty fourth read reports 100.
TEST_F(DriverStream, HandsOnEveryFillInOrderAsRunDocumentCollectsThem) {
  std::string streamed;
  std::vector<int32_t> percents;
  auto sink = [&](const Session::Fill& fill, const htmhost::FaceNames& faces) {
    streamed += htmhost::listing(fill.tokens, &faces);
    percents.push_back(fill.percent);
    return true;
  };
  RunStatus status = htmhost::streamDocument(host, stream.stream(), {.bufferSize = 4}, sink);
  ASSERT_TRUE(status.ok()) << status.error;
  EXPECT_EQ(status.calls, 4u);
  EXPECT_FALSE(status.stopped);
  EXPECT_EQ(percents, (std::vector<int32_t>{40, 80, 99, 100}));

  // The first run left the stream at its end and the fake's counters advanced, so the comparison
  // run starts from a reset script, a new host and a new stream with the same bytes.
  fake::reset();
  Host again;
  MemoryStream same("0123456789");
  EXPECT_EQ(streamed,
            htmhost::listRun(htmhost::runDocument(again, same.stream(), {.bufferSize = 4})));
}

TEST_F(DriverStream, ASinkThatSaysStopEndsTheRunAndTheContextIsFreed) {
  fake::script().fills = {{.bytes = frame(TK_BREAK), .percent = 30},
                          {.bytes = frame(TK_BREAK), .percent = 60},
                          {.bytes = frame(TK_BREAK), .percent = 100}};
  size_t seen = 0;
  // True for the first fill and false for the second, so the scripted 100 percent fill is never
  // asked for.
  auto sink = [&seen](const Session::Fill&, const htmhost::FaceNames&) { return ++seen < 2; };
  RunStatus status = htmhost::streamDocument(host, stream.stream(), {}, sink);
  EXPECT_EQ(seen, 2u);
  EXPECT_EQ(status.calls, 2u);
  EXPECT_TRUE(status.stopped);
  EXPECT_TRUE(status.ok()) << "stopping is the host's choice, not a failed check";
  EXPECT_EQ(fake::script().freeCalls, 1);
  EXPECT_TRUE(status.memoryOk) << status.error;
}

// The sink's false arrives with the fill that reports 100 percent. Nothing was left to cut short,
// so the run counts as complete.
TEST_F(DriverStream, StoppingOnTheLastFillIsNotAStop) {
  fake::script().fills = {{.bytes = frame(TK_BREAK), .percent = 100}};
  auto sink = [](const Session::Fill&, const htmhost::FaceNames&) { return false; };
  RunStatus status = htmhost::streamDocument(host, stream.stream(), {}, sink);
  EXPECT_EQ(status.calls, 1u);
  EXPECT_FALSE(status.stopped);
}

TEST_F(DriverStream, ChecksFailedInAFillReachTheStatusAndTheSinkStillGetsTheFill) {
  fake::script().fills = {
      {.bytes = frame(TK_BREAK), .percent = 50, .strayWriteAt = 16 + HTM_FILL_RESERVE},
      {.bytes = frame(TK_RULE), .percent = 100}};
  std::string streamed;
  // The stray byte lands beyond the token bytes, so BREAK still decodes. The sink keeps returning
  // true, and the RULE in the listing shows that a failed check alone does not end the run.
  auto sink = [&streamed](const Session::Fill& fill, const htmhost::FaceNames&) {
    streamed += htmhost::listing(fill.tokens);
    return true;
  };
  RunStatus status = htmhost::streamDocument(host, stream.stream(), {.bufferSize = 16}, sink);
  EXPECT_FALSE(status.reserveOk);
  EXPECT_NE(status.error.find("fill 1: wrote past size + reserve"), std::string::npos)
      << status.error;
  EXPECT_EQ(streamed, "BREAK\nRULE\n");
}

}  // namespace
