// The host's character-set table and its conversion to UTF-8.
#include "host/charset_convert.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "host/charsets.h"
#include "host/streams.h"
#include "props/charsets.h"
#include "support/names.h"

namespace {

using htmhost::Utf8Converter;

// Every id the reader can declare has an encoding, and the C library can
// convert from it; each name the reader knows maps back to its own id.
TEST(CharsetTable, EveryIdOfTheReadersNamesHasAnEncoding) {
  for (const CharsetName& entry : CharsetNames) {
    const char* encoding = htmhost::encodingName(entry.id);
    ASSERT_NE(encoding, nullptr) << entry.name;
    iconv_t converter = iconv_open("UTF-8", encoding);
    EXPECT_NE(converter, reinterpret_cast<iconv_t>(-1)) << entry.name << " " << encoding;
    if (converter != reinterpret_cast<iconv_t>(-1)) iconv_close(converter);
    EXPECT_EQ(htmhost::charsetByName(entry.name), entry.id) << entry.name;
  }
  EXPECT_EQ(htmhost::charsetByName("CP932"), 1u);
  EXPECT_EQ(htmhost::charsetByName("Utf-8"), 53u);
  EXPECT_FALSE(htmhost::charsetByName("no-such-set"));
  EXPECT_EQ(htmhost::encodingName(0), nullptr);
}

// The double-byte sets of the table are those the host's lead-byte test
// knows: every byte that begins a two-byte character of the encoding is a
// lead byte there, so the reader never cuts such a character in two.  (The
// host's ranges may hold bytes of rows the encoding leaves empty.)
TEST(CharsetTable, LeadBytesAgreeWithTheEncoding) {
  for (uint32_t id : {1u, 2u, 3u, 4u, 66u, 94u}) {
    int leads = 0;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
      bool pairs = false;  // some trail byte makes one character with it
      for (int trail = 0x40; trail <= 0xFE && !pairs; ++trail) {
        Utf8Converter converter(id);
        converter.setCharset(id);
        std::string out;
        converter.convert(std::string{static_cast<char>(byte), static_cast<char>(trail)}, out);
        converter.flush(out);
        size_t characters = 0;
        for (unsigned char c : out) characters += (c & 0xC0) != 0x80 ? 1 : 0;
        pairs = characters == 1 && out != "\xEF\xBF\xBD";
      }
      const bool lead = htmhost::isLeadByte(id, static_cast<uint8_t>(byte));
      leads += lead ? 1 : 0;
      if (pairs) {
        EXPECT_TRUE(lead) << "set " << id << " byte " << byte << " begins a two-byte character";
      }
    }
    EXPECT_GE(leads, 60) << "set " << id;
  }
}

struct Utf8Case {
  const char* name;
  std::string bytes;
  bool valid;
  size_t tail;
};

class Utf8Check : public ::testing::TestWithParam<Utf8Case> {};

TEST_P(Utf8Check, JudgesTheBytes) {
  size_t tail = 99;
  EXPECT_EQ(htmhost::isUtf8(GetParam().bytes, &tail), GetParam().valid);
  if (GetParam().valid) {
    EXPECT_EQ(tail, GetParam().tail);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8Check,
    ::testing::Values(Utf8Case{"Ascii", "plain", true, 0},
                      Utf8Case{"TwoThreeFour", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", true, 0},
                      Utf8Case{"CutAtTheEnd", "ab\xE2\x82", true, 2},
                      Utf8Case{"Overlong", "\xC0\xAF", false, 0},
                      Utf8Case{"Surrogate", "\xED\xA0\x80", false, 0},
                      Utf8Case{"AboveTheLast", "\xF4\x90\x80\x80", false, 0},
                      Utf8Case{"LoneContinuation", "a\x80", false, 0},
                      Utf8Case{"Windows1252", "caf\xE9!", false, 0}),
    htmtest::CaseName());

struct DefaultCase {
  const char* name;
  std::string bytes;
  uint32_t expected;
};

class DefaultCharset : public ::testing::TestWithParam<DefaultCase> {};

// The default is chosen from the whole input, also where a character
// straddles the blocks it is read in.
TEST_P(DefaultCharset, FollowsTheBytes) {
  htmhost::MemoryStream stream(GetParam().bytes);
  EXPECT_EQ(htmhost::detectDefaultCharset(stream.stream()), GetParam().expected);
  EXPECT_EQ(stream.position(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, DefaultCharset,
    ::testing::Values(DefaultCase{"Empty", "", 53},
                      DefaultCase{"ByteOrderMark", "\xEF\xBB\xBFx\xE9", 53},
                      DefaultCase{"ValidUtf8", "caf\xC3\xA9", 53},
                      DefaultCase{"InvalidLate", std::string(200000, 'a') + "\xE9", 7},
                      DefaultCase{"CharacterAcrossBlocks",
                                  std::string(65535, 'a') + "\xE2\x82\xAC" + "z", 53},
                      DefaultCase{"CutAtTheEnd", "abc\xE2\x82", 7}),
    htmtest::CaseName());

TEST(Utf8Converter, JoinsACharacterSplitBetweenRuns) {
  Utf8Converter converter(htmhost::kCharsetWestern);
  converter.setCharset(1);  // Shift_JIS
  std::string out;
  converter.convert("\x93", out);
  converter.convert("\xFA\x96", out);
  converter.convert("\x7B", out);
  EXPECT_EQ(out, "\xE6\x97\xA5\xE6\x9C\xAC");
}

TEST(Utf8Converter, ASetChangeEndsAnUnfinishedCharacter) {
  Utf8Converter converter(htmhost::kCharsetWestern);
  converter.setCharset(2);
  std::string out;
  converter.convert("\xD6", out);
  converter.setCharset(7);
  converter.convert("\xE9", out);
  EXPECT_EQ(out, "\xEF\xBF\xBD\xC3\xA9");
}

// With nothing declared and a UTF-8 default, bytes that are no UTF-8 are
// the reader's own windows-1252 (entities, bullets); a declared UTF-8 gets
// no such help.
TEST(Utf8Converter, UndeclaredUtf8ReadsStrayBytesAsWindows1252) {
  std::string out;
  Utf8Converter undeclared(htmhost::kCharsetUtf8);
  undeclared.convert("\xC3\xA9 \x95 \xE9", out);
  undeclared.flush(out);
  EXPECT_EQ(out, "\xC3\xA9 \xE2\x80\xA2 \xC3\xA9");
  out.clear();
  Utf8Converter declared(htmhost::kCharsetWestern);
  declared.setCharset(htmhost::kCharsetUtf8);
  declared.convert("\xC3\xA9 \x95", out);
  declared.flush(out);
  EXPECT_EQ(out, "\xC3\xA9 \xEF\xBF\xBD");
}

}  // namespace
