// Text runs and white space.
#include "scan/text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/context.h"
#include "host/driver.h"
#include "host/host.h"
#include "host/listing.h"
#include "host/streams.h"
#include "input/bytes.h"
#include "support/context.h"
#include "support/names.h"
#include "support/run.h"

namespace {

struct TextCase {
  const char* name;
  std::string html;
  std::string listing;
};

class TextRuns : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextRuns, GiveTheListing) {
  EXPECT_EQ(htmtest::body(GetParam().html), GetParam().listing);
}

INSTANTIATE_TEST_SUITE_P(
    WhiteSpace, TextRuns,
    ::testing::Values(
        TextCase{"OneSpaceJoinsTheRest", "a   b", "TEXT \"a \"\nTEXT \"b\"\n"},
        TextCase{"LineEndIsASoftSpace", "a\r\nb", "TEXT \"a\"\nTEXT \" \"\nTEXT \"b\"\n"},
        TextCase{"TabIsASoftSpace", "a\tb", "TEXT \"a\"\nTEXT \" \"\nTEXT \"b\"\n"},
        TextCase{"LeadingSpacesDropped", "   a", "TEXT \"a\"\n"},
        TextCase{"LeadingLineEndsDropped", "\r\n\r\na", "TEXT \"a\"\n"},
        // After a tag, a line end separates words unless the tag ended the line.
        TextCase{"SoftSpaceAfterAnUnknownTag", "a<x>\r\nb", "TEXT \"a\"\nTEXT \" \"\nTEXT \"b\"\n"},
        TextCase{"SoftSpaceAfterACharacterTag", "If <em>pattern</em>\n   is",
                 "TEXT \"If \"\nATTR +italic\nTEXT \"pattern\"\nATTR -italic\nTEXT \" \"\nTEXT "
                 "\"is\"\n"},
        TextCase{"NoSoftSpaceAfterALineBreak", "a<br>\r\nb", "TEXT \"a\"\nBREAK\nTEXT \"b\"\n"},
        TextCase{
            "NoSoftSpaceAfterACell", "<table><tr><td>a<td>\nb</table>",
            "TABLE 2 widths=-1,0 indent=0 border=0\nBORDER id=1\nTEXT \"a\"\nCELL\nTEXT \"b\"\n"
            "BORDER reset\nTABLE end\n"},
        TextCase{"NoSoftSpaceAfterANestedTableRow",
                 "<table><tr><td>a<table><tr>\n<td>b</table></table>",
                 "TABLE 1 widths=-1 indent=0 border=0\nBORDER id=1\nTEXT \"a\"\nBREAK\nBREAK\n"
                 "TEXT \"b\"\nBREAK\nBORDER reset\nTABLE end\n"},
        TextCase{"OnlyOneSoftSpaceForManyLineEnds", "a\n\n\nb",
                 "TEXT \"a\"\nTEXT \" \"\nTEXT \"b\"\n"},
        TextCase{"ControlBytesDropped",
                 "a\x0c"
                 "b\x1a"
                 "c",
                 "TEXT \"a\"\nTEXT \"b\"\nTEXT \"c\"\n"},
        TextCase{"AmpersandBeforeSpaceIsText", "a & b", "TEXT \"a & b\"\n"},
        TextCase{"UnknownEntityIsText", "x &xyz; y", "TEXT \"x &xyz; y\"\n"},
        TextCase{"EntityIsItsOwnRun", "One &amp; two",
                 "TEXT \"One \"\nTEXT \"&\"\nTEXT \" two\"\n"},
        // Decoded text ends the hard breaks before it like any run, so the
        // paragraph end after it still breaks.
        TextCase{"EntityAfterTwoBreaksEndsThem", "a<br><br>&amp;<p>b",
                 "TEXT \"a\"\nBREAK\nBREAK\nTEXT \"&\"\nBREAK\nTEXT \"b\"\n"},
        // A line feed inside two-byte text is a line end, never a text byte.
        TextCase{"LineFeedInTwoByteTextIsDropped", "x\x1b$Bab\ncd\x1b(By",
                 "TEXT \"x\"\nTEXT \"\\x1B$Bab\"\nTEXT \" \"\nTEXT \"cd\"\n"
                 "TEXT \"\\x1B(B\"\nTEXT \"y\"\n"},
        TextCase{"FormFeedEntityIsAPageBreak", "a&#12;b", "TEXT \"a\"\nPAGEBREAK\nTEXT \"b\"\n"},
        TextCase{"ControlEntityWritesNothing", "a&#27;b", "TEXT \"a\"\nTEXT \"b\"\n"},
        TextCase{"CarriageReturnEntityIsText", "a&#13;b",
                 "TEXT \"a\"\nTEXT \"\\x0D\"\nTEXT \"b\"\n"},
        TextCase{"UnknownTagIsPassedOver", "a<foo bar=1>b", "TEXT \"a\"\nTEXT \"b\"\n"},
        TextCase{"EmptyTagChangesNothing", "a<>b< >c", "TEXT \"a\"\nTEXT \"b\"\nTEXT \"c\"\n"},
        TextCase{"TagCutOffByTheEndIsText", "a<foo", "TEXT \"a\"\nTEXT \"<\"\nTEXT \"foo\"\n"}),
    [](const ::testing::TestParamInfo<TextCase>& param) { return param.param.name; });

