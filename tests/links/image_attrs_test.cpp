// The attribute scan of an image tag passes over bytes that start no name
// it reads many at a time; it must find every name where the byte-by-byte
// scan finds it, wherever the name falls among those blocks and whatever
// its case, and stop at the same '>' or '<'.
#include <gtest/gtest.h>
#include <htmreader/htmreader.h>

#include <string>

#include "links/link_run.h"
#include "support/names.h"

namespace {

// What the host was offered and the tokens after the preamble.
std::string read(const std::string& html) {
  linktest::Reading r(html);
  r.host.setString(466, "[image]");
  r.read();
  std::string out;
  for (const auto& e : r.host.notifier().eventsOf(HTM_EVENT_IMAGE)) out += "offer " + e.text + "\n";
  out += r.listing();
  EXPECT_TRUE(r.freeAndCheck());
  return out;
}

struct ImageScanCase {
  const char* name;
  const char* before;  // attributes before the padding
  const char* after;   // attributes after it, the tag's end and what follows
  const char* expected;
};

class ImageScan : public ::testing::TestWithParam<ImageScanCase> {};

// A title of every length from none to three blocks and more, of bytes the
// scan passes over and of bytes where it must look ('a', 's', 'h', 'w' of
// either case, none of them starting a name), moves the names across the
// blocks without changing what the tag gives.
TEST_P(ImageScan, SameWhereverTheNamesFall) {
  const ImageScanCase& c = GetParam();
  for (const char* fill : {"x", "aShW", "=\t"}) {
    std::string title;
    for (size_t length = 0; length <= 52; ++length) {
      const std::string html =
          std::string("<p>t<img ") + c.before + " title=\"" + title + "\" " + c.after;
      EXPECT_EQ(read(html), c.expected) << html;
      title += fill[length % std::char_traits<char>::length(fill)];
    }
  }
}

const ImageScanCase kImageScanCases[] = {
    {"sizes and a source after the title", "", "src=\"p/a.png\" width=30 height=20>u",
     "offer p/a.png\noffer p/a.png\nTEXT \"t\"\nIMAGE \"p/a.png\" 450x300\nTEXT \"u\"\n"},
    {"names in capitals", "ALT=x", "HEIGHT=2 WIDTH=3 SRC=b.gif>",
     "offer b.gif\noffer b.gif\nTEXT \"t\"\nIMAGE \"b.gif\" 45x30\n"},
    {"a source before the title", "src=c.gif align=left", "height=\"4\" width=\"5\">v",
     "offer c.gif\noffer c.gif\nTEXT \"t\"\nIMAGE \"c.gif\" 75x60\nTEXT \"v\"\n"},
    // Only white space and '"' are passed over before a size.
    {"a size in single quotes reads as none", "src=c.gif", "height='4' width=5>v",
     "offer c.gif\noffer c.gif\nTEXT \"t\"\nIMAGE \"c.gif\" 0x0\nTEXT \"v\"\n"},
    {"a size without the other", "src=d.gif", "width=9>",
     "offer d.gif\noffer d.gif\nTEXT \"t\"\nIMAGE \"d.gif\" 0x0\n"},
    {"the tag ends at the next tag", "src=e.gif", "width=9 height=9<b>w</b>",
     "offer e.gif\noffer e.gif\nTEXT \"t\"\nIMAGE \"e.gif\" 135x135\nATTR +bold\nTEXT \"w\"\n"
     "ATTR -bold\n"},
};
INSTANTIATE_TEST_SUITE_P(Tags, ImageScan, ::testing::ValuesIn(kImageScanCases),
                         htmtest::CaseName());

// The offers and the image token alone, without the text around the tag,
// which a refill may split.
std::string imageLines(const std::string& listing) {
  std::string out;
  for (size_t at = 0; at < listing.size();) {
    const size_t end = listing.find('\n', at);
    const std::string line = listing.substr(at, end - at + 1);
    if (line.rfind("offer ", 0) == 0 || line.rfind("IMAGE ", 0) == 0) out += line;
    at = end + 1;
  }
  return out;
}

// An image tag at every place across the window's refill mark and its end.
TEST(ImageScanWindow, AcrossRefill) {
  for (size_t from : {2530u, 3030u}) {
    for (size_t pad = from; pad <= from + 60; ++pad) {
      const std::string html = std::string(pad, 'p') +
                               "<img title=\"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx\" src=f.gif "
                               "width=2 height=3>q";
      EXPECT_EQ(imageLines(read(html)), "offer f.gif\noffer f.gif\nIMAGE \"f.gif\" 30x45\n") << pad;
    }
  }
}

}  // namespace
