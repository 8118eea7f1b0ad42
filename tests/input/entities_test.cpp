// Entity references: the table of names, numeric references, the text path
// with its character-set switches, and references that cross a refill.
#include "input/entities.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "input/names.h"
#include "input/window_context.h"
#include "support/names.h"
#include "support/run.h"

namespace {

// The body listing of `html` read with the document's character set set to
// `charset` before the first fill.
std::string withDocCharset(std::string_view html, uint32_t charset) {
  htmtest::Steps steps;
  steps.beforeFirstFill = [charset](HtmContext* cx) { cx->docCharset = charset; };
  return htmtest::readDocument(html, steps).body();
}

using scantest::WindowContext;

// The names with their codes for a lower-case and an upper-case first letter.
struct NamedCode {
  const char* name;
  uint8_t lower;
  uint8_t upper;
};

const NamedCode kNames[] = {
    {"aacute", 0xE1, 0xC1}, {"acirc", 0xE2, 0xC2},  {"acute", 0xB4, 0xB4},  {"aelig", 0xE6, 0xC6},
    {"agrave", 0xE0, 0xC0}, {"amp", 0x26, 0x26},    {"aring", 0xE5, 0xC5},  {"atilde", 0xE3, 0xC3},
    {"auml", 0xE4, 0xC4},   {"bdquo", 0x84, 0x84},  {"brvbar", 0xA6, 0xA6}, {"bull", 0x95, 0x95},
    {"ccedil", 0xE7, 0xC7}, {"cedil", 0xB8, 0xB8},  {"cent", 0xA2, 0xA2},   {"circ", 0x88, 0x88},
    {"copy", 0xA9, 0xA9},   {"curren", 0xA4, 0xA4}, {"dagger", 0x86, 0x87}, {"deg", 0xB0, 0xB0},
    {"divide", 0xF7, 0xF7}, {"eacute", 0xE9, 0xC9}, {"ecirc", 0xEA, 0xCA},  {"egrave", 0xE8, 0xC8},
    {"eth", 0xF0, 0xD0},    {"euml", 0xEB, 0xCB},   {"euro", 0x80, 0x80},   {"fnof", 0x83, 0x83},
    {"frac12", 0xBD, 0xBD}, {"frac14", 0xBC, 0xBC}, {"frac34", 0xBE, 0xBE}, {"gt", 0x3E, 0x3E},
    {"hellip", 0x85, 0x85}, {"iacute", 0xED, 0xCD}, {"icirc", 0xEE, 0xCE},  {"iexcl", 0xA1, 0xA1},
    {"igrave", 0xEC, 0xCC}, {"iquest", 0xBF, 0xBF}, {"iuml", 0xEF, 0xCF},   {"laquo", 0xAB, 0xAB},
    {"ldquo", 0x93, 0x93},  {"lsaquo", 0x8B, 0x8B}, {"lsquo", 0x91, 0x91},  {"lt", 0x3C, 0x3C},
    {"macr", 0xAF, 0xAF},   {"mdash", 0x97, 0x97},  {"micro", 0xB5, 0xB5},  {"middot", 0xB7, 0xB7},
    {"nbsp", 0x20, 0x20},   {"ndash", 0x96, 0x96},  {"ntilde", 0xF1, 0xD1}, {"oacute", 0xF3, 0xD3},
    {"ocirc", 0xF4, 0xD4},  {"oelig", 0x9C, 0x8C},  {"ograve", 0xF2, 0xD2}, {"ordf", 0xAA, 0xAA},
    {"ordm", 0xBA, 0xBA},   {"oslash", 0xF8, 0xD8}, {"otilde", 0xF5, 0xD5}, {"ouml", 0xF6, 0xD6},
    {"permil", 0x89, 0x89}, {"plusmn", 0xB1, 0xB1}, {"pound", 0xA3, 0xA3},  {"quot", 0x22, 0x22},
    {"raquo", 0xBB, 0xBB},  {"rdquo", 0x94, 0x94},  {"reg", 0xAE, 0xAE},    {"rsaquo", 0x9B, 0x9B},
    {"rsquo", 0x92, 0x92},  {"sbquo", 0x82, 0x82},  {"scaron", 0x9A, 0x8A}, {"sect", 0xA7, 0xA7},
    {"shy", 0xAD, 0xAD},    {"sup1", 0xB9, 0xB9},   {"sup2", 0xB2, 0xB2},   {"sup3", 0xB3, 0xB3},
    {"szlig", 0xDF, 0xDF},  {"thorn", 0xFE, 0xDE},  {"times", 0xD7, 0xD7},  {"trade", 0x99, 0x99},
    {"uacute", 0xFA, 0xDA}, {"ucirc", 0xFB, 0xDB},  {"ugrave", 0xF9, 0xD9}, {"uml", 0xA8, 0xA8},
    {"uuml", 0xFC, 0xDC},   {"yacute", 0xFD, 0xDD}, {"yen", 0xA5, 0xA5},    {"yuml", 0xFF, 0xFF},
};

// Decodes the reference at the start of `text`; the bytes, with readPtr's
// offset from the '&' afterwards in `stop`.
std::string decode(const std::string& text, int32_t* stop = nullptr) {
  WindowContext c(text);
  uint8_t out[9];
  const int32_t n = decodeEntity(c.cx(), out);
  if (stop != nullptr) *stop = c.offsetOf(c.window().readPtr);
  return std::string(reinterpret_cast<char*>(out), static_cast<size_t>(n));
}

TEST(EntityTable, IsInAscendingCompareOrderWithNoNameAPrefixOfAnother) {
  for (int32_t i = 0; i + 1 < kEntityCount; ++i) {
    const char* a = EntityTable[i].name;
    const char* b = EntityTable[i + 1].name;
    const auto* bBytes = reinterpret_cast<const uint8_t*>(b);
    EXPECT_EQ(tagCompare(a, bBytes, static_cast<int32_t>(std::strlen(a)) + 1), 1)
        << a << " before " << b;
  }
  for (int32_t i = 0; i < kEntityCount; ++i) {
    for (int32_t j = 0; j < kEntityCount; ++j) {
      if (i == j) continue;
      const char* a = EntityTable[i].name;
      const char* b = EntityTable[j].name;
      EXPECT_NE(std::strncmp(a, b, std::strlen(a)), 0) << a << " is a prefix of " << b;
    }
  }
}

TEST(EntityTable, EveryNameDecodesToItsTwoCodes) {
  ASSERT_EQ(sizeof kNames / sizeof kNames[0], static_cast<size_t>(kEntityCount));
  for (const NamedCode& e : kNames) {
    const std::string name = e.name;
    std::string capital = name;
    capital[0] = static_cast<char>(capital[0] - 'a' + 'A');
    std::string upper = name;
    for (char& ch : upper)
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    EXPECT_EQ(decode("&" + name + ";"), std::string(1, static_cast<char>(e.lower))) << name;
    EXPECT_EQ(decode("&" + capital + ";"), std::string(1, static_cast<char>(e.upper))) << name;
    EXPECT_EQ(decode("&" + upper), std::string(1, static_cast<char>(e.upper))) << name;
  }
}

// The search looks only at the rows of the name's first two letters; it must
// find what a walk over every row finds, whatever bytes the name begins with
// and however close to a row's name the rest comes.
TEST(EntityTable, SearchByTheFirstTwoLettersFindsWhatAWalkOverEveryRowFinds) {
  std::vector<std::string> names;
  const char* const tails[] = {"",    "mp", "t",     "acute", "uml;",    "ZZ",
                               "opy", "x9", "grave", "Cute",  "\x0dash", "1"};
  for (int b = 0x21; b < 0x100; ++b)
    for (const char* tail : tails)
      if (b != '#') names.push_back(std::string(1, static_cast<char>(b)) + tail);
  for (const EntityRow& row : EntityTable) {
    const std::string name = row.name;
    names.push_back(name.substr(0, name.size() - 1));  // one letter short
    for (char last : {'a', 'm', 'z', '1', 'Q'})
      names.push_back(name.substr(0, name.size() - 1) + last);
    names.push_back(name + "s");
    // A control byte folds to a digit as its capital folds to a letter.
    std::string folded = name;
    for (char& ch : folded)
      if (ch >= '0' && ch <= '9') ch = static_cast<char>(ch - 0x20);
    if (folded != name) names.push_back(folded);
  }
  // Each name also at the very end of the input, where the bytes after it
  // count as NUL.
  std::vector<std::string> texts;
  for (const std::string& name : names) {
    texts.push_back("&" + name + " and on");
    texts.push_back("&" + name);
  }
  for (const std::string& text : texts) {
    const std::string& name = text;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.c_str() + 1);
    std::string want;
    int32_t wantStop = 0;
    for (const EntityRow& row : EntityTable) {
      const auto n = static_cast<int32_t>(std::strlen(row.name));
      if (tagCompare(row.name, bytes, n) != 0) continue;
      const bool lower = bytes[0] == static_cast<uint8_t>(row.name[0]);
      want = std::string(1, static_cast<char>(lower ? row.lower : row.upper));
      wantStop = text[static_cast<size_t>(n) + 1] == ';' ? n + 1 : n;
    }
    int32_t stop = -1;
    EXPECT_EQ(decode(text, &stop), want) << name;
    EXPECT_EQ(stop, wantStop) << name;
  }
}