// A host whose character set has lead bytes: a double-byte character is
// taken whole, so its trail byte is never read as '<', '&' or a space.
TEST(TextRunsDoubleByte, LeadByteAndTrailStayTogether) {
  htmhost::Host host;
  host.setDefaultCharset(1);  // Shift-JIS lead bytes 0x81-0x9F, 0xE0-0xFC
  const std::string doc = "a\x82<b\x82 \x82&amp;c";
  htmhost::MemoryStream stream(doc);
  const auto result = htmhost::runDocument(host, stream.stream());
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_EQ(htmtest::withoutPreamble(htmhost::listRun(result)),
            "TEXT \"a\\x82<b\\x82 \\x82&amp;c\"\n");
}

// The plain-text skip stops at every byte from the first lead byte up; a
// half-width katakana (0xA1-0xDF in Shift-JIS) leads no character and must
// stay in the run wherever it falls after ASCII text, also past the first
// block the skip takes at once.
TEST(TextRunsDoubleByte, SingleByteKatakanaStaysInTheRun) {
  for (size_t before = 0; before < 100; ++before) {
    std::string doc;
    for (size_t i = 0; i < before; ++i) doc += static_cast<char>('a' + i % 26);
    doc += "\xB1\xDF";
    doc += std::string(40, 'z');
    htmtest::Steps steps;
    steps.charset = 1;  // Shift-JIS lead bytes 0x81-0x9F, 0xE0-0xFC
    const htmtest::Read read = htmtest::readDocument(doc, steps);
    ASSERT_EQ(read.text(), doc) << before << " bytes before the katakana";
  }
}

// The overflow end never splits a double-byte character between two fills.
TEST(TextRunsDoubleByte, OverflowEndCountsWholeCharacters) {
  htmhost::Host host;
  host.setDefaultCharset(1);
  std::string doc;
  for (int i = 0; i < 40; ++i) doc += "\x82\xA0";
  for (int32_t size = 156; size < 200; ++size) {
    htmhost::MemoryStream stream(doc);
    htmhost::RunOptions options;
    options.bufferSize = size;
    const auto result = htmhost::runDocument(host, stream.stream(), options);
    ASSERT_TRUE(result.ok()) << result.error;
    for (const auto& t : result.tokens)
      if (t.code == TK_TEXT) {
        EXPECT_EQ((t.operands.size() - 4) % 2, 0u) << "size " << size;
      }
    EXPECT_EQ(htmtest::joinedText(result), doc);
  }
}

