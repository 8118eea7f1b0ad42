// Token framing: the fixed copy of short runs writes the same token as the
// copy of the run's own length, and nothing past the reserve.
#include "core/tokens.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "support/names.h"

namespace {

struct RunCopyCase {
  const char* name;
  uint32_t length;  // bytes of the run
  uint32_t room;    // bytes from the token's operands (after its nine header bytes) to outLimit
};

class RunCopy : public ::testing::TestWithParam<RunCopyCase> {};

constexpr uint8_t kUntouched = 0xEE;

// A buffer of canary bytes with outLimit `room` bytes after the operands of a
// token written at its start, and kRunCopy canary bytes after outLimit.
struct Output {
  explicit Output(uint32_t room) : bytes(9 + room + kRunCopy, kUntouched) {
    out.outPtr = out.outStart = bytes.data();
    out.outLimit = bytes.data() + 9 + room;
    out.outEnd = out.outLimit;
    out.lastCode = 0;
  }
  std::vector<uint8_t> bytes;
  OutputState out{};
};

TEST_P(RunCopy, WritesTheTokenOfThePlainCopyAndNothingPastTheReserve) {
  const RunCopyCase& c = GetParam();
  // The run is followed by readable bytes as in the window.
  std::vector<uint8_t> source(c.length + kRunCopy);
  for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>('a' + i % 26);

  Output plain(c.room);
  putTextHere(plain.out, source.data(), c.length);
  Output fixed(c.room);
  putRunHere(fixed.out, source.data(), c.length);

  const size_t written = static_cast<size_t>(plain.out.outPtr - plain.out.outStart);
  ASSERT_EQ(written, 9 + c.length);
  EXPECT_EQ(fixed.out.outPtr - fixed.out.outStart, plain.out.outPtr - plain.out.outStart);
  EXPECT_EQ(fixed.out.lastCode, TK_TEXT);
  EXPECT_EQ(std::vector<uint8_t>(fixed.bytes.begin(), fixed.bytes.begin() + written),
            std::vector<uint8_t>(plain.bytes.begin(), plain.bytes.begin() + written));
  // Bytes between the token's end and outLimit may be anything; past
  // outLimit nothing is written.
  for (size_t i = static_cast<size_t>(fixed.out.outLimit - fixed.out.outStart);
       i < fixed.bytes.size(); ++i)
    EXPECT_EQ(fixed.bytes[i], kUntouched) << "byte " << i << " past the reserve";
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, RunCopy,
    ::testing::Values(RunCopyCase{"empty run", 0, 2048}, RunCopyCase{"one byte", 1, 2048},
                      RunCopyCase{"one short of the copy", kRunCopy - 1, 2048},
                      RunCopyCase{"the copy's length", kRunCopy, 2048},
                      RunCopyCase{"one past the copy", kRunCopy + 1, 2048},
                      RunCopyCase{"long run", 3 * kRunCopy + 5, 2048},
                      RunCopyCase{"short run, room for the copy exactly", 10, kRunCopy},
                      RunCopyCase{"short run, room one short of the copy", 10, kRunCopy - 1},
                      RunCopyCase{"run filling the room", 40, 40}),
    htmtest::CaseName());

}  // namespace
