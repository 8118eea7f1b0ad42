// Paragraph attributes: align, dir and style on block tags, and the
// alignment stack they push and pop.
#include <gtest/gtest.h>
#include <htmreader/htmreader.h>

#include <climits>
#include <string>
#include <vector>

#include "core/context.h"
#include "host/host.h"
#include "host/streams.h"
#include "support/context.h"
#include "support/run.h"

namespace {

struct AttrCase {
  const char* name;
  const char* html;
  const char* expected;
};

class BlockAttrs : public ::testing::TestWithParam<AttrCase> {};

TEST_P(BlockAttrs, Listing) {
  const AttrCase& c = GetParam();
  EXPECT_EQ(htmtest::body(c.html), c.expected) << c.html;
}

const AttrCase kAttrCases[] = {
    {"SameAlignmentTwiceWritesOnce", "<p align=center>a<p align=center>b",
     "PARA left=0 right=0 first=0 align=centre\nTEXT \"a\"\nBREAK\nTEXT \"b\"\n"},
    {"QuotedSpacedAndUpperCase", "<p ALIGN = \"JUSTIFY\">a<p align=Right>b",
     "PARA left=0 right=0 first=0 align=justify\nTEXT \"a\"\nBREAK\n"
     "PARA left=0 right=0 first=0 align=right\nTEXT \"b\"\n"},
    {"LeftInsideCentredDivision", "<div align=center><p align=left>a</div>b",
     "PARA left=0 right=0 first=0 align=centre\nPARA left=0 right=0 first=0 align=left\n"
     "TEXT \"a\"\nBREAK\nTEXT \"b\"\n"},
    // Without an alignment of its own a paragraph takes the enclosing one.
    {"ParagraphTakesEnclosingAlignment", "<center><p align=left>a<p>b</center>",
     "PARA left=0 right=0 first=0 align=centre\nPARA left=0 right=0 first=0 align=left\n"
     "TEXT \"a\"\nBREAK\nPARA left=0 right=0 first=0 align=centre\nTEXT \"b\"\nBREAK\n"
     "PARA left=0 right=0 first=0 align=left\n"},
    {"UnknownValueIgnored", "<p align=middle>a", "TEXT \"a\"\n"},
    {"StyleComesFirstAndStopsTheScan", "<p style=\"text-align:right\" align=center>a",
     "PARA left=0 right=0 first=0 align=right\nTEXT \"a\"\n"},
    {"StyleWithoutAlignmentGoesOn", "<p style=\"color:red\" align=center>a",
     "PARA left=0 right=0 first=0 align=centre\nTEXT \"a\"\n"},
    // A one-letter value stops at the tag's end: the text after it stays.
    {"ShortValueKeepsFollowingText", "<div align=r>Hello <b>x</b>",
     "PARA left=0 right=0 first=0 align=right\nTEXT \"Hello \"\nATTR +bold\nTEXT \"x\"\n"
     "ATTR -bold\n"},
    {"ShortCentreValue", "<p align=c>ab<p align=j>cd",
     "PARA left=0 right=0 first=0 align=centre\nTEXT \"ab\"\nBREAK\n"
     "PARA left=0 right=0 first=0 align=justify\nTEXT \"cd\"\n"},
    {"RightToLeftOnParagraph", "<p dir=rtl>a<p dir=ltr>b",
     "DIRECTION rtl-on\nTEXT \"a\"\nBREAK\nTEXT \"b\"\n"},
    {"RightToLeftAndAlignment", "<div dir=\"RTL\" align=right>a</div>b",
     "PARA left=0 right=0 first=0 align=right\nDIRECTION rtl-on\nTEXT \"a\"\nBREAK\n"
     "DIRECTION rtl-off\nPARA left=0 right=0 first=0 align=left\nTEXT \"b\"\n"},
    // A '<' inside the tag breaks it: nothing is written, the next tag works.
    {"BrokenParagraphWritesNothing", "x<p align<b>y</b>",
     "TEXT \"x\"\nBREAK\nATTR +bold\nTEXT \"y\"\nATTR -bold\n"},
    {"BrokenDirectionWritesNothing", "<p dir=rtl<i>y", "ATTR +italic\nTEXT \"y\"\n"},
    // Cut off by the end of the input: no direction token, the tag is text.
    {"TagCutOffByTheEnd", "a<p dir=rtl", "TEXT \"a\"\nBREAK\nTEXT \"<\"\nTEXT \"p dir=rtl\"\n"},
    {"ClosingDivisionWithoutOpening", "</div>a", "TEXT \"a\"\n"},
};

INSTANTIATE_TEST_SUITE_P(Documents, BlockAttrs, ::testing::ValuesIn(kAttrCases),
                         [](const ::testing::TestParamInfo<AttrCase>& p) {
                           return std::string(p.param.name);
                         });

std::string repeat(const char* s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The stack holds nine entries above its base; deeper pushes replace the
// top, and extra closing tags stop at the base.
// readBlockAttrs passes over an 'a', 'd' or 's' that no "l", "i" or "t"
// follows fifteen bytes at a time, as the name comparisons there fail; the
// attribute after such bytes must come out as after as many spaces, wherever
// it starts and wherever the tag lies against the window's refill mark.  (A
// tag that runs past the window's end is left out: there the comparisons
// that fail still refill where spaces would not.)
TEST(BlockAttrs, BytesBeforeAnAttributeChangeNothing) {
  const std::string decoy = "sad Das ads a1 d- s_ alsO DIsplay stop asd=\"dsa\" ";
  const char* const attributes[] = {"align=right",
                                    "ALign=center",
                                    "dir=rtl",
                                    "dIr=ltr",
                                    "style=\"text-align:justify\"",
                                    "Style=\"x\"",
                                    ""};
  struct Placing {
    size_t before;  // bytes of text before the tag
    size_t most;    // the longest run of bytes tried
  };
  for (const Placing placing :
       {Placing{0, 700}, Placing{2530, 44}, Placing{2548, 44}, Placing{2556, 44}}) {
    for (size_t n = 0; n <= placing.most; n += n < 44 ? 1 : 7) {
      std::string bytes;
      while (bytes.size() < n) bytes += decoy;
      bytes.resize(n);
      for (const char* attribute : attributes) {
        const std::string head = std::string(placing.before, 'w') + "<div ";
        const std::string tail = std::string(" ") + attribute + ">x</div>y";
        const std::string html = head + bytes + tail;
        const std::string spaced = head + std::string(n, ' ') + tail;
        ASSERT_EQ(htmtest::body(html), htmtest::body(spaced)) << html.substr(placing.before);
      }
    }
  }
}

TEST(AlignmentStack, DeepNestingComesBackToLeft) {
  const std::string listing =
      htmtest::body(repeat("<center>", 12) + "a" + repeat("</center>", 14) + "b");
  EXPECT_EQ(listing,
            "PARA left=0 right=0 first=0 align=centre\nTEXT \"a\"\nBREAK\n"
            "PARA left=0 right=0 first=0 align=left\nTEXT \"b\"\n");
}

TEST(AlignmentStack, DivisionsOfMixedAlignments) {
  const std::string listing =
      htmtest::body("<div align=right><center><div align=justify>a</div>b</center>c</div>d");
  EXPECT_EQ(listing,
            "PARA left=0 right=0 first=0 align=right\nPARA left=0 right=0 first=0 align=centre\n"
            "PARA left=0 right=0 first=0 align=justify\nTEXT \"a\"\nBREAK\n"
            "PARA left=0 right=0 first=0 align=centre\nTEXT \"b\"\nBREAK\n"
            "PARA left=0 right=0 first=0 align=right\nTEXT \"c\"\nBREAK\n"
            "PARA left=0 right=0 first=0 align=left\nTEXT \"d\"\n");
}

// The attributes are read across a window refill inside the tag.
TEST(BlockAttrsWindow, AlignmentAcrossRefill) {
  const std::string tag = "<p class=\"" + std::string(40, 'k') + "\" align=center>";
  for (size_t pad = 2520; pad <= 2575; pad += 5) {
    for (size_t more : {0u, 480u, 500u, 510u}) {
      const std::string lead(pad + more, 'q');
      const std::string doc = lead + tag + "t";
      htmhost::Host host;
      htmhost::MemoryStream stream(doc);
      const htmhost::RunResult run = htmhost::runDocument(host, stream.stream());
      ASSERT_TRUE(run.ok()) << run.error;
      EXPECT_EQ(htmtest::joinedText(run), lead + "t") << pad + more;
      int paras = 0;
      for (const htmhost::Token& t : run.tokens)
        if (t.code == TK_PARA && t.operands.back() == 2) ++paras;
      EXPECT_EQ(paras, 1) << pad + more;
    }
  }
}

// Indents that unbalanced tags have carried to the ends of their range stay
// there: quotations, lists, items and definitions never wrap them round.
TEST(IndentRange, StepsStopAtTheEndsOfTheRange) {
  const struct {
    const char* html;
    int32_t left;
    int32_t right;
  } cases[] = {
      {"<blockquote><ol><li>a<dl><dd>b", INT32_MAX, INT32_MIN},
      {"</blockquote></blockquote>a", INT32_MIN, INT32_MAX},
      {"<ol></blockquote></ol></dl>b", INT32_MIN, INT32_MAX},
  };
  for (const auto& c : cases) {
    htmtest::Started doc(c.html);
    ASSERT_EQ(doc.initResult, 0);
    // Start 100 twips short of the limit the tags push towards.
    doc.cx->para.leftIndent = c.left > 0 ? c.left - 100 : c.left + 100;
    doc.cx->para.rightIndent = c.right > 0 ? c.right - 100 : c.right + 100;
    doc.session.fill(4096);
    EXPECT_EQ(doc.cx->para.leftIndent, c.left) << c.html;
    EXPECT_EQ(doc.cx->para.rightIndent, c.right) << c.html;
  }
}

}  // namespace
