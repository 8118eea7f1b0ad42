// The body tag's attributes: text and link colours, the background colour
// and image sent to the host, and the document's direction.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/context.h"
#include "links/link_run.h"

namespace {

struct BodyCase {
  const char* name;
  const char* html;
  std::string listing;  // after the preamble
};

// Failure messages name the case (and gtest does not dump the record's
// bytes, string internals included).
void PrintTo(const BodyCase& c, std::ostream* os) {
  *os << c.name;
}

class BodyListing : public ::testing::TestWithParam<BodyCase> {};

TEST_P(BodyListing, Tokens) {
  linktest::Reading r(GetParam().html);
  r.read();
  EXPECT_EQ(r.listing(), GetParam().listing);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BodyListing,
    ::testing::Values(
        BodyCase{"TextColour", "<body text=#0000FF>a", "COLOR 0xFF0000\nTEXT \"a\"\n"},
        // Black is the default colour and cannot be applied.
        BodyCase{"TextBlackWritesNothing", "<body text=black>a", "TEXT \"a\"\n"},
        // The body's colour is the one restored when the font levels close.
        BodyCase{"TextColourIsTheBase", "<body text=#0000FF><font color=red>a</font>b",
                 "COLOR 0xFF0000\nCOLOR end\nCOLOR 0x0000FF\nTEXT \"a\"\n"
                 "FONT id=1 size=12 face=\"Times New Roman\"\nCOLOR end\nCOLOR 0xFF0000\n"
                 "TEXT \"b\"\n"},
        BodyCase{"RightToLeft", "<body dir=rtl>a", "DIRECTION document-rtl\nTEXT \"a\"\n"},
        BodyCase{"LeftToRightWritesNothing", "<body dir=ltr>a", "TEXT \"a\"\n"},
        BodyCase{"AlignmentIgnored", "<body align=center>a", "TEXT \"a\"\n"},
        BodyCase{"VisitedAndActiveColoursDropped", "<body vlink=red alink=blue align=left>a",
                 "TEXT \"a\"\n"},
        // The link colour goes into every later link start.
        BodyCase{"LinkColour", "<body link=#00FF00><a href=\"#s\">x</a>",
                 "TEXT \" \"\nLINK start hotspot=0 colour=0x00FF00 cursor=0x43550001 "
                 "anchor=1\nTEXT \"x\"\nLINK end\n"},
        BodyCase{"ClosingBodyChangesNothing", "a</body>b", "TEXT \"a\"\nTEXT \"b\"\n"}),
    [](const ::testing::TestParamInfo<BodyCase>& p) { return std::string(p.param.name); });

// The background colour after the default white of the first fill.
TEST(BodyTag, BackgroundColourSentToTheHost) {
  linktest::Reading r("<body bgcolor=silver>a");
  r.read();
  const auto events = r.host.notifier().eventsOf(HTM_EVENT_BACKGROUND);
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].value, 0xFFFFFFu);
  EXPECT_EQ(events[1].value, 0xC0C0C0u);
  EXPECT_EQ(r.cx()->body.backgroundColour, 0xC0C0C0u);
}

TEST(BodyTag, BackgroundAndColourInOneTag) {
  linktest::Reading r("<body background=\"img/back.gif\" bgcolor=#102030>");
  r.read();
  EXPECT_EQ(r.cx()->body.backgroundColour, 0x302010u);
  ASSERT_EQ(r.host.notifier().eventsOf(HTM_EVENT_BACKGROUND_IMAGE).size(), 1u);
}

struct BackgroundCase {
  const char* name;
  std::string html;
  std::string refused;  // the host refuses this path
  std::vector<std::string> offered;
  std::string announced;  // event 7's path; empty for none
};

class BodyBackground : public ::testing::TestWithParam<BackgroundCase> {};

TEST_P(BodyBackground, OfferedThenAnnounced) {
  const BackgroundCase& c = GetParam();
  linktest::Reading r(c.html);
  const std::string refused = c.refused;
  r.host.notifier().setImagePolicy(
      [refused](const std::string& p) { return refused == "*" || p == refused ? 0 : 1; });
  r.read();
  std::vector<std::string> offered;
  for (const auto& e : r.host.notifier().eventsOf(HTM_EVENT_IMAGE)) offered.push_back(e.text);
  EXPECT_EQ(offered, c.offered);
  const auto announced = r.host.notifier().eventsOf(HTM_EVENT_BACKGROUND_IMAGE);
  if (c.announced.empty()) {
    EXPECT_TRUE(announced.empty());
  } else {
    ASSERT_EQ(announced.size(), 1u);
    EXPECT_EQ(announced[0].text, c.announced);
  }
}

const std::string kLongFolder(1500, 'f');

INSTANTIATE_TEST_SUITE_P(
    Cases, BodyBackground,
    ::testing::Values(
        BackgroundCase{"AcceptedWhole",
                       "<body background=\"img/back.gif\">",
                       "",
                       {"img/back.gif"},
                       "img/back.gif"},
        BackgroundCase{"FileNameAfterRefusal",
                       "<body background=\"img/back.gif\">",
                       "img/back.gif",
                       {"img/back.gif", "back.gif"},
                       "back.gif"},
        BackgroundCase{
            "RefusedBoth", "<body background=img/back.gif>", "*", {"img/back.gif", "back.gif"}, ""},
        // Far longer than a 264-byte buffer: offered and announced whole.
        BackgroundCase{"OverLongKeptWhole",
                       "<body background=\"" + kLongFolder + "/back.gif\">",
                       "",
                       {kLongFolder + "/back.gif"},
                       kLongFolder + "/back.gif"}),
    [](const ::testing::TestParamInfo<BackgroundCase>& p) { return std::string(p.param.name); });

}  // namespace
