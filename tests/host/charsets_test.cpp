// Lead-byte ranges of the double-byte character sets.

#include "host/charsets.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

using htmhost::isLeadByte;

struct Range {
  uint8_t low, high;
};

struct CharsetCase {
  const char* name;
  uint32_t charset;
  std::vector<Range> ranges;
};

// The case's name where the test name shows its parameter.
void PrintTo(const CharsetCase& c, std::ostream* os) {
  *os << c.name;
}

bool inRanges(const std::vector<Range>& ranges, int byte) {
  for (const Range& r : ranges) {
    if (byte >= r.low && byte <= r.high) return true;
  }
  return false;
}

class LeadBytes : public testing::TestWithParam<CharsetCase> {};

// Every byte is checked, so each boundary (the first and last lead byte of a
// range, and the bytes just outside) is covered.
TEST_P(LeadBytes, AreExactlyTheRangesOfTheSet) {
  const CharsetCase& c = GetParam();
  for (int byte = 0; byte < 256; ++byte) {
    EXPECT_EQ(isLeadByte(c.charset, static_cast<uint8_t>(byte)), inRanges(c.ranges, byte))
        << "byte 0x" << std::hex << byte;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sets, LeadBytes,
    testing::Values(CharsetCase{"ShiftJis", 1, {{0x81, 0x9F}, {0xE0, 0xFC}}},
                    CharsetCase{"Gb2312", 2, {{0x81, 0xFE}}},
                    CharsetCase{"Big5", 3, {{0x81, 0xFE}}},
                    CharsetCase{"Ksc5601", 4, {{0x81, 0xFE}}},
                    CharsetCase{"EucJp", 66, {{0x8E, 0x8F}, {0xA1, 0xFE}}},
                    CharsetCase{"Gb18030", 94, {{0x81, 0xFE}}},
                    // Single-byte sets, and ids next to the double-byte ones.
                    CharsetCase{"None", 0, {}}, CharsetCase{"Western", 7, {}},
                    CharsetCase{"Five", 5, {}}, CharsetCase{"SixtyFive", 65, {}},
                    CharsetCase{"SixtySeven", 67, {}}, CharsetCase{"NinetyThree", 93, {}},
                    CharsetCase{"NinetyFive", 95, {}}, CharsetCase{"HighBitId", 0x80000001u, {}},
                    CharsetCase{"AllOnes", 0xFFFFFFFFu, {}}),
    [](const testing::TestParamInfo<CharsetCase>& p) { return std::string(p.param.name); });

TEST(LeadByteCallback, TakesTheByteBeforeTheCharset) {
  // (services, byte, charset): a swapped pair would give 0 here and 1 below.
  EXPECT_EQ(htmhost::leadByteCallback(nullptr, 0x81, 1), 1);
  EXPECT_EQ(htmhost::leadByteCallback(nullptr, 1, 0x81), 0);
  EXPECT_EQ(htmhost::leadByteCallback(nullptr, 0x41, 1), 0);
}

TEST(LeadByteCallback, AValueAboveAByteIsNeverALeadByte) {
  // A reader that passes a sign-extended char must not be told it is a lead.
  EXPECT_EQ(htmhost::leadByteCallback(nullptr, 0xFFFFFF81u, 1), 0);
  EXPECT_EQ(htmhost::leadByteCallback(nullptr, 0x181, 3), 0);
}

}  // namespace