// ISO-2022-JP: the two-byte run starts with its escape, a '<' inside it
// starts no tag, and the closing escape is a run of its own.
TEST(TextRunsEscapes, TwoByteTextKeepsItsEscapesAndItsLessThan) {
  const std::string doc = "x\x1b$B<b\x1b(By";
  EXPECT_EQ(htmtest::body(doc), "TEXT \"x\"\nTEXT \"\\x1B$B<b\"\nTEXT \"\\x1B(B\"\nTEXT \"y\"\n");
}

// With preMode set, spaces all join and line ends and tabs are kept.
TEST(TextRunsPreformatted, SpacesLineEndsAndTabsAreKept) {
  htmtest::Started doc("a  b\tc\r\nd");
  doc.cx->scan.preMode = 0x80;
  const auto fill = doc.session.fill(4096);
  ASSERT_TRUE(fill.error.empty()) << fill.error;
  std::string listing;
  for (size_t i = 6; i < fill.tokens.size(); ++i)
    listing += htmhost::formatToken(fill.tokens[i]) + "\n";
  EXPECT_EQ(listing, "TEXT \"a  b\"\nTAB\nTEXT \"c\"\nBREAK\nTEXT \"d\"\n");
}

TEST(TextRunsPlaintext, TagsAndEntitiesAreText) {
  htmtest::Started doc("&lt;b&gt; <b>x");
  doc.cx->scan.plaintextMode = 1;
  const auto fill = doc.session.fill(4096);
  ASSERT_GE(fill.tokens.size(), 7u);
  EXPECT_EQ(htmhost::formatToken(fill.tokens[6]), "TEXT \"&lt;b&gt; <b>x\"");
}

// In a document with its own character set, decoded entities and soft
// spaces go out in the Western set, switched around them.
TEST(TextRunsCharset, WesternTextIsSwitchedAroundInAForeignDocument) {
  htmtest::Started doc("caf&eacute;\nbar");
  doc.cx->docCharset = 2;
  const auto fill = doc.session.fill(4096);
  std::string listing;
  for (size_t i = 6; i < fill.tokens.size(); ++i)
    listing += htmhost::formatToken(fill.tokens[i]) + "\n";
  EXPECT_EQ(listing,
            "TEXT \"caf\"\nCHARSET 7\nTEXT \"\\xE9\"\nCHARSET 2\n"
            "CHARSET 7\nTEXT \" \"\nCHARSET 2\nTEXT \"bar\"\n");
}

// A word that straddles the refill mark is not split by the refill.
TEST(TextRunsRefill, WordAcrossTheRefillMarkStaysWhole) {
  std::string doc(2555, 'a');
  doc += " straddling ";
  doc += std::string(3000, 'b');
  htmhost::Host host;
  htmhost::MemoryStream stream(doc);
  const auto result = htmhost::runDocument(host, stream.stream());
  ASSERT_TRUE(result.ok()) << result.error;
  EXPECT_TRUE(htmtest::joinedText(result) == doc);
  for (const auto& t : result.tokens) {
    if (t.code != TK_TEXT) continue;
    const std::string text = t.bytes(4, t.operands.size() - 4);
    // No token ends inside "straddling".
    const size_t at = text.find("strad");
    if (at != std::string::npos) {
      EXPECT_NE(text.find("straddling"), std::string::npos);
    }
  }
}

// Where takeRun's byte rule stops plain text: printable bytes, and a space
// only after a byte that was not a space.
// In preformatted text (pre) every space is taken.
size_t byteRuleStop(const ByteClasses& t, const std::vector<uint8_t>& bytes, size_t start,
                    size_t end, bool pre = false) {
  size_t p = start;
  bool afterSpace = false;
  for (; p < end; ++p) {
    const uint8_t c = t.cls[bytes[p]];
    if (c == kPrintable) {
      afterSpace = false;
    } else if (c == kSpace && (pre || !afterSpace)) {
      afterSpace = true;
    } else {
      break;
    }
  }
  return p;
}

// The plain-text skip looks at sixteen or thirty-two bytes at a time (the
// latter with AVX2, where the processor has it); either way it must stop
// exactly where the byte rule stops, wherever the stopping byte falls in a
// block.  Every byte from firstLead up is a lead byte here, as the skip
// stops at any of them.
struct SkipWidth {
  const char* name;
  int32_t wideBlocks;
};

