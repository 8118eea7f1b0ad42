// Anchor tags: the tokens of links and named anchors in their order, the
// stored hotspot entries, waiting links completed by a later name, the
// option bits, and tags that end early.
#include <gtest/gtest.h>

#include <string>

#include "core/context.h"
#include "links/link_run.h"
#include "support/run.h"

namespace {

const std::string kSpace = "TEXT \" \"\n";
const std::string kEnd = "LINK end\n";
// A link start in interactive use: the link colour, and the hand cursor when
// the link can be followed.
std::string start(int hotspot, int anchor, bool active = true) {
  return "LINK start hotspot=" + std::to_string(hotspot) +
         " colour=0x990000 cursor=" + (active ? "0x43550001" : "0x0") +
         " anchor=" + std::to_string(anchor) + "\n";
}
std::string anchor(int n) {
  return "LINK anchor " + std::to_string(n) + "\n";
}
std::string text(const std::string& t) {
  return "TEXT \"" + t + "\"\n";
}

struct AnchorCase {
  const char* name;
  const char* html;
  uint32_t flags;
  std::string listing;  // after the preamble
};

class AnchorListing : public ::testing::TestWithParam<AnchorCase> {};

TEST_P(AnchorListing, Tokens) {
  linktest::Reading r(GetParam().html, GetParam().flags);
  r.read();
  EXPECT_EQ(r.listing(), GetParam().listing);
  EXPECT_EQ(r.errors, "");
  EXPECT_TRUE(r.freeAndCheck());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnchorListing,
    ::testing::Values(
        AnchorCase{"NameThenLinkToIt", "<a name=s>A</a><a href=\"#s\">B</a>", 0,
                   anchor(1) + text("A") + kSpace + start(0, 1) + text("B") + kEnd},
        // The target number is known before the name is defined.
        AnchorCase{"LinkBeforeItsName", "<a href=\"#s\">B</a><a name=s>A</a>", 0,
                   kSpace + start(0, 1) + text("B") + kEnd + anchor(1) + text("A")},
        // A missing local file makes an inactive link that is still a hotspot.
        AnchorCase{"MissingLocalFileIsInactive", "<a href=x.htm>A</a>", 0,
                   kSpace + start(0, 0, false) + text("A") + kEnd},
        AnchorCase{
            "SecondLinkClosesTheFirst", "<a href=\"#p\">A<a href=\"#q\">B</a>", 0,
            kSpace + start(0, 1) + text("A") + kEnd + kSpace + start(1, 2) + text("B") + kEnd},
        AnchorCase{"ClosingTagWithoutLinkWritesNothing", "A</a>B", 0, text("A") + text("B")},
        AnchorCase{"NameDefinedTwiceWithoutLinks", "<a name=s>A<a name=s>B", 0,
                   anchor(1) + text("A") + text("B")},
        // Once a link refers to the name, each definition writes its token.
        AnchorCase{"NameDefinedTwiceWithLinkBetween", "<a name=s>A<a href=#s>L</a><a name=s>B", 0,
                   anchor(1) + text("A") + kSpace + start(0, 1) + text("L") + kEnd + anchor(1) +
                       text("B")},
        AnchorCase{"NameAndHrefInOneTag", "<a name=t href=\"#t\">A</a>", 0,
                   anchor(1) + kSpace + start(0, 1) + text("A") + kEnd},
        // An href without a value is nothing to do: the open link stays open.
        AnchorCase{"HrefWithoutValueKeepsLinkOpen", "<a href=\"#s\">A<a href>B</a>", 0,
                   kSpace + start(0, 1) + text("A") + text("B") + kEnd},
        AnchorCase{"LessThanEndsTheTagWithoutLink", "<a href=\"#s\" <b>A</b>", 0,
                   "ATTR +bold\n" + text("A") + "ATTR -bold\n"},
        AnchorCase{"TextOnlyMakesNoLinks", "<a name=s href=\"#s\">A</a>", HTM_OPT_TEXT_ONLY,
                   text("A")},
        AnchorCase{"ImageRefsMakeNoLinks", "<a href=\"#s\">A</a>", HTM_OPT_IMAGE_REFS, text("A")},
        // Conversion use: no space, no colour, no cursor.
        AnchorCase{"KeepLinksInConversionUse", "<a href=\"#s\">A</a><a name=s>",
                   HTM_OPT_IMAGE_REFS | HTM_OPT_KEEP_LINKS,
                   "LINK start hotspot=0 colour=0x000000 cursor=0x0 anchor=1\n" + text("A") + kEnd +
                       anchor(1)}),
    [](const ::testing::TestParamInfo<AnchorCase>& p) { return std::string(p.param.name); });

struct UrlCase {
  const char* name;
  const char* html;
  uint32_t flags;
  int32_t hotspot;
  std::string url;
};

class StoredEntry : public ::testing::TestWithParam<UrlCase> {};

TEST_P(StoredEntry, Url) {
  linktest::Reading r(GetParam().html, GetParam().flags);
  r.read();
  EXPECT_EQ(r.url(GetParam().hotspot), GetParam().url);
  EXPECT_TRUE(r.freeAndCheck());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoredEntry,
    ::testing::Values(
        UrlCase{"SlashesBecomeBackslashes", "<a href=A/B.htm>x</a>", 0, 0, "A\\B.htm"},
        UrlCase{"BaseKeepsSlashes", "<base href=\"http://h/d/\"><a href=A/B.htm>x</a>", 0, 0,
                "A/B.htm"},
        UrlCase{"WebAddressKeepsSlashes", "<a href=\"http://h/a/b\">x</a>", 0, 0, "http://h/a/b"},
        UrlCase{"FragmentAndQueryCut", "<a href=\"p.htm#frag?q=1\">x</a>", 0, 0, "p.htm"},
        UrlCase{"QueryCut", "<a href=\"p.htm?q=1#f\">x</a>", 0, 0, "p.htm"},
        UrlCase{"WebAddressKeepsFragment", "<a href=\"http://h/p#f\">x</a>", 0, 0, "http://h/p#f"},
        UrlCase{"EmptyHrefIsEmpty", "<a href=\"\">x</a>", 0, 0, ""},
        UrlCase{"LinkToUndefinedNameIsEmpty", "<a href=\"#nowhere\">x</a>", 0, 0, ""},
        UrlCase{"AnchorReferenceReadsAsHash", "<a name=s><a href=\"#s\">x</a>", 0, 0, "#"},
        UrlCase{"NamesMatchWithoutCase", "<a name=Sec><a href=\"#sEC\">x</a>", 0, 0, "#"},
        UrlCase{"PrefixIsNotTheName", "<a name=se><a href=\"#sec\">x</a>", 0, 0, ""},
        UrlCase{"SecondHrefReplacesTheFirst", "<a href=\"http://a\" href=\"http://b\">x</a>", 0, 0,
                "http://b"},
        UrlCase{"TargetAppendedInConversionUse", "<a href=\"u\" target=\"w\">x</a>",
                HTM_OPT_IMAGE_REFS | HTM_OPT_KEEP_LINKS, 0, "u \\t w"},
        UrlCase{"TargetBeforeHrefNotFound", "<a target=\"w\" href=\"u\">x</a>",
                HTM_OPT_IMAGE_REFS | HTM_OPT_KEEP_LINKS, 0, "u"},
        UrlCase{"TargetIgnoredInInteractiveUse", "<a href=\"http://u\" target=\"w\">x</a>", 0, 0,
                "http://u"}),
    [](const ::testing::TestParamInfo<UrlCase>& p) { return std::string(p.param.name); });

// Links that wait for their name all receive the reference when it comes,
// also past the waiting list's first five places.
TEST(WaitingLinks, AllCompletedByTheName) {
  for (int links : {1, 2, 5, 6, 11}) {
    std::string html;
    for (int i = 0; i < links; ++i) html += "<a href=\"#s\">x</a>";
    html += "<a name=s>";
    linktest::Reading r(html);
    r.read();
    for (int i = 0; i < links; ++i) {
      EXPECT_EQ(r.url(i), "#") << links << " links, hotspot " << i;
      r.host.notifier().clearEvents();
      r.session().hotspotHit(i);
      const auto jumps = r.host.notifier().eventsOf(HTM_EVENT_JUMP);
      ASSERT_EQ(jumps.size(), 1u) << links << " links, hotspot " << i;
      EXPECT_EQ(jumps[0].value, 1u);
    }
    EXPECT_TRUE(r.freeAndCheck()) << links << " links";
  }
}

// Two hrefs to one waiting name in the same tag store into the same entry;
// the definition gives it one reference and loses no block.
TEST(WaitingLinks, TwoHrefsInOneTagShareTheEntry) {
  linktest::Reading r("<a href=\"#s\" href=\"#s\">x</a><a href=\"#s\">y</a><a name=s>");
  r.read();
  EXPECT_EQ(r.url(0), "#");
  EXPECT_EQ(r.url(1), "#");
  EXPECT_TRUE(r.freeAndCheck());
}

// A tag can name href and give its value to a name after it ("hrefx
// name=n"): nothing is stored for the link, yet it is a hotspot with an
// empty entry.  The hotspot table must have that entry, also for the first
// link of a document and past every step the table grows by.
TEST(AnchorTag, HrefWithoutItsValueStillHasAnEntry) {
  for (int links : {1, 9, 10, 11, 25}) {
    std::string html;
    for (int i = 0; i < links; ++i) html += "<a hrefx name=n" + std::to_string(i) + ">t</a>";
    html += "<a href=\"http://u/\">last</a>";
    linktest::Reading r(html);
    r.read();
    EXPECT_EQ(r.errors, "") << links;
    ASSERT_EQ(r.cx()->links.hotspotCount, links + 1) << links;
    EXPECT_LE(r.cx()->links.hotspotCount, r.cx()->links.hotspotCapacity) << links;
    for (int i = 0; i < links; ++i) EXPECT_EQ(r.url(i), "") << links << " links, hotspot " << i;
    EXPECT_EQ(r.url(links), "http://u/") << links;
    EXPECT_TRUE(r.freeAndCheck()) << links;
  }
}

// A tag cut off by the end of the input leaves no link: its '<' and the
// rest are text, and no block is lost.
TEST(AnchorTag, CutOffByTheEndOfInput) {
  linktest::Reading r("A<a href=\"x/y.htm\" name=n");
  r.read();
  EXPECT_EQ(r.listing(), text("A") + text("<") + "TEXT \"a href=\\\"x/y.htm\\\" name=n\"\n");
  EXPECT_TRUE(r.freeAndCheck());
}

// Cut off without a value read: the scan is simply put back.
TEST(AnchorTag, CutOffWithoutAValue) {
  linktest::Reading r("A<a name");
  r.read();
  EXPECT_EQ(r.listing(), text("A") + text("<") + text("a name"));
  EXPECT_TRUE(r.freeAndCheck());
}

// The same, with the tag crossing a refill: the window and the stream are
// put back, and the tag's bytes come out as they were written.
TEST(AnchorTag, CutOffAfterARefill) {
  const std::string filler(3000, 'f');
  linktest::Reading r(filler + "<a href=\"a/b.htm\" title=\"" + std::string(600, 't'));
  r.read();
  const std::string joined = [&] {
    std::string s;
    for (const auto& t : r.tokens)
      if (t.code == TK_TEXT) s += t.bytes(4, t.u32(0));
    return s;
  }();
  EXPECT_NE(joined.find("<a href=\"a/b.htm\""), std::string::npos);
  EXPECT_EQ(r.listing().find("LINK"), std::string::npos);
  EXPECT_TRUE(r.freeAndCheck());
}

// A link whose '>' is the last byte of the input is still a hotspot, and
// the check for its local file is made all the same: the missing file
// leaves it inactive.
TEST(AnchorTag, LinkAtTheVeryEndOfInput) {
  for (const char* html : {"<a href=zz.htm>", "<a href=zz.htm >", "<a href=\"zz.htm\">"}) {
    linktest::Reading r(html);
    r.read();
    EXPECT_EQ(r.listing(), kSpace + start(0, 0, false)) << html;
    EXPECT_EQ(r.url(0), "zz.htm") << html;
  }
}

// A link value longer than the 512 bytes of look-ahead is read across a
// refill and stored whole.
TEST(AnchorTag, LongValueAcrossARefill) {
  const std::string value = "http://h/" + std::string(2000, 'v');
  linktest::Reading r(std::string(2500, 'f') + "<a href=\"" + value + "\">x</a>");
  r.read();
  EXPECT_EQ(r.url(0, 4096), value);
  EXPECT_TRUE(r.freeAndCheck());
}

// A target name longer than any fixed buffer is appended whole.
TEST(AnchorTag, LongTargetAppendedWhole) {
  const std::string target(1000, 'w');
  linktest::Reading r("<a href=\"u\" target=\"" + target + "\">x</a>",
                      HTM_OPT_IMAGE_REFS | HTM_OPT_KEEP_LINKS);
  r.read();
  EXPECT_EQ(r.url(0, 4096), "u \\t " + target);
  EXPECT_TRUE(r.freeAndCheck());
}

}  // namespace

