// Runs whose fills differ in size: every call gets the size its schedule
// says, and every call is held to its own bound, size + HTM_FILL_RESERVE,
// however large an earlier call was.

#include <gtest/gtest.h>
#include <htmreader/htmreader.h>

#include <ostream>
#include <string>
#include <vector>

#include "fake_reader.h"
#include "host/buffer_sizes.h"
#include "host/driver.h"
#include "host/listing.h"
#include "host/streams.h"
#include "token_bytes.h"

namespace {

using hosttest::frame;
using hosttest::Ops;
using htmhost::Host;
using htmhost::MemoryStream;
using htmhost::runDocument;
using htmhost::RunOptions;
using htmhost::RunResult;

class DriverSizes : public testing::Test {
 protected:
  void SetUp() override { fake::reset(); }
  void TearDown() override { fake::reset(); }

  RunResult run(const RunOptions& options) { return runDocument(host, stream.stream(), options); }

  Host host;
  MemoryStream stream{"0123456789abcdefghij"};
};

std::string joinedText(const RunResult& r) {
  std::string text;
  for (const htmhost::Token& t : r.tokens)
    if (t.code == TK_TEXT) text += t.bytes(4, t.operands.size() - 4);
  return text;
}

TEST_F(DriverSizes, CyclesThroughTheListedSizes) {
  // The stand-in echoes at most max(size, 1) bytes a fill.
  RunResult r = run({.bufferSizes = {5, 1, 0}});
  ASSERT_TRUE(r.ok()) << r.error;
  // 5 + 1 + 1 bytes a round: the twentieth byte comes with the eighth fill.
  const std::vector<int32_t> expected{5, 1, 0, 5, 1, 0, 5, 1, 0};
  EXPECT_EQ(fake::script().sizesSeen, expected);
  EXPECT_EQ(r.sizes, expected);
  EXPECT_EQ(joinedText(r), "0123456789abcdefghij");
}

TEST_F(DriverSizes, DrawsSizesFromTheSeedUpToTheBufferSize) {
  RunResult r = run({.bufferSize = 6, .sizeSeed = 99});
  ASSERT_TRUE(r.ok()) << r.error;
  htmhost::BufferSizes same = htmhost::BufferSizes::random(99, 6);
  std::vector<int32_t> expected;
  for (size_t i = 0; i < fake::script().sizesSeen.size(); ++i) expected.push_back(same.next());
  EXPECT_EQ(fake::script().sizesSeen, expected);
  for (int32_t size : r.sizes) EXPECT_TRUE(size >= 0 && size <= 6) << size;
  EXPECT_EQ(joinedText(r), "0123456789abcdefghij");
}

TEST_F(DriverSizes, ListedSizesComeBeforeTheSeed) {
  run({.bufferSize = 6, .bufferSizes = {3}, .sizeSeed = 99});
  for (int32_t size : fake::script().sizesSeen) EXPECT_EQ(size, 3);
}

// One fill of each schedule writes a stray byte; the bound is that fill's.
struct GuardCase {
  const char* name;
  std::vector<int32_t> sizes;
  size_t strayFill;  // 0-based
  long strayAt;      // offset from the buffer's start
  bool caught;
};

void PrintTo(const GuardCase& c, std::ostream* os) {
  *os << c.name;
}

class DriverGuard : public DriverSizes, public testing::WithParamInterface<GuardCase> {};

TEST_P(DriverGuard, HoldsEachFillToItsOwnBound) {
  const GuardCase& c = GetParam();
  std::vector<fake::FillStep> steps(c.sizes.size());
  for (size_t i = 0; i < steps.size(); ++i) {
    steps[i].bytes = frame(TK_BREAK);
    steps[i].percent = i + 1 == steps.size() ? 100 : 50;
  }
  steps[c.strayFill].strayWriteAt = c.strayAt;
  fake::script().fills = steps;
  RunResult r = run({.bufferSizes = c.sizes});
  EXPECT_EQ(r.reserveOk, !c.caught) << r.error;
  EXPECT_TRUE(r.framingOk) << r.error;
  if (c.caught) {
    const size_t size = static_cast<size_t>(c.sizes[c.strayFill]);
    const std::string expected = "fill " + std::to_string(c.strayFill + 1) +
                                 ": wrote past size + reserve (" + std::to_string(size) + " + " +
                                 std::to_string(HTM_FILL_RESERVE) + " bytes)";
    EXPECT_NE(r.error.find(expected), std::string::npos) << r.error;
  }
}

constexpr long kReserve = HTM_FILL_RESERVE;

INSTANTIATE_TEST_SUITE_P(
    Schedules, DriverGuard,
    testing::Values(
        // A write that the first, larger call would have allowed.
        GuardCase{"LargeThenSmallPastTheSmallBound", {4096, 16}, 1, 16 + kReserve, true},
        GuardCase{"LargeThenSmallAtTheSmallBound", {4096, 16}, 1, 16 + kReserve - 1, false},
        GuardCase{"LargeThenTinyAtTheLargeBound", {4096, 1}, 1, 4096 + kReserve - 1, true},
        GuardCase{"LargeThenZero", {4096, 0}, 1, kReserve, true},
        GuardCase{"ZeroAtItsBound", {4096, 0}, 1, kReserve - 1, false},
        // The buffer grows for a larger call and still bounds the next small one.
        GuardCase{"SmallLargeSmall", {16, 4096, 16}, 2, 4096 + kReserve - 1, true},
        GuardCase{"SmallThenLargeAtTheLargeBound", {16, 4096}, 1, 4096 + kReserve - 1, false},
        GuardCase{"SmallThenLargePastIt", {16, 4096}, 1, 4096 + kReserve, true}),
    [](const testing::TestParamInfo<GuardCase>& p) { return std::string(p.param.name); });

TEST_F(DriverSizes, ALengthForAnEarlierLargerCallIsTooLongForASmallOne) {
  fake::script().fills = {{.bytes = frame(TK_BREAK), .percent = 50},
                          {.bytes = {}, .percent = 100, .reportLength = 4096}};
  RunResult r = run({.bufferSizes = {4096, 1}});
  EXPECT_FALSE(r.reserveOk);
  EXPECT_NE(r.error.find("fill 2: length 4096 exceeds size + reserve (1 + " +
                         std::to_string(HTM_FILL_RESERVE) + " bytes)"),
            std::string::npos)
      << r.error;
}

TEST_F(DriverSizes, EachFillOfASessionReportsItsSizeAndItsRoomIsFreshlyArmed) {
  // The first fill writes a whole token; the second, smaller one writes
  // nothing, and must not see the first one's bytes as its output.
  fake::script().fills = {{.bytes = frame(TK_TEXT, Ops().u32(3).text("abc")), .percent = 50},
                          {.bytes = {}, .percent = 50, .reportLength = 12}};
  htmhost::Session session(host, 0);
  ASSERT_TRUE(session.ok()) << session.error();
  session.init(stream.stream(), 20);
  htmhost::Session::Fill first = session.fill(64);
  EXPECT_EQ(first.size, 64);
  ASSERT_EQ(first.tokens.size(), 1u);
  htmhost::Session::Fill second = session.fill(8);
  EXPECT_EQ(second.size, 8);
  EXPECT_FALSE(second.framingOk) << "unwritten bytes do not decode as the old token";
  EXPECT_TRUE(second.tokens.empty());
}

}  // namespace