void PrintTo(const SkipWidth& w, std::ostream* os) {
  *os << w.name;
}

class PlainTextSkip : public ::testing::TestWithParam<SkipWidth> {
 protected:
  void SetUp() override {
    if (GetParam().wideBlocks != 0 && wideBlocksAvailable() == 0)
      GTEST_SKIP() << "this processor has no AVX2: the 32-byte loop is not used here";
  }
  ByteClasses classes(int32_t firstLead) const {
    ByteClasses t{};
    for (int b = 0; b < 256; ++b)
      t.cls[b] = b >= firstLead ? kLead
                 : b == '<'     ? kTagOpen
                 : b == '&'     ? kAmpersand
                 : b == ' '     ? kSpace
                 : b < 0x20     ? kControl
                                : kPrintable;
    t.firstLead = firstLead;
    noteWideRows(&t);
    t.wideBlocks = GetParam().wideBlocks;
    return t;
  }
};

TEST_P(PlainTextSkip, StopsWhereTheByteRuleStops) {
  const uint8_t alphabet[] = {'a', 'b', ' ', ' ', 'z', '<', '&', '\n', 0x1F, 0x7F, 0x80, 0xE0};
  // Lead bytes from the top half, from the bytes that end a run, or none;
  // in ordinary and in preformatted text.
  for (bool pre : {false, true})
    for (int32_t firstLead : {256, 0x80, 0xE0, 0x21, 0x20, 0x10}) {
      const ByteClasses t = classes(firstLead);
      uint32_t state = static_cast<uint32_t>(firstLead);
      for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bytes(80);
        for (uint8_t& b : bytes) {
          state = state * 1103515245u + 12345u;
          // Mostly letters, so that long stretches reach the block loop.
          const uint32_t r = (state >> 16) % 40;
          b = r < std::size(alphabet) ? alphabet[r] : static_cast<uint8_t>('c' + r % 20);
        }
        const size_t start = 1 + round % 7;
        const size_t end = start + static_cast<size_t>(round % 73);
        const uint8_t* got = pre ? skipPreText(t, bytes.data() + start, bytes.data() + end)
                                 : skipPlainText(t, bytes.data() + start, bytes.data() + end);
        ASSERT_EQ(static_cast<size_t>(got - bytes.data()), byteRuleStop(t, bytes, start, end, pre))
            << (pre ? "preformatted, " : "") << "lead bytes from " << firstLead << ", round "
            << round;
      }
    }
}