namespace {

struct TakenBackCase {
  const char* name;
  const char* html;
  int32_t hotspot;  // the link made after the failed tag
  std::string url;
};

class TakenBack : public ::testing::TestWithParam<TakenBackCase> {};

// A tag that refers to a name and then makes no link (a '<' inside it, an
// href without a value) gives its hotspot number to the next link; the name
// defined later must not turn that link into a jump to it.
TEST_P(TakenBack, NextLinkKeepsItsAddress) {
  linktest::Reading r(GetParam().html);
  r.read();
  EXPECT_EQ(r.cx()->links.hotspotCount, GetParam().hotspot + 1);
  EXPECT_EQ(r.url(GetParam().hotspot), GetParam().url);
  r.host.notifier().clearEvents();
  r.session().hotspotHit(GetParam().hotspot);
  EXPECT_TRUE(r.host.notifier().eventsOf(HTM_EVENT_JUMP).empty());
  EXPECT_TRUE(r.freeAndCheck());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TakenBack,
    ::testing::Values(
        TakenBackCase{"OneWaitingLink", "<a href=\"#s\" <a href=\"http://x\">X</a><a name=s>", 0,
                      "http://x"},
        TakenBackCase{"HrefOfNameWithoutValue",
                      "<a href=\"#s\" name>x<a href=\"http://y\">Y</a><a name=s>", 0, "http://y"},
        TakenBackCase{"InAWaitingList",
                      "<a href=#s>A</a><a href=#s>B</a><a href=\"#s\" <a href=\"http://z\">Z</a>"
                      "<a name=s>",
                      2, "http://z"},
        TakenBackCase{"DefinedName",
                      "<a name=s><a href=\"#s\" <a href=\"http://w\">W</a><a name=s>", 0,
                      "http://w"},
        TakenBackCase{
            "ManyNamesInOneTag",
            "<a href=#a href=#b href=#c href=#d href=#e href=#f <a href=\"http://v\">V</a>"
            "<a name=a><a name=b><a name=c><a name=d><a name=e><a name=f>",
            0, "http://v"}),
    [](const ::testing::TestParamInfo<TakenBackCase>& p) { return std::string(p.param.name); });

// The name whose only waiting link was taken back is still defined, and a
// later link to it jumps there.
TEST(TakenBack, NameStillDefinedAfterwards) {
  linktest::Reading r("<a href=\"#s\" <b>x</b><a name=s>here<a href=\"#s\">to</a>");
  r.read();
  EXPECT_NE(r.listing().find("LINK anchor 1\n"), std::string::npos);
  EXPECT_EQ(r.url(0), "#");
  r.session().hotspotHit(0);
  const auto jumps = r.host.notifier().eventsOf(HTM_EVENT_JUMP);
  ASSERT_EQ(jumps.size(), 1u);
  EXPECT_EQ(jumps[0].value, 1u);
}

}  // namespace
