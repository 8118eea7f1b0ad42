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
                      Utf8Case{"Windows1252", "caf\xE9!", false, 0},
                      // Past whole words of ASCII, which are looked at eight bytes at a time.
                      Utf8Case{"OverlongAfterLongAscii", std::string(13, 'a') + "\xC0\xAF", false,
                               0},
                      Utf8Case{"CutAfterLongAscii", std::string(17, 'a') + "\xF0\x9F\x98", true, 3},
                      Utf8Case{"AsciiBetweenCharacters",
                               "\xC3\xA9" + std::string(9, 'b') + "\xE2\x82\xAC" +
                                   std::string(16, 'c') + "\xC3\xA9",
                               true, 0},
                      Utf8Case{"StrayByteAfterTwoWords", std::string(16, 'd') + "\xE9!", false, 0}),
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
  // The same bytes in memory.
  EXPECT_EQ(htmhost::detectDefaultCharset(std::string_view(GetParam().bytes)), GetParam().expected);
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

// The count of ASCII bytes, with the first high byte at every offset of
// two words and in the bytes after them.
TEST(AsciiPrefix, EndsAtTheFirstHighByte) {
  for (size_t at = 0; at <= 20; ++at) {
    std::string bytes(at, 'a');
    bytes += '\x80';
    bytes += std::string(7, 'b');
    EXPECT_EQ(htmhost::asciiPrefix(bytes), at) << "high byte at " << at;
    EXPECT_EQ(htmhost::asciiPrefix(std::string(at, 'a')), at);
  }
  EXPECT_EQ(htmhost::asciiPrefix("\xFF"), 0u);
}

// A run that is its own UTF-8 form comes back as itself, not copied; any
// other is converted into the scratch string.
TEST(Utf8Converter, ViewGivesARunThatNeedsNoConversionAsItIs) {
  std::string scratch = "old";
  Utf8Converter western(htmhost::kCharsetWestern);
  const std::string ascii = "plain ASCII text of more than eight bytes";
  EXPECT_EQ(western.view(ascii, scratch).data(), ascii.data());
  const std::string accented = "caf\xE9";
  const std::string_view converted = western.view(accented, scratch);
  EXPECT_EQ(converted, "caf\xC3\xA9");
  EXPECT_EQ(converted.data(), scratch.data());

  Utf8Converter utf8(htmhost::kCharsetUtf8);
  const std::string whole = "caf\xC3\xA9 \xE2\x82\xAC";
  EXPECT_EQ(utf8.view(whole, scratch).data(), whole.data());
  // A character the run ends inside of waits for the next run.
  EXPECT_EQ(utf8.view("ab\xE2\x82", scratch), "ab");
  EXPECT_EQ(utf8.view("\xAC!", scratch), "\xE2\x82\xAC!");

  // ISO-2022-JP shifts with ASCII bytes: they are converted, never passed.
  Utf8Converter jis(htmhost::kCharsetWestern);
  jis.setCharset(55);
  EXPECT_EQ(jis.view("\x1B$BF|\x1B(B", scratch), "\xE6\x97\xA5");
}

// Where the converter passes UTF-8 through, it gives what the C library's
// own conversion gives, at the bounds of every sequence length and for the
// characters other layers treat specially.
TEST(Utf8Converter, PassedUtf8IsWhatTheCLibraryMakesOfIt) {
  const std::string cases[] = {
      "\xC2\x80",     "\xDF\xBF",         "\xE0\xA0\x80",     "\xED\x9F\xBF",
      "\xEE\x80\x80", "\xEF\xBB\xBF",     "\xEF\xBF\xBD",     "\xEF\xBF\xBE",
      "\xEF\xBF\xBF", "\xF0\x90\x80\x80", "\xF4\x8F\xBF\xBF", "mixed \xC3\xA9 and \xE2\x80\xA2",
  };
  iconv_t library = iconv_open("UTF-8", "UTF-8");
  ASSERT_NE(library, reinterpret_cast<iconv_t>(-1));
  for (const std::string& bytes : cases) {
    std::string in = bytes;
    char* inPtr = in.data();
    size_t inLeft = in.size();
    char out[64];
    char* outPtr = out;
    size_t outLeft = sizeof out;
    ASSERT_NE(iconv(library, &inPtr, &inLeft, &outPtr, &outLeft), static_cast<size_t>(-1))
        << "the C library refuses " << testing::PrintToString(bytes);
    for (uint32_t declared : {htmhost::kCharsetNone, htmhost::kCharsetUtf8}) {
      Utf8Converter converter(htmhost::kCharsetUtf8);
      converter.setCharset(declared);
      std::string scratch;
      EXPECT_EQ(converter.view(bytes, scratch), std::string(out, outPtr))
          << testing::PrintToString(bytes);
    }
  }
  iconv_close(library);
}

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
