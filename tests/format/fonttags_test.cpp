// Font and basefont tags: attribute orders, size levels, face lists and the
// colour stack with its end/set token order.
#include <gtest/gtest.h>

#include <string>

#include "core/context.h"
#include "format/fonts.h"
#include "host/charsets.h"
#include "host/listing.h"
#include "support/context.h"
#include "support/run.h"

namespace {

// Times New Roman is the body face (id 1, 12 points); Arial was registered
// for the heading fallback at the start (id 0).
const char* const kBodyFont = "FONT id=1 size=12 face=\"Times New Roman\"\n";

struct FontCase {
  const char* name;
  const char* html;
  std::string listing;  // after the preamble
};

class FontTags : public ::testing::TestWithParam<FontCase> {};

TEST_P(FontTags, Listing) {
  EXPECT_EQ(htmtest::body(GetParam().html), GetParam().listing);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FontTags,
    ::testing::Values(
        // The face given first is applied by the size; given after the size it
        // is pushed but not applied.
        FontCase{"FaceThenSize", "<font face=Arial size=5>a</font>b",
                 std::string("FONT id=0 size=18 face=\"Arial\"\nTEXT \"a\"\n") + kBodyFont +
                     "TEXT \"b\"\n"},
        FontCase{"SizeThenFace", "<font size=5 face=Arial>a</font>b",
                 std::string("FONT id=1 size=18 face=\"Times New Roman\"\nTEXT \"a\"\n") +
                     kBodyFont + "TEXT \"b\"\n"},
        FontCase{"FaceAlone", "<font face='Arial'>a</font>b",
                 std::string("FONT id=0 size=12 face=\"Arial\"\nTEXT \"a\"\n") + kBodyFont +
                     "TEXT \"b\"\n"},
        // Only the first face of a list is used.
        FontCase{"FaceListCutAtComma", "<font face=\"Verdana, Arial\">a",
                 "FONT id=2 size=12 face=\"Verdana\"\nTEXT \"a\"\n"},
        // Signed sizes count from the nearest level not set by a size.
        FontCase{"PlusTwoUnderSmall", "<small><font size=+2>a</font></small>",
                 "FONT id=1 size=10 face=\"Times New Roman\"\n"
                 "FONT id=1 size=14 face=\"Times New Roman\"\nTEXT \"a\"\n"
                 "FONT id=1 size=10 face=\"Times New Roman\"\n" +
                     std::string(kBodyFont)},
        FontCase{"PlusTwoUnderMarkedLevel", "<font size=6><font size=+2>a",
                 "FONT id=1 size=24 face=\"Times New Roman\"\n"
                 "FONT id=1 size=18 face=\"Times New Roman\"\nTEXT \"a\"\n"},
        FontCase{"NineClampsToSeven", "<font size=9>a",
                 "FONT id=1 size=36 face=\"Times New Roman\"\nTEXT \"a\"\n"},
        FontCase{"MinusFiveGivesOne", "<font size=-5>a",
                 "FONT id=1 size=8 face=\"Times New Roman\"\nTEXT \"a\"\n"},
        FontCase{"ZeroStaysZero", "<font size=\"0\">a",
                 "FONT id=1 size=9 face=\"Times New Roman\"\nTEXT \"a\"\n"},
        FontCase{"SignWithoutDigitsAddsThree", "<font size=+>a",
                 "FONT id=1 size=24 face=\"Times New Roman\"\nTEXT \"a\"\n"},
        // The level becomes the tag's size number: a later size= without
        // digits repeats it, and a sign counts from it.
        FontCase{"EmptySecondSizeRepeatsTheLevel", "<font size=+1 size=>a",
                 "FONT id=1 size=14 face=\"Times New Roman\"\n"
                 "FONT id=1 size=14 face=\"Times New Roman\"\nTEXT \"a\"\n"},
        FontCase{"SignWithoutDigitsCountsFromTheLevel", "<font size=-1 size=+>a",
                 "FONT id=1 size=10 face=\"Times New Roman\"\n"
                 "FONT id=1 size=18 face=\"Times New Roman\"\nTEXT \"a\"\n"},
        FontCase{"HugeNumberClamps", "<font size=99999999999999999999>a",
                 "FONT id=1 size=36 face=\"Times New Roman\"\nTEXT \"a\"\n"},
        // A size named without a value pushes nothing; its closing tag still
        // writes the font.
        FontCase{"SizeWithoutValue", "<font size>a</font>b",
                 std::string("TEXT \"a\"\n") + kBodyFont + "TEXT \"b\"\n"},
        FontCase{"BaseFont", "<basefont size=4>a</basefont>b",
                 std::string("FONT id=1 size=14 face=\"Times New Roman\"\nTEXT \"a\"\n") +
                     kBodyFont + "TEXT \"b\"\n"},
        // Colours: end the old one when it was set, set the new one unless it
        // is the default.
        FontCase{
            "ColourAndClose", "<font color=red>x</font>y",
            std::string("COLOR 0x0000FF\nTEXT \"x\"\n") + kBodyFont + "COLOR end\nTEXT \"y\"\n"},
        FontCase{"BlackInsideRed", "<font color=red>a<font color=black>b</font>c</font>d",
                 std::string("COLOR 0x0000FF\nTEXT \"a\"\nCOLOR end\nTEXT \"b\"\n") + kBodyFont +
                     "COLOR 0x0000FF\nTEXT \"c\"\n" + kBodyFont + "COLOR end\nTEXT \"d\"\n"},
        FontCase{"BlueInsideRed", "<font color=red>a<font color='#0000ff'>b</font>c</font>d",
                 std::string("COLOR 0x0000FF\nTEXT \"a\"\nCOLOR end\nCOLOR 0xFF0000\n"
                             "TEXT \"b\"\n") +
                     kBodyFont + "COLOR end\nCOLOR 0x0000FF\nTEXT \"c\"\n" + kBodyFont +
                     "COLOR end\nTEXT \"d\"\n"},
        FontCase{
            "SameColourTwiceWritesNothing", "<font color=red>a<font color=RED>b</font>c",
            std::string("COLOR 0x0000FF\nTEXT \"a\"\nTEXT \"b\"\n") + kBodyFont + "TEXT \"c\"\n"},
        FontCase{"BadColourKeepsTheOld", "<font color=#fff>a", "TEXT \"a\"\n"},
        // A broken hexadecimal value must not carry the tag past its '>'.
        FontCase{"BrokenHexBeforeTagEnd", "<font color=ab>text</font>",
                 std::string("TEXT \"text\"\n") + kBodyFont},
        // Closing tags with nothing open still write the font.
        FontCase{"CloseWithoutOpen", "a</font>b",
                 std::string("TEXT \"a\"\n") + kBodyFont + "TEXT \"b\"\n"},
        // A tag cut off by the end of the input pushes nothing; it is text.
        FontCase{"CutOffTag", "a<font color=red",
                 "TEXT \"a\"\nTEXT \"<\"\nTEXT \"font color=red\"\n"}),
    [](const ::testing::TestParamInfo<FontCase>& param) { return std::string(param.param.name); });

// The colour stack never grows past 16 entries; the closing tags then unwind
// what is left.
TEST(FontColourStack, SeventeenNestedColoursKeepDepthFifteen) {
  std::string html;
  for (int i = 1; i <= 17; ++i) html += "<font color=#0000" + std::to_string(10 + i) + ">x";
  htmtest::Started doc(html);
  ASSERT_EQ(doc.initResult, 0);
  doc.session.fill(4096);
  const FontState& f = doc.cx->fonts;
  EXPECT_EQ(f.colourDepth, 15);
  EXPECT_EQ(f.colourStack[15], 0x270000u);  // the 17th colour replaced the 16th
  EXPECT_EQ(f.colourStack[14], 0x240000u);
  EXPECT_EQ(f.colourStack[0], 0u);
}

TEST(FontColourStack, FaceAndSizePushesAreUndoneByTheClosingTag) {
  htmtest::Started doc("<h1><font face=Verdana size=+1 color=red>a</font>b");
  ASSERT_EQ(doc.initResult, 0);
  doc.session.fill(4096);
  const FontState& f = doc.cx->fonts;
  EXPECT_EQ(f.fontDepth, 1);
  EXPECT_EQ(f.fontStack[1].code, 0);  // the heading
  EXPECT_EQ(f.sizeDepth, 0);
  EXPECT_EQ(f.colourDepth, 0);
}

// However many sizes one tag gives, its output stays within what the size
// stack can hold.
TEST(FontTagOutput, RepeatedSizesInOneTagStayBounded) {
  std::string html = "<font";
  for (int i = 0; i < 400; ++i) html += " size=" + std::to_string(1 + i % 7);
  html += ">a";
  const std::string listing = htmtest::body(html, 0, 64);
  EXPECT_EQ(listing.find("ERROR"), std::string::npos) << listing;
  size_t fonts = 0;
  for (size_t at = listing.find("FONT "); at != std::string::npos;
       at = listing.find("FONT ", at + 1))
    ++fonts;
  EXPECT_EQ(fonts, 20u);
  EXPECT_NE(listing.find("TEXT \"a\""), std::string::npos);
}

// Attributes that lie beyond the end of the first window are read after the
// tag's own refill.
TEST(FontTagAcrossRefill, AttributesBeyondTheWindowEnd) {
  for (int pad : {500, 530, 560, 600}) {
    const std::string html = std::string(2500, 'w') + "<font" +
                             std::string(static_cast<size_t>(pad), ' ') +
                             "face=\"Verdana\" color=#ff0000 size=+1>x</font>";
    const std::string listing = htmtest::body(html);
    const std::string expected =
        std::string("FONT id=2 size=14 face=\"Verdana\"\nCOLOR 0x0000FF\n") + "TEXT \"x\"\n" +
        kBodyFont + "COLOR end\n";
    ASSERT_GE(listing.size(), expected.size()) << listing;
    EXPECT_EQ(listing.substr(listing.size() - expected.size()), expected) << pad;
  }
}

// Attribute names are compared without case; a name one letter off is
// another attribute.
TEST(FontTagNames, AnyCaseMeansTheSameAndNearNamesNothing) {
  const std::string lower = htmtest::body("<font face=Arial size=5 color=#ff0000>a</font>b");
  EXPECT_NE(lower.find("FONT id=0 size=18 face=\"Arial\"\n"), std::string::npos) << lower;
  EXPECT_NE(lower.find("COLOR 0x0000FF\n"), std::string::npos) << lower;
  EXPECT_EQ(htmtest::body("<font FACE=Arial SiZe=5 cOLOR=#ff0000>a</font>b"), lower);
  const std::string near = htmtest::body("<font fase=Arial sise=5 colar=#ff0000>a</font>b");
  EXPECT_EQ(near.find("Arial"), std::string::npos) << near;
  EXPECT_EQ(near.find("size=18"), std::string::npos) << near;
  EXPECT_EQ(near.find("COLOR"), std::string::npos) << near;
}

// Where the attribute reader stops decides where the tag ends: on its '>',
// on a '<' that starts the next tag, or not on a '>' that is the second
// byte of a double-byte character of the tag character set.
TEST(FontTagEnd, EndsOnItsCloseOrTheNextTagButNotInsideACharacter) {
  htmtest::Steps shiftJis;
  shiftJis.prepareHost = [](htmhost::Host& host) { host.setScanCharset(htmhost::kShiftJis); };
  EXPECT_EQ(htmtest::readDocument("<font size=+1\x83>x>y</font>z", shiftJis).text(), "yz");
  EXPECT_EQ(htmtest::readDocument("<font size=+1 \x83>x>y</font>z", shiftJis).text(), "yz");
  EXPECT_EQ(htmtest::readDocument("<font size=+1>x>y</font>z", shiftJis).text(), "x>yz");
  EXPECT_EQ(htmtest::readDocument("<font size=+1\x83>x>y</font>z").text(), "x>yz");
  const std::string next = htmtest::body("<font color=#ff0000<b>x</b>");
  EXPECT_EQ(next, "COLOR 0x0000FF\nATTR +bold\nTEXT \"x\"\nATTR -bold\n") << next;
}

}  // namespace