struct DecodeCase {
  const char* input;
  const char* bytes;  // what decodeEntity writes ("" = nothing recognised)
  int32_t stop;       // readPtr's offset from the '&' afterwards
};

class DecodeEntity : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeEntity, WritesBytesAndStopsOnTheLastByte) {
  int32_t stop = -1;
  EXPECT_EQ(decode(GetParam().input, &stop), GetParam().bytes) << GetParam().input;
  EXPECT_EQ(stop, GetParam().stop) << GetParam().input;
}

INSTANTIATE_TEST_SUITE_P(
    References, DecodeEntity,
    ::testing::Values(
        DecodeCase{"&amp;x", "&", 4}, DecodeCase{"&Amp", "&", 3}, DecodeCase{"&ampx", "&", 3},
        DecodeCase{"&copy123", "\xA9", 4}, DecodeCase{"&foo;", "", 0},
        DecodeCase{"&yumlx", "\xFF", 4}, DecodeCase{"&zzz", "", 0}, DecodeCase{"&", "", 0},
        DecodeCase{"&#65;", "A", 4}, DecodeCase{"&#0065;", "A", 6}, DecodeCase{"&#9;", " ", 3},
        DecodeCase{"&#09;", " ", 4}, DecodeCase{"&#233 x", "\xE9", 4},
        // Beyond one byte: the character's Western byte, or the reference as written.
        DecodeCase{"&#8364;", "\x80", 6}, DecodeCase{"&#8217;", "\x92", 6},
        DecodeCase{"&#8594;", "&#8594;", 6}, DecodeCase{"&#0256;", "&#256;", 6},
        DecodeCase{"&#10004;", "&#10004;", 7}, DecodeCase{"&#123456;", "&#12345;", 6},
        DecodeCase{"&#00010004", "&#10004;", 9},
        // Failures give a lone '&', and the rest reads as text.
        DecodeCase{"&#5;", "&", 0}, DecodeCase{"&#x41;", "&", 0}, DecodeCase{"&#0;", "&", 0},
        DecodeCase{"&#;", "&", 0}, DecodeCase{"&#", "&", 0}),
    htmtest::CaseName());

