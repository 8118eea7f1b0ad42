// An opening font tag of the usual shape (one blank, then size= with a
// one-digit level or color= with six digits, perhaps quoted, and the '>')
// is read where it lies; a tag of any other shape goes to the attribute
// loop.  Either way the tag must give what the loop gives, which the same
// tag after a second blank shows: the loop steps over it, and the quick
// read takes only a tag whose name follows the first blank.
#include <gtest/gtest.h>
#include <htmreader/htmreader.h>

#include <string>
#include <vector>

#include "core/context.h"
#include "format/fonts.h"
#include "format/fonttags.h"
#include "input/bytes.h"
#include "input/window.h"
#include "support/context.h"
#include "support/names.h"
#include "support/run.h"

namespace {

struct UsualFontCase {
  const char* name;
  const char* attrs;  // after "<font" and its blank, up to and with the tag's end
};

const UsualFontCase kUsualFontCases[] = {
    {"a level one up", "size=+1>"},
    {"a level one down", "size=-1>"},
    {"a plain level", "size=3>"},
    {"a quoted signed level", "size=\"+2\">"},
    {"a quoted plain level", "size=\"5\">"},
    {"a closing quote only", "size=+1\">"},
    {"a level that clamps to seven", "size=9>"},
    {"a level far up", "size=+7>"},
    {"a level far down", "size=-5>"},
    {"level zero", "size=0>"},
    {"a signed zero", "size=-0>"},
    {"a name in capitals", "SiZe=+1>"},
    {"two digits", "size=12>"},
    {"a sign without digits", "size=+>"},
    {"a single-quoted level", "size='+1'>"},
    {"two signs", "size=+-1>"},
    {"a blank before the level", "size= +1>"},
    {"a blank before the equals sign", "size =+1>"},
    {"a letter after the level", "size=+1x>"},
    {"two quotes after the level", "size=+1\"\">"},
    {"a second attribute after the level", "size=+1 color=red>"},
    {"the next tag after the level", "size=+1<b>"},
    {"six digits with a hash, quoted", "color=\"#336699\">"},
    {"six digits with a hash", "color=#336699>"},
    {"six digits alone", "color=336699>"},
    {"six quoted digits", "color=\"336699\">"},
    {"digits in capitals", "COLOR=\"#ABCDEF\">"},
    {"the default colour", "color=\"#000000\">"},
    {"seven digits", "color=\"#3366990\">"},
    {"five digits", "color=\"#33669\">"},
    {"two hashes", "color=\"##336699\">"},
    {"a colour name", "color=red>"},
    {"a quoted colour name", "color=\"navy\">"},
    {"a blank before the value", "color= \"#336699\">"},
    {"a single-quoted value", "color='#336699'>"},
    {"a second attribute after the colour", "color=\"#336699\" size=2>"},
    {"a face after the colour", "color=\"#336699\" face=Arial>"},
    {"the next tag after the colour", "color=#336699<i>"},
    {"a face", "face=Arial>"},
    {"no attribute", ">"},
};

class UsualFontTags : public ::testing::TestWithParam<UsualFontCase> {};

// Inside other fonts, levels and colours, and with the tag closed, nested
// and left open; with text after it that keeps the tag well inside the
// window.
TEST_P(UsualFontTags, AsTheAttributeLoopReadsThem) {
  const UsualFontCase& c = GetParam();
  const std::string text(64, 'e');
  for (const char* around : {"", "<small>", "<font size=6>", "<font size=+2>", "<font color=red>",
                             "<h2>", "<font color=\"#336699\">"}) {
    for (const char* after : {"b</font>c</font>d", "b<font size=+1>c</font></font>d", "b"}) {
      const std::string lead = std::string("<p>a") + around + "<font";
      const std::string quick = lead + " " + c.attrs + after + text;
      const std::string loop = lead + "  " + c.attrs + after + text;
      const std::string listing = htmtest::body(quick);
      EXPECT_EQ(listing, htmtest::body(loop)) << quick;
      EXPECT_EQ(listing.find("ERROR"), std::string::npos) << listing;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Tags, UsualFontTags, ::testing::ValuesIn(kUsualFontCases),
                         htmtest::CaseName());

// What an opening tag leaves: where the read stops, the stacks and the
// tokens written.
struct FontTagRead {
  ptrdiff_t stop;
  std::vector<uint8_t> tokens;
  std::vector<uint32_t> stacks;
  bool operator==(const FontTagRead&) const = default;
};

// openFontTag from the window's first byte, after `blanks` blanks, with the
// bytes in `leads` made lead bytes of the scan's classes.
FontTagRead readOpening(const std::string& attrs, int32_t blanks, const std::string& leads) {
  const std::string window = std::string(static_cast<size_t>(blanks), ' ') + attrs;
  htmtest::Started doc(window);
  HtmContext* cx = doc.cx;
  refill(cx);
  for (const char b : leads) cx->scanClasses.cls[static_cast<uint8_t>(b)] = kLead;
  std::vector<uint8_t> buffer(4096 + HTM_FILL_RESERVE);
  cx->out.outPtr = cx->out.outStart = buffer.data();
  cx->out.outEnd = buffer.data() + 4096;
  cx->out.outLimit = cx->out.outEnd + HTM_FILL_RESERVE;
  cx->window.readPtr = cx->window.inputBuffer;
  openFontTag(cx);
  const FontState& f = cx->fonts;
  FontTagRead read{cx->window.readPtr - cx->window.inputBuffer - blanks,
                   {cx->out.outStart, cx->out.outPtr},
                   {f.fontDepth, f.sizeDepth, f.colourDepth, static_cast<uint32_t>(f.pointSize)}};
  for (int32_t i = 0; i <= f.fontDepth; ++i) {
    read.stacks.push_back(f.fontStack[i].code);
    read.stacks.push_back(f.fontStack[i].faceId);
  }
  for (int32_t i = 0; i <= f.sizeDepth; ++i) read.stacks.push_back(f.sizeStack[i]);
  for (int32_t i = 0; i <= f.colourDepth; ++i) read.stacks.push_back(f.colourStack[i]);
  return read;
}

// Also where the byte before the '>' begins a double-byte character (the
// tag then ends one byte early), and with the window's end near the tag.
TEST(UsualFontTagStop, StopsWhereTheAttributeLoopStops) {
  for (const UsualFontCase& c : kUsualFontCases) {
    for (const char* leads : {"", "1", "\"", "9", "+"}) {
      for (size_t tail : {0u, 20u, 60u}) {
        const std::string attrs = std::string(c.attrs) + "b" + std::string(tail, 'z');
        const FontTagRead quick = readOpening(attrs, 1, leads);
        const FontTagRead loop = readOpening(attrs, 2, leads);
        EXPECT_TRUE(quick == loop) << c.attrs << " leads \"" << leads << "\" tail " << tail
                                   << ": stop " << quick.stop << " " << loop.stop;
      }
    }
  }
}

// A tag near the end of the input, where the window holds fewer bytes than
// the quick read wants, and tags across the place where the window refills.
TEST(UsualFontTagEnd, NearTheEndOfTheInputAndAcrossRefills) {
  for (const char* attrs : {"size=+1>", "color=\"#336699\">"}) {
    for (size_t tail = 0; tail <= 60; ++tail) {
      const std::string quick = std::string("<p>a<font ") + attrs + std::string(tail, 'y');
      const std::string loop = std::string("<p>a<font  ") + attrs + std::string(tail, 'y');
      EXPECT_EQ(htmtest::body(quick), htmtest::body(loop)) << quick;
    }
    for (size_t shift = 2500; shift < 3100; shift += 3) {
      const std::string lead = "<!--" + std::string(shift, ' ') + "-->a<font";
      const std::string rest = std::string(attrs) + "b</font>c";
      EXPECT_EQ(htmtest::body(lead + " " + rest), htmtest::body(lead + "  " + rest))
          << "shift " << shift;
    }
  }
}

// Past the depth of the size and colour stacks, the quick read overwrites
// their tops as the loop does, and the closing tags unwind the same way.
TEST(UsualFontTagStacks, FullStacksAsTheAttributeLoop) {
  for (const char* attrs : {"size=+1>", "color=\"#336699\">", "size=-1>"}) {
    std::string quick;
    std::string loop;
    for (int32_t i = 0; i < 25; ++i) {
      quick += std::string("<font ") + attrs + "x" + std::to_string(i);
      loop += std::string("<font  ") + attrs + "x" + std::to_string(i);
    }
    for (int32_t i = 0; i < 27; ++i) {
      quick += "</font>y";
      loop += "</font>y";
    }
    EXPECT_EQ(htmtest::body(quick), htmtest::body(loop)) << attrs;
  }
}

}  // namespace
