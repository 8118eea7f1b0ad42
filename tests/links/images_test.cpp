// Image tags: the two offers to the host, the token's reference and sizes,
// and the alternative text under each option.
#include "links/images.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "links/link_run.h"

namespace {

std::string text(const std::string& t) {
  return "TEXT \"" + t + "\"\n";
}

struct ImageCase {
  const char* name;
  const char* html;
  uint32_t flags;
  // The host's answer to an offered path; empty: accept everything.
  std::function<int32_t(const std::string&)> policy;
  std::vector<std::string> offered;
  std::string listing;  // after the preamble
};

class ImageTag : public ::testing::TestWithParam<ImageCase> {};

TEST_P(ImageTag, OffersAndTokens) {
  const ImageCase& c = GetParam();
  linktest::Reading r(c.html, c.flags);
  if (c.policy) r.host.notifier().setImagePolicy(c.policy);
  r.host.setString(466, "[image]");
  r.read();
  std::vector<std::string> offered;
  for (const auto& e : r.host.notifier().eventsOf(HTM_EVENT_IMAGE)) offered.push_back(e.text);
  EXPECT_EQ(offered, c.offered);
  EXPECT_EQ(r.listing(), c.listing);
  EXPECT_TRUE(r.freeAndCheck());
}

int32_t refuseAll(const std::string&) {
  return 0;
}
int32_t onlyFileName(const std::string& p) {
  return p == "n.gif" ? 1 : 0;
}

const uint32_t kConversion = HTM_OPT_IMAGE_REFS;
const uint32_t kConversionLinks = HTM_OPT_IMAGE_REFS | HTM_OPT_KEEP_LINKS;

INSTANTIATE_TEST_SUITE_P(
    Cases, ImageTag,
    ::testing::Values(
        // The scheme and host are dropped; the file name alone is offered next.
        ImageCase{"RefusedThenFileName",
                  "<img src=\"http://h/d/n.gif\">",
                  0,
                  onlyFileName,
                  {"d/n.gif", "n.gif"},
                  "IMAGE \"n.gif\" 0x0\n"},
        // Accepted at once: the second offer is the whole text again.
        ImageCase{"AcceptedFirst",
                  "<img src=\"http://h/d/n.gif\">",
                  0,
                  nullptr,
                  {"d/n.gif", "d/n.gif"},
                  "IMAGE \"d/n.gif\" 0x0\n"},
        ImageCase{"BackslashesBecomeSlashes",
                  "<img src=\"a\\b\\c.gif\">",
                  0,
                  nullptr,
                  {"a/b/c.gif", "a/b/c.gif"},
                  "IMAGE \"a/b/c.gif\" 0x0\n"},
        // In conversion use the token carries the value as written.
        ImageCase{"RawTextInConversionUse",
                  "<img src=\"http://h/a\\b.gif\">",
                  kConversion,
                  nullptr,
                  {"a/b.gif", "a/b.gif"},
                  "IMAGE \"http://h/a\\\\b.gif\" 0x0\n"},
        ImageCase{"SizesInTwips",
                  "<img width=50 height=20 src=p.gif>",
                  0,
                  nullptr,
                  {"p.gif", "p.gif"},
                  "IMAGE \"p.gif\" 750x300\n"},
        ImageCase{"OneSizeGivesNone",
                  "<img src=p.gif width=50>",
                  0,
                  nullptr,
                  {"p.gif", "p.gif"},
                  "IMAGE \"p.gif\" 0x0\n"},
        ImageCase{"PercentReadAsNumber",
                  "<img src=p.gif width=\"50%\" height=10>",
                  0,
                  nullptr,
                  {"p.gif", "p.gif"},
                  "IMAGE \"p.gif\" 750x150\n"},
        ImageCase{"ImageSpelledOut",
                  "<image src=p.gif>",
                  0,
                  nullptr,
                  {"p.gif", "p.gif"},
                  "IMAGE \"p.gif\" 0x0\n"},
        ImageCase{"NoSourceOffersEmptyText", "<img alt=x>", 0, refuseAll, {"", ""}, text("x")},
        ImageCase{"RefusedGivesAltText",
                  "<img src=p.gif alt=\"a picture\">",
                  0,
                  refuseAll,
                  {"p.gif", "p.gif"},
                  text("a picture")},
        ImageCase{"RefusedWithoutAltGivesHostText",
                  "<img src=p.gif>",
                  0,
                  refuseAll,
                  {"p.gif", "p.gif"},
                  text("[image]")},
        ImageCase{"EmptyAltWritesNothing",
                  "<img src=p.gif alt=\"\">",
                  0,
                  refuseAll,
                  {"p.gif", "p.gif"},
                  ""},
        // Text only: no image token even for an accepted image.
        ImageCase{"TextOnlyWritesAlt",
                  "<img src=p.gif alt=x>",
                  HTM_OPT_TEXT_ONLY,
                  nullptr,
                  {"p.gif", "p.gif"},
                  text("x")},
        ImageCase{"TextOnlyWithoutAltWritesHostText",
                  "<img src=p.gif>",
                  HTM_OPT_TEXT_ONLY,
                  nullptr,
                  {"p.gif", "p.gif"},
                  text("[image]")},
        // Conversion use: a refused image leaves its alt text only inside a link.
        ImageCase{"ConversionRefusedOutsideLink",
                  "<img src=p.gif alt=x>",
                  kConversion,
                  refuseAll,
                  {"p.gif", "p.gif"},
                  ""},
        ImageCase{"ConversionRefusedInsideLink",
                  "<a href=u><img src=p.gif alt=x></a>",
                  kConversionLinks,
                  refuseAll,
                  {"p.gif", "p.gif"},
                  "LINK start hotspot=0 colour=0x000000 cursor=0x0 anchor=0\n" + text("x") +
                      "LINK end\n"},
        // What was read is used; the dispatcher then gives the cut-off tag
        // back as text.
        ImageCase{"CutOffByTheEndOfInput",
                  "<img src=p.gif width=5",
                  0,
                  nullptr,
                  {"p.gif", "p.gif"},
                  "IMAGE \"p.gif\" 0x0\n" + text("<") + text("img src=p.gif width=5")}),
    [](const ::testing::TestParamInfo<ImageCase>& p) { return std::string(p.param.name); });

// A reference longer than an image token can carry within the fill's
// reserve counts as an image that cannot be shown; one that fits is
// carried whole.
TEST(ImageTag, OverLongReferenceGivesAltText) {
  const std::string fits(kMaxImageReference, 'r');
  const std::string tooLong(2000, 'r');
  linktest::Reading r("<img src=\"" + fits + "\" alt=a><img src=\"" + tooLong + "\" alt=b>");
  r.read();
  EXPECT_EQ(r.listing(), "IMAGE \"" + fits + "\" 0x0\n" + text("b"));
  EXPECT_EQ(r.errors, "");
  EXPECT_TRUE(r.freeAndCheck());
}

// Alternative texts longer than their 512 bytes, from the page or from the
// host, are cut to 511.
TEST(ImageTag, OverLongAltTextsCut) {
  linktest::Reading r("<img src=p alt=\"" + std::string(1000, 'a') + "\"><img src=q>");
  r.host.notifier().setImageResult(0);
  r.host.setString(466, std::string(1000, 'h'));
  r.read();
  EXPECT_EQ(r.listing(), text(std::string(511, 'a')) + text(std::string(511, 'h')));
  EXPECT_TRUE(r.freeAndCheck());
}

// Without the host's string service a refused image without alt leaves
// nothing.
TEST(ImageTag, NoHostStringWritesNothing) {
  linktest::Reading r("<img src=p>");
  r.host.notifier().setImageResult(0);
  r.read();
  EXPECT_EQ(r.listing(), "");
}

// An image ends a run of hard breaks as text does.
TEST(ImageTag, CountsAsTextOnTheLine) {
  linktest::Reading withImage("a<br><img src=p><p>b");
  withImage.read();
  linktest::Reading withText("a<br>x<p>b");
  withText.read();
  auto breaks = [](const std::string& listing) {
    size_t n = 0;
    for (size_t at = listing.find("BREAK"); at != std::string::npos;
         at = listing.find("BREAK", at + 1))
      ++n;
    return n;
  };
  EXPECT_EQ(breaks(withImage.listing()), breaks(withText.listing()));
}

}  // namespace
