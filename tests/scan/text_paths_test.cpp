// The text step's short ways against its plain ones: a named reference taken
// inside the run's loop against the general reference step, and the step's
// AVX2 form against its baseline form.  Each pair must write the same tokens.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/context.h"
#include "input/bytes.h"
#include "input/entities.h"
#include "support/names.h"
#include "support/run.h"

namespace {

// The references the run's loop takes itself: every named one in both
// cases, and the numbers below 256, with and without a leading 0.
struct OneByteReference {
  std::string written;  // without the ';'
  uint8_t byte;         // what it decodes to
};

std::vector<OneByteReference> oneByteReferences() {
  std::vector<OneByteReference> all;
  for (const EntityRow& row : EntityTable) {
    std::string capital = row.name;
    capital[0] = static_cast<char>(capital[0] - 0x20);
    all.push_back({std::string("&") + row.name, row.lower});
    all.push_back({"&" + capital, row.upper});
  }
  for (int32_t value = 32; value < 256; ++value) {
    all.push_back({"&#" + std::to_string(value), static_cast<uint8_t>(value)});
    all.push_back({"&#0" + std::to_string(value), static_cast<uint8_t>(value)});
  }
  all.push_back({"&#9", ' '});
  all.push_back({"&#09", ' '});
  return all;
}

// Between two words each such reference is a token of its own byte, with or
// without its ';'.
TEST(OneByteReferences, GoOutAsTheirByteBetweenTheRunsAroundThem) {
  for (const OneByteReference& ref : oneByteReferences()) {
    for (const char* end : {";", ""}) {
      const std::string html = "x" + ref.written + end + "y z";
      const htmtest::Read read = htmtest::readDocument(html);
      ASSERT_TRUE(read.error().empty()) << html << ": " << read.error();
      std::vector<std::string> texts;
      for (const auto& t : read.run.tokens)
        if (t.code == TK_TEXT) texts.push_back(t.bytes(4, t.operands.size() - 4));
      const std::vector<std::string> want{"x", std::string(1, static_cast<char>(ref.byte)), "y z"};
      EXPECT_EQ(texts, want) << html;
    }
  }
}

// A number beyond 255 whose character the Western set has goes through the
// general reference step (decodeEntity, then the run and the byte written
// after it), so a reference the run's loop takes must give exactly its
// tokens and the same fills, wherever it stands and however small the
// buffer, even where the run before it does not fit.
struct ReferencePlace {
  const char* name;
  const char* before;  // the text before the reference
  const char* after;   // the text after it (starting with no digit)
};

class ReferenceInARun : public ::testing::TestWithParam<ReferencePlace> {};

TEST_P(ReferenceInARun, GivesTheTokensOfTheGeneralStep) {
  const ReferencePlace& place = GetParam();
  int32_t general = 0;
  for (const WesternRow& western : WesternTable) {
    const std::string beyond = "&#" + std::to_string(western.codePoint);
    for (const OneByteReference& ref : oneByteReferences()) {
      if (ref.byte != western.byte) continue;
      for (const char* end : {";", ""}) {
        const std::string taken = std::string(place.before) + ref.written + end + place.after;
        const std::string stepped = std::string(place.before) + beyond + end + place.after;
        for (const std::vector<int32_t>& sizes :
             {std::vector<int32_t>{4096}, std::vector<int32_t>{1, 12}, std::vector<int32_t>{30}}) {
          htmtest::Steps steps;
          steps.sizes = sizes;
          const htmtest::Read want = htmtest::readDocument(stepped, steps);
          const htmtest::Read got = htmtest::readDocument(taken, steps);
          ASSERT_EQ(want.listing().find("ERROR"), std::string::npos) << want.listing();
          EXPECT_EQ(got.listing(), want.listing()) << taken << " with fills of " << sizes[0];
          EXPECT_EQ(got.run.lengths, want.run.lengths) << taken << " with fills of " << sizes[0];
        }
      }
      ++general;
    }
  }
  // Named and numeric references both have bytes of the Western table.
  ASSERT_GT(general, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Places, ReferenceInARun,
    ::testing::Values(ReferencePlace{"InsideAWord", "x", "y and on"},
                      ReferencePlace{"AtTheStart", "", "y"},
                      ReferencePlace{"BetweenSpaces", "one ", " two"},
                      ReferencePlace{"AfterALongRun", "a run of text long enough to pass the copy",
                                     " then more"},
                      ReferencePlace{"BeforeATag", "a", "<b>bold</b> text"},
                      ReferencePlace{"AfterATag", "<i>x</i>", " y"},
                      ReferencePlace{"BeforeALineEnd", "word", "\nnext line"},
                      ReferencePlace{"TwiceInARow", "a&amp;", "&lt;b"},
                      ReferencePlace{"AtTheEnd", "the end ", ""},
                      ReferencePlace{"InPreformattedText", "<pre>a  ", "  b\n</pre>"},
                      ReferencePlace{"InHiddenText", "<title>t", "</title>x"}),
    htmtest::CaseName());

// A dropped space (one after a space, or before the first word of a line)
// is taken inside the run's loop with the spaces after it; a control byte
// goes through the general break-byte step, which drops it the same way and
// also ends the run there.  So a document with '~' standing for dropped
// spaces must give the same tokens and fill for fill the same lengths when
// each '~' is a space as when it is the byte 0x01.
struct DroppedSpaces {
  const char* name;
  std::string pattern;
};

class SpacesDropped : public ::testing::TestWithParam<DroppedSpaces> {};

TEST_P(SpacesDropped, GiveWhatDroppedControlBytesGive) {
  std::string spaces = GetParam().pattern;
  std::string controls = spaces;
  for (char& c : spaces)
    if (c == '~') c = ' ';
  for (char& c : controls)
    if (c == '~') c = '\x01';
  for (const std::vector<int32_t>& sizes :
       {std::vector<int32_t>{4096}, std::vector<int32_t>{1, 12}, std::vector<int32_t>{30},
        std::vector<int32_t>{64, 7}}) {
    htmtest::Steps steps;
    steps.sizes = sizes;
    const htmtest::Read want = htmtest::readDocument(controls, steps);
    const htmtest::Read got = htmtest::readDocument(spaces, steps);
    ASSERT_EQ(want.listing().find("ERROR"), std::string::npos) << want.listing();
    EXPECT_EQ(got.listing(), want.listing()) << "fills of " << sizes[0];
    EXPECT_EQ(got.run.lengths, want.run.lengths) << "fills of " << sizes[0];
  }
}

INSTANTIATE_TEST_SUITE_P(
    Places, SpacesDropped,
    ::testing::Values(DroppedSpaces{"BetweenWords", "one ~~~two ~three"},
                      DroppedSpaces{"ManyBetweenWords", "one " + std::string(70, '~') + "two"},
                      DroppedSpaces{"AtALineStart", "<p>~~~~first<br> ~~second"},
                      DroppedSpaces{"AfterALineEnd", "one\n~~~~two"},
                      DroppedSpaces{"AtTheEnd", "end ~~~~"},
                      // The run before them is text: it ends the break before it, so the
                      // paragraph after it still breaks twice.
                      DroppedSpaces{"BetweenBreaksAndAParagraph", "a<br><br>b ~~<p>c"},
                      DroppedSpaces{"BeforeATagAndAReference", "a ~~~<b>b ~~</b>c ~&amp; ~~&lt;"},
                      DroppedSpaces{"InHiddenText", "<title>t ~~~t</title>x ~~y"},
                      DroppedSpaces{"InAStyleSheet", "<style>a ~~~b</style>x"},
                      DroppedSpaces{"AcrossTheRefillMark", std::string(2540, 'x') + " " +
                                                               std::string(45, '~') + "y " +
                                                               std::string(3000, 'z') + " ~~~end"},
                      DroppedSpaces{"AfterALongRun", std::string(150, 'r') + " ~~~~~~s"}),
    htmtest::CaseName());

// Documents that pass through every branch of the text step: words, single
// and repeated spaces, line ends, tabs, runs longer than any fixed copy,
// tags, references, preformatted text and double-byte characters.
std::string mixedDocument(uint32_t seed, bool doubleByte) {
  static const char* const pieces[] = {
      "word ",   "text",       " ",        "  ",    "\n",         "\r\n",  "\t",
      "<b>",     "</b>",       "<em>",     "</em>", "<p>",        "<br>",  "&amp;",
      "&Eacute", "&#233;",     "&nosuch;", "& ",    "<",          "<pre>", "</pre>",
      "x.",      "<a href=u>", "</a>",     "\x0c",  "<!-- c -->", "&lt;",  ">"};
  std::string doc;
  uint32_t state = seed;
  const auto next = [&state] {
    state = state * 1103515245u + 12345u;
    return state >> 8;
  };
  while (doc.size() < 9000) {
    const uint32_t pick = next() % 40;
    if (pick < sizeof pieces / sizeof pieces[0]) {
      doc += pieces[pick];
    } else if (pick < 36) {
      // A run of letters and single spaces from 1 to 200 bytes.
      const uint32_t length = 1 + next() % 200;
      for (uint32_t i = 0; i < length; ++i)
        doc += next() % 6 == 0 ? ' ' : static_cast<char>('a' + next() % 26);
    } else if (doubleByte) {
      // Shift-JIS characters (lead 0x82, 0x88 or 0xE0; trails from 0x40).
      const uint32_t count = 1 + next() % 40;
      for (uint32_t i = 0; i < count; ++i) {
        const char leads[] = {'\x82', '\x88', '\xE0'};
        doc += leads[next() % 3];
        doc += static_cast<char>(0x40 + next() % 0xBC);
      }
    } else {
      doc += "\xE9t\xE9 ";
    }
  }
  return doc;
}

struct FormCase {
  const char* name;
  uint32_t seed;
  uint32_t charset;  // the host's character set; 1: Shift-JIS
  int32_t bufferSize;
};

class TextStepForms : public ::testing::TestWithParam<FormCase> {};

TEST_P(TextStepForms, WriteTheSameTokens) {
  if (wideBlocksAvailable() == 0)
    GTEST_SKIP() << "this processor has no AVX2: only the baseline form runs here";
  const FormCase& c = GetParam();
  const std::string doc = mixedDocument(c.seed, c.charset == 1);
  htmtest::Steps steps;
  // The first fill writes only the opening tokens, so that every byte of
  // text is scanned in a later one, after the hook below; fills of one byte
  // stay between the others.
  steps.sizes = {1, c.bufferSize};
  steps.charset = c.charset;
  const std::string wide = htmtest::readDocument(doc, steps).listing();
  int32_t baselineFills = 0;
  steps.beforeFill = [&baselineFills](htmhost::Session& s, int call) {
    HtmContext* cx = s.context();
    if (cx == nullptr || call == 0) return;
    // The classes are built by the first fill and kept while the character
    // set stays.
    EXPECT_EQ(cx->fillClasses.valid, 1);
    cx->fillClasses.wideBlocks = 0;
    ++baselineFills;
  };
  const std::string baseline = htmtest::readDocument(doc, steps).listing();
  ASSERT_GT(baselineFills, 0);
  ASSERT_EQ(wide.find("ERROR"), std::string::npos) << wide;
  EXPECT_EQ(baseline, wide) << htmtest::firstDifference(baseline, wide);
}

INSTANTIATE_TEST_SUITE_P(Documents, TextStepForms,
                         ::testing::Values(FormCase{"WesternLargeBuffer", 1, 0, 65536},
                                           FormCase{"WesternSmallBuffer", 2, 0, 4096},
                                           FormCase{"WesternTinyBuffer", 3, 0, 100},
                                           FormCase{"ShiftJisLargeBuffer", 4, 1, 65536},
                                           FormCase{"ShiftJisSmallBuffer", 5, 1, 4096}),
                         htmtest::CaseName());

}  // namespace
