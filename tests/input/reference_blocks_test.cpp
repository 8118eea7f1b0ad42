// Reference values looked at sixteen bytes at a time against the byte loop:
// the same value read where the block step may run (no lead byte below
// 0x80) and where it may not, and peeked against the plain rule, for values
// of slashes, backslashes, ends and double-byte characters in every mix.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "host/charsets.h"
#include "input/references.h"
#include "input/window_context.h"
#include "support/names.h"

namespace {

struct Read {
  std::string text;
  uint32_t result = 0;
  int32_t filePos = 0;
  int32_t stop = 0;    // readPtr's offset afterwards
  std::string window;  // the window's bytes afterwards (image mode rewrites slashes)
};

// Reads `doc` from its start; `byteLoop` keeps the block step out by
// claiming a lead byte below 0x80 (the classes themselves are unchanged).
Read readValue(const std::string& doc, int32_t mode, bool byteLoop) {
  scantest::WindowContext wc(doc, htmhost::kShiftJis);
  if (byteLoop) wc.cx()->scanClasses.firstLead = 0x40;
  Read r;
  char text[kReferenceSize];
  r.result = readReference(wc.cx(), text, kReferenceSize, mode, &r.filePos);
  r.text = text;
  r.stop = wc.offsetOf(wc.window().readPtr);
  r.window.assign(reinterpret_cast<const char*>(wc.at(0)), doc.size());
  return r;
}

// The peek as its rule reads: past bytes up to 0x20 and '=', a quote, then
// the bytes up to the value's end, cut to capacity - 1.
std::string peekByRule(const std::string& doc, int32_t capacity) {
  size_t i = 0;
  while (i < doc.size() && (static_cast<uint8_t>(doc[i]) <= 0x20 || doc[i] == '=')) ++i;
  const bool quoted = i < doc.size() && doc[i] == '"';
  if (quoted) ++i;
  std::string value;
  for (; i < doc.size(); ++i) {
    const auto b = static_cast<uint8_t>(doc[i]);
    if (b == '>' || (quoted ? b == '"' : b <= 0x20)) break;
    if (static_cast<int32_t>(value.size()) < capacity - 1) value += doc[i];
  }
  return value;
}

struct Mix {
  const char* name;
  const char* pieces;  // one byte each, drawn at random
  const char* start;   // before the drawn bytes
};

class ValueBlocks : public ::testing::TestWithParam<Mix> {};

TEST_P(ValueBlocks, ReadAsTheByteLoopReadsAndPeekAsTheRule) {
  const Mix& mix = GetParam();
  const std::string pieces = mix.pieces;
  uint32_t state = 12345;
  for (int round = 0; round < 1500; ++round) {
    state = state * 1103515245u + 12345u;
    const size_t length = (state >> 16) % 48;
    std::string doc = mix.start;
    for (size_t i = 0; i < length; ++i) {
      state = state * 1103515245u + 12345u;
      doc += pieces[(state >> 16) % pieces.size()];
    }
    doc += "\" x>" + std::string(40, 'z');
    for (int32_t mode : {kPlainReference, kImageReference}) {
      const Read blocks = readValue(doc, mode, false);
      const Read bytes = readValue(doc, mode, true);
      EXPECT_EQ(blocks.text, bytes.text) << doc << " mode " << mode;
      EXPECT_EQ(blocks.result, bytes.result) << doc << " mode " << mode;
      EXPECT_EQ(blocks.filePos, bytes.filePos) << doc << " mode " << mode;
      EXPECT_EQ(blocks.stop, bytes.stop) << doc << " mode " << mode;
      EXPECT_EQ(blocks.window, bytes.window) << doc << " mode " << mode;
    }
    for (int32_t capacity : {1, 9, 16, 17, 18, 32, 33, kReferenceSize}) {
      scantest::WindowContext wc(doc, htmhost::kShiftJis);
      std::string text(static_cast<size_t>(capacity), '\x7F');
      peekAttrValue(wc.cx(), text.data(), capacity);
      EXPECT_EQ(std::string(text.c_str()), peekByRule(doc, capacity))
          << doc << " capacity " << capacity;
      EXPECT_EQ(wc.offsetOf(wc.window().readPtr), 0) << doc;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Mixes, ValueBlocks,
    ::testing::Values(Mix{"quoted_paths", "aaaab/./\\:h", "=\""},
                      Mix{"bare_paths_and_blanks", "aaab/\\/.\x09 ", "="},
                      Mix{"slashes_after_double_bytes", "aa/\\\x81\x82\x9F\xE0/", "=\""},
                      Mix{"bare_with_ends_and_high_bytes", "ab/\\>\"\x80\xFF\x7F", "  ="},
                      Mix{"quoted_long_plain_runs", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaa/\\", "= \""}),
    htmtest::CaseName());

}  // namespace