// Each stopping byte, and a space after a space, at every place of the
// blocks the skip takes at once; the rest are letters and single spaces,
// which let the blocks pass.
TEST_P(PlainTextSkip, StopsAtEveryPlaceInABlock) {
  struct Stop {
    const char* name;
    std::string bytes;
  };
  const Stop stops[] = {{"'<'", "<"},           {"'&'", "&"},     {"a line feed", "\n"},
                        {"0x1F", "\x1F"},       {"0xE0", "\xE0"}, {"two spaces", "  "},
                        {"three spaces", "   "}};
  for (int32_t firstLead : {256, 0xE0}) {
    const ByteClasses t = classes(firstLead);
    for (size_t start = 1; start <= 8; ++start) {
      for (size_t at = start; at < start + 80; ++at) {
        for (const Stop& stop : stops) {
          // A single space every fifth byte, so that the byte before a
          // stopping space is a space in some places.
          std::vector<uint8_t> bytes(100);
          for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = i % 5 == 4 ? ' ' : static_cast<uint8_t>('a' + i % 26);
          for (size_t i = 0; i < stop.bytes.size(); ++i)
            bytes[at + i] = static_cast<uint8_t>(stop.bytes[i]);
          const uint8_t* got = skipPlainText(t, bytes.data() + start, bytes.data() + bytes.size());
          ASSERT_EQ(static_cast<size_t>(got - bytes.data()),
                    byteRuleStop(t, bytes, start, bytes.size()))
              << "lead bytes from " << firstLead << ", start " << start << ", " << stop.name
              << " at " << at;
        }
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Blocks, PlainTextSkip,
                         ::testing::Values(SkipWidth{"SixteenBytes", 0},
                                           SkipWidth{"ThirtyTwoBytesWithAvx2", 1}),
                         htmtest::CaseName());

// The double-byte skip looks at sixteen (with AVX2) or eight characters a
// time where the lead bytes form one or two ranges, and four a time
// otherwise; it must stop where stepping one character at a time stops: at
// the first byte before limit that is not a lead byte, at limit, or at the
// end of the input when a lead byte is its last byte.
struct LeadSet {
  const char* name;
  bool (*lead)(int b);
  int32_t ranges;  // what noteLeadRanges finds
};

const LeadSet kLeadSets[] = {
    {"two ranges", [](int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }, 2},
    {"one range", [](int b) { return b >= 0x81 && b <= 0xFE; }, 1},
    {"three ranges",
     [](int b) { return (b >= 0x81 && b <= 0x9F) || b == 0xA4 || (b >= 0xE0 && b <= 0xFC); }, 0},
    {"to the last byte", [](int b) { return b >= 0xE0; }, 1},
};

class DoubleByteSkip : public ::testing::TestWithParam<SkipWidth> {
 protected:
  void SetUp() override {
    if (GetParam().wideBlocks != 0 && wideBlocksAvailable() == 0)
      GTEST_SKIP() << "this processor has no AVX2: the 32-byte loop is not used here";
  }
};

TEST_P(DoubleByteSkip, StopsWhereStepsOfOneCharacterStop) {
  // Lead bytes at and around the ends of the ranges, and bytes that end a
  // stretch: a letter, a half-width katakana, '<' and a line end.
  const uint8_t alphabet[] = {0x80, 0x81, 0x9F, 0xA0, 0xA4, 0xDF, 0xE0, 0xFC,
                              0xFD, 0xFE, 0xFF, 0x40, 0xB1, 'a',  '<',  '\n'};
  for (const LeadSet& set : kLeadSets) {
    ByteClasses t{};
    for (int b = 0; b < 256; ++b)
      t.cls[b] = set.lead(b) ? kLead : b < 0x20 ? kControl : b == '<' ? kTagOpen : kPrintable;
    t.firstLead = set.lead(0x81) ? 0x81 : 0xE0;
    noteLeadRanges(&t);
    noteWideRows(&t);
    t.wideBlocks = GetParam().wideBlocks;
    EXPECT_EQ(t.leadRanges, set.ranges) << set.name;
    uint32_t state = 7;
    for (int round = 0; round < 6000; ++round) {
      std::vector<uint8_t> bytes(128);
      for (uint8_t& b : bytes) {
        state = state * 1103515245u + 12345u;
        const uint32_t r = (state >> 16) % 96;
        // Mostly lead bytes, so that long stretches reach the loops of eight
        // and four.
        b = r < std::size(alphabet) ? alphabet[r] : static_cast<uint8_t>(0xE0 + r % 16);
      }
      const size_t start = static_cast<size_t>(round % 5);
      bytes[start] = 0xE1;
      const size_t limit = start + 1 + static_cast<size_t>(round % 109);
      // The input ends at limit or a byte after it in some rounds, further on
      // in the others.
      const size_t end = round % 3 == 0 ? limit : round % 3 == 1 ? limit + 1 : bytes.size();
      size_t want = start;
      do {
        want = want + 2 <= end ? want + 2 : want + 1;
      } while (want < limit && t.cls[bytes[want]] == kLead);
      const uint8_t* got =
          skipDoubleByte(t, bytes.data() + start, bytes.data() + limit, bytes.data() + end);
      ASSERT_EQ(static_cast<size_t>(got - bytes.data()), want) << set.name << ", round " << round;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Blocks, DoubleByteSkip,
                         ::testing::Values(SkipWidth{"SixteenBytes", 0},
                                           SkipWidth{"ThirtyTwoBytesWithAvx2", 1}),
                         htmtest::CaseName());

}  // namespace