struct TextCase {
  const char* html;
  const char* listing;
};

class EntityText : public ::testing::TestWithParam<TextCase> {};

TEST_P(EntityText, MatchesExpectedTokens) {
  EXPECT_EQ(htmtest::body(GetParam().html), GetParam().listing) << GetParam().html;
}

INSTANTIATE_TEST_SUITE_P(
    InText, EntityText,
    ::testing::Values(
        TextCase{"One &amp; two", "TEXT \"One \"\nTEXT \"&\"\nTEXT \" two\"\n"},
        TextCase{"&foo; x", "TEXT \"&foo; x\"\n"}, TextCase{"a & b", "TEXT \"a & b\"\n"},
        TextCase{"&#x41;", "TEXT \"&\"\nTEXT \"#x41;\"\n"},
        TextCase{"a&#12;b", "TEXT \"a\"\nPAGEBREAK\nTEXT \"b\"\n"},
        // Control bytes other than CR and LF write nothing.
        TextCase{"a&#27;b&#256;c", "TEXT \"a\"\nTEXT \"b\"\nTEXT \"&#256;\"\nTEXT \"c\"\n"},
        TextCase{"a&#13;b&#10;c",
                 "TEXT \"a\"\nTEXT \"\\x0D\"\nTEXT \"b\"\nTEXT \"\\x0A\"\nTEXT \"c\"\n"},
        // One significant digit other than 9 is no reference.
        TextCase{"a&#7;b", "TEXT \"a\"\nTEXT \"&\"\nTEXT \"#7;b\"\n"},
        TextCase{"&#123456;", "TEXT \"&#12345;\"\nTEXT \"6;\"\n"},
        // Suppressed text takes its references with it.
        TextCase{"<title>&eacute;</title>x", "TEXT \"x\"\n"}),
    htmtest::CaseName());

TEST(EntityText, DocumentCharsetIsSwitchedAroundDecodedText) {
  EXPECT_EQ(withDocCharset("caf&eacute; ok", 2),
            "TEXT \"caf\"\nCHARSET 7\nTEXT \"\\xE9\"\nCHARSET 2\nTEXT \" ok\"\n");
  EXPECT_EQ(withDocCharset("caf&eacute;", 7), "TEXT \"caf\"\nTEXT \"\\xE9\"\n");
}

// References placed where the window is refilled, at the mark and at the
// end of a full window.
TEST(EntityText, ReferencesAcrossTheRefillMark) {
  for (size_t at : {2555u, 2558u, 2560u, 2562u, 3066u, 3070u, 3072u}) {
    const std::string html = std::string(at, 'a') + "&eacute;&#233;&lt;" + std::string(700, 'z');
    htmhost::Host host;
    htmhost::MemoryStream stream(html);
    const htmhost::RunResult run = htmhost::runDocument(host, stream.stream());
    ASSERT_TRUE(run.ok()) << run.error;
    EXPECT_EQ(htmtest::joinedText(run), std::string(at, 'a') + "\xE9\xE9<" + std::string(700, 'z'))
        << at;
  }
}

TEST(WesternTable, IsInAscendingOrderOfCodePointAndHoldsOnlyHighBytes) {
  for (int32_t i = 0; i < kWesternCount; ++i) {
    EXPECT_GT(WesternTable[i].codePoint, 0xFF) << i;
    EXPECT_GE(WesternTable[i].byte, 0x80) << i;
    EXPECT_LE(WesternTable[i].byte, 0x9F) << i;
    if (i > 0) {
      EXPECT_LT(WesternTable[i - 1].codePoint, WesternTable[i].codePoint) << i;
    }
  }
}

}  // namespace
