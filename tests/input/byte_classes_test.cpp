// The byte-class table against the plain rule: each byte is a lead byte
// exactly when the host's test says so for the table's character set, and
// keeps its own class otherwise; the first lead byte is the smallest the
// host names.  The host is asked about every byte once per character set.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "core/context.h"
#include "input/bytes.h"
#include "support/context.h"
#include "support/names.h"

namespace {

struct LeadSet {
  const char* name;
  bool (*lead)(uint32_t byte);
};

// What the test host answers, and how often it was asked about each byte.
const LeadSet* answering = nullptr;
uint32_t askedCharset = 0;
std::array<int32_t, 256> asked{};
int32_t askedBeyond = 0;

int32_t HTM_CALL leadByteTest(HostServices* /*services*/, uint32_t byte, uint32_t charset) {
  if (byte > 0xFF || charset != askedCharset) {
    ++askedBeyond;
    return 0;
  }
  ++asked[byte];
  return answering->lead(byte) ? 1 : 0;
}

uint8_t plainClass(uint32_t b) {
  if (b == '<') return kTagOpen;
  if (b == '&') return kAmpersand;
  if (b == ' ') return kSpace;
  if (b < 0x20) return kControl;
  return kPrintable;
}

class ByteClassTable : public ::testing::TestWithParam<LeadSet> {};

TEST_P(ByteClassTable, HoldsTheHostsLeadBytesAndEveryOtherBytesClass) {
  htmtest::Started doc("");
  HtmContext* cx = doc.cx;
  answering = &GetParam();
  askedCharset = 41;
  asked.fill(0);
  askedBeyond = 0;
  cx->services->isLeadByte = leadByteTest;
  ByteClasses table{};
  prepareByteClasses(cx, &table, askedCharset);
  int32_t firstLead = 256;
  for (uint32_t b = 0; b < 256; ++b) {
    const bool lead = GetParam().lead(b);
    if (lead && firstLead == 256) firstLead = static_cast<int32_t>(b);
    EXPECT_EQ(table.cls[b], lead ? uint8_t{kLead} : plainClass(b)) << "byte " << b;
    EXPECT_EQ(asked[b], 1) << "byte " << b;
  }
  EXPECT_EQ(askedBeyond, 0);
  EXPECT_EQ(table.firstLead, firstLead);
  EXPECT_EQ(table.charset, askedCharset);
  // The same set again asks nothing; another asks every byte again.
  prepareByteClasses(cx, &table, askedCharset);
  for (uint32_t b = 0; b < 256; ++b) EXPECT_EQ(asked[b], 1) << "byte " << b;
  askedCharset = 42;
  asked.fill(0);
  prepareByteClasses(cx, &table, askedCharset);
  for (uint32_t b = 0; b < 256; ++b) EXPECT_EQ(asked[b], 1) << "byte " << b;
  EXPECT_EQ(table.firstLead, firstLead);
}

INSTANTIATE_TEST_SUITE_P(
    HostSets, ByteClassTable,
    ::testing::Values(
        LeadSet{"none", [](uint32_t) { return false; }},
        LeadSet{"shift_jis", [](uint32_t b) { return (b >= 0x81 && b <= 0x9F) || b >= 0xE0; }},
        LeadSet{"all_high", [](uint32_t b) { return b >= 0x80; }},
        LeadSet{"every_byte", [](uint32_t) { return true; }},
        LeadSet{"byte_zero", [](uint32_t b) { return b == 0; }},
        LeadSet{"last_byte", [](uint32_t b) { return b == 0xFF; }},
        LeadSet{"line_feed_amp_lt_space",
                [](uint32_t b) { return b == '\n' || b == '&' || b == '<' || b == ' '; }},
        LeadSet{"odd_bytes", [](uint32_t b) { return (b & 1) != 0; }},
        LeadSet{"last_of_each_eight", [](uint32_t b) { return (b & 7) == 7; }}),
    htmtest::CaseName());

TEST(ByteClassTable, WithoutAHostTestHoldsThePlainClasses) {
  htmtest::Started doc("");
  doc.cx->services->isLeadByte = nullptr;
  ByteClasses table{};
  prepareByteClasses(doc.cx, &table, 7);
  for (uint32_t b = 0; b < 256; ++b) EXPECT_EQ(table.cls[b], plainClass(b)) << "byte " << b;
  EXPECT_EQ(table.firstLead, 256);
}

}  // namespace
