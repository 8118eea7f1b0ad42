// Block tags as the host sees them: the token listing of small documents in
// rendered and in structure mode.
#include <gtest/gtest.h>
#include <htmreader/htmreader.h>

#include "host/host.h"
#include "host/streams.h"
#include "support/run.h"

namespace {

// Checks block-level markup by reading small documents and comparing the whole token listing with
// a stored one. Each row of the case table carries a document, its option flags and the listing it
// must give; one parameterized test runs every row, and the row's name becomes part of the test's
// name. A separate test covers a document far longer than its buffer, where text arrives in
// pieces: it drives the host directly and compares joined text instead of a listing. The cases
// share no state, so rows can be added or reordered freely.
struct BlockCase {
  // Used as a test name suffix, so it has to be unique in the table and hold only letters, digits
  // and underscores, or GoogleTest rejects the suite.
  const char* name;
  const char* html;
  // 0 gives the rendered form, where lists show up as PARA indents; HTM_OPT_STRUCTURE gives STRUCT
  // lines in their place.
  uint32_t flags;
  // Compared as a whole, so token order, repeated BREAK lines and the final newline all count.
  const char* expected;  // listing after the preamble
};

class BlockTags : public ::testing::TestWithParam<BlockCase> {};

TEST_P(BlockTags, Listing) {
  const BlockCase& c = GetParam();
  // The document is added to the failure message because the listing alone does not show which
  // markup produced it.
  EXPECT_EQ(htmtest::body(c.html, c.flags), c.expected) << c.html;
}

// Several rows work as pairs that pin down a rule. After "a<br>" a <p> still adds a BREAK, giving
// two in all, but after "a<br><br>" it adds none, so the total is again two. Indents add up in
// steps of 360: <dl> moves left to 360 and <dd> to 720, and a second <dd> stays at 720 instead of
// going on to 1080. Closing tags without an opening one are covered too: a lone </blockquote> is
// expected to indent by 360 on both sides.
const BlockCase kBlockCases[] = {
    {"EmptyParagraphsWriteNothing", "a<p><p>x<p>y", 0,
     "TEXT \"a\"\nBREAK\nTEXT \"x\"\nBREAK\nTEXT \"y\"\n"},
    {"SoftBreakAfterTwoHardBreaksAddsNothing", "a<br><br><p>b", 0,
     "TEXT \"a\"\nBREAK\nBREAK\nTEXT \"b\"\n"},
    {"SoftBreakAfterOneHardBreakBreaksAgain", "a<br><p>b", 0,
     "TEXT \"a\"\nBREAK\nBREAK\nTEXT \"b\"\n"},
    {"ClosingParagraphIsASoftBreak", "a</p>b</p></p>", 0, "TEXT \"a\"\nBREAK\nTEXT \"b\"\nBREAK\n"},
    {"RuleBetweenBreaks", "<hr>a<hr>", 0, "RULE\nBREAK\nTEXT \"a\"\nBREAK\nRULE\nBREAK\n"},
    {"HeadingFontAndBold", "x<h1>Title</h1>y", 0,
     "TEXT \"x\"\nBREAK\nHEADING 1\nFONT id=0 size=22 face=\"Arial\"\nATTR +bold\n"
     "TEXT \"Title\"\nBREAK\nFONT id=1 size=12 face=\"Times New Roman\"\nATTR -bold\n"
     "TEXT \"y\"\n"},
    {"HeadingSixAligned", "<h6 align=center>t</h6>", 0,
     "HEADING 6\nFONT id=0 size=8 face=\"Arial\"\nATTR +bold\n"
     "PARA left=0 right=0 first=0 align=centre\nTEXT \"t\"\nBREAK\n"
     "FONT id=1 size=12 face=\"Times New Roman\"\nATTR -bold\n"
     "PARA left=0 right=0 first=0 align=left\n"},
    {"HeadingInsideListHasNoSoftBreak", "<ul><li>a<h2>b</h2></ul>", 2,
     "STRUCT list bulleted\nBREAK\nTEXT \"a\"\nHEADING 2\nFONT id=0 size=18 face=\"Arial\"\n"
     "ATTR +bold\nTEXT \"b\"\nFONT id=1 size=12 face=\"Times New Roman\"\nATTR -bold\n"
     "STRUCT list-end\nBREAK\n"},
    {"BlockquoteIndentsBothSides", "<blockquote>a</blockquote>b", 0,
     "PARA left=360 right=-360 first=0 align=left\nFONT id=1 size=12 face=\"Times New Roman\"\n"
     "TEXT \"a\"\nBREAK\nPARA left=0 right=0 first=0 align=left\n"
     "FONT id=1 size=12 face=\"Times New Roman\"\nTEXT \"b\"\n"},
    {"ShortBlockquoteName", "<bq>a</bq>", 0,
     "PARA left=360 right=-360 first=0 align=left\nFONT id=1 size=12 face=\"Times New Roman\"\n"
     "TEXT \"a\"\nBREAK\nPARA left=0 right=0 first=0 align=left\n"
     "FONT id=1 size=12 face=\"Times New Roman\"\n"},
    {"UnbalancedClosingBlockquoteIndents", "</blockquote>a", 0,
     "PARA left=360 right=-360 first=0 align=left\nTEXT \"a\"\n"},
    {"ClosingCenterUnderDivisionDoesNothing", "<center><div align=right>x</center>y</div>z", 0,
     "PARA left=0 right=0 first=0 align=centre\nPARA left=0 right=0 first=0 align=right\n"
     "TEXT \"x\"\nBREAK\nTEXT \"y\"\nBREAK\nPARA left=0 right=0 first=0 align=centre\n"
     "TEXT \"z\"\n"},
    {"CenterPushAndPop", "<center>a</center>b", 0,
     "PARA left=0 right=0 first=0 align=centre\nTEXT \"a\"\nBREAK\n"
     "PARA left=0 right=0 first=0 align=left\nTEXT \"b\"\n"},
    {"DivisionRightToLeft", "<div dir=rtl>x</div>", 0,
     "DIRECTION rtl-on\nTEXT \"x\"\nBREAK\nDIRECTION rtl-off\n"},
    // The broken division tag keeps the enclosing alignment; its closing tag
    // removes the entry, so the centre after it pops back to left.
    {"BrokenDivisionPushesEnclosingAlignment", "<div<b>x</div><center>y</center>z", 0,
     "ATTR +bold\nTEXT \"x\"\nBREAK\nPARA left=0 right=0 first=0 align=centre\nTEXT \"y\"\n"
     "BREAK\nPARA left=0 right=0 first=0 align=left\nTEXT \"z\"\n"},
    {"AddressLinesBreak", "<address>a<br>b<p>c</address>d", 0,
     "FONT id=1 size=12 face=\"Times New Roman\"\nATTR +italic\nBREAK\nTEXT \"a\"\nBREAK\n"
     "TEXT \"b\"\nBREAK\nTEXT \"c\"\nFONT id=1 size=12 face=\"Times New Roman\"\n"
     "ATTR -italic\nBREAK\nTEXT \"d\"\n"},
    {"PreKeepsTabsAndLineEnds", "<pre>a\tb\nc</pre>d", 0,
     "FONT id=2 size=10 face=\"Courier New\"\nTABS 15 step=1296\nTEXT \"a\"\nTAB\nTEXT \"b\"\n"
     "BREAK\nTEXT \"c\"\nFONT id=1 size=12 face=\"Times New Roman\"\nBREAK\nTABS 15 step=600\n"
     "BREAK\nTEXT \"d\"\n"},
    {"ListingClosedByXmp", "<listing>a<b>c</xmp>d<b>e", 0,
     "FONT id=2 size=10 face=\"Courier New\"\nTABS 15 step=1296\nTEXT \"a\"\nTEXT \"<b>c\"\n"
     "FONT id=1 size=12 face=\"Times New Roman\"\nBREAK\nTABS 15 step=600\nTEXT \"d\"\n"
     "ATTR +bold\nTEXT \"e\"\n"},
    {"XmpClosedByListing", "<xmp><i>x</xmp >", 0,
     "FONT id=2 size=10 face=\"Courier New\"\nTABS 15 step=1296\nTEXT \"<i>x\"\n"
     "FONT id=1 size=12 face=\"Times New Roman\"\nBREAK\nTABS 15 step=600\n"},
    {"PlaintextMakesTheRestText", "x<plaintext>a<b>c</plaintext>&amp;", 0,
     "TEXT \"x\"\nFONT id=2 size=10 face=\"Courier New\"\nBREAK\nTABS 15 step=1296\n"
     "TEXT \"a<b>c</plaintext>&amp;\"\n"},
    {"DefinitionListRendered", "<dl><dt>a<dd>b</dl>c", 0,
     "PARA left=360 right=0 first=0 align=left\nPARA left=360 right=0 first=0 align=left\n"
     "TEXT \"a\"\nPARA left=720 right=0 first=0 align=left\nBREAK\nTEXT \"b\"\nBREAK\n"
     "PARA left=0 right=0 first=0 align=left\nBREAK\nTEXT \"c\"\n"},
    {"DefinitionDescriptionsIndentOnce", "<dl><dd>a<dd>b<dt>c</dl>", 0,
     "PARA left=360 right=0 first=0 align=left\nPARA left=720 right=0 first=0 align=left\n"
     "TEXT \"a\"\nPARA left=720 right=0 first=0 align=left\nBREAK\nTEXT \"b\"\n"
     "PARA left=360 right=0 first=0 align=left\nBREAK\nTEXT \"c\"\nBREAK\n"
     "PARA left=0 right=0 first=0 align=left\nBREAK\n"},
    {"UnbalancedClosingDefinitionListIndents", "</dl>a", 0,
     "BREAK\nPARA left=360 right=0 first=0 align=left\nTEXT \"a\"\n"},
    {"DefinitionListStructure", "<dl><dt>a<dd>b</dl>c<dx>d", HTM_OPT_STRUCTURE,
     "STRUCT list definition\nSTRUCT item term\nBREAK\nTEXT \"a\"\nSTRUCT item description\n"
     "BREAK\nTEXT \"b\"\nSTRUCT list-end\nBREAK\nTEXT \"c\"\nTEXT \"d\"\n"},
    {"ParagraphInStructuredList", "<p><ul><li>a<p>b</p></ul>", HTM_OPT_STRUCTURE,
     "STRUCT list bulleted\nBREAK\nTEXT \"a\"\nSTRUCT item paragraph\nBREAK\nTEXT \"b\"\n"
     "STRUCT list-end\nBREAK\n"},
};

INSTANTIATE_TEST_SUITE_P(Documents, BlockTags, ::testing::ValuesIn(kBlockCases),
                         [](const ::testing::TestParamInfo<BlockCase>& p) {
                           // Names the test after its row, as in
                           // Documents/BlockTags.Listing/RuleBetweenBreaks, so one case can be
                           // picked with a filter; the default would be a bare index that shifts
                           // when rows are inserted.
                           return std::string(p.param.name);
                         });

// <plaintext> is final: nothing after it, not even its own closing tag,
// brings back tags, whatever the buffer size splits.
TEST(BlockTagsPlaintext, StaysTextAcrossSmallBuffers) {
  // The run of 3000 letters is ten times the buffer size below, which puts the tag-like tail many
  // buffers away from the opening <plaintext>. The state must therefore last from one fill to the
  // next.
  const std::string doc = "<plaintext>" + std::string(3000, 'x') + "<b>y</plaintext><p>z";
  htmhost::RunOptions options;
  options.bufferSize = 300;
  htmhost::Host host;
  htmhost::MemoryStream stream(doc);
  const htmhost::RunResult run = htmhost::runDocument(host, stream.stream(), options);
  // A non-fatal check, so the text and token checks below still run and report when the run itself
  // fails.
  EXPECT_TRUE(run.ok()) << run.error;
  // Joining the text makes the result independent of where the fills split it. Only the 11 bytes
  // of the opening tag go missing: 3000 letters and the 20 bytes of the tail remain, 3020 in all.
  EXPECT_EQ(htmtest::joinedText(run), std::string(3000, 'x') + "<b>y</plaintext><p>z");
  // Joined text holds no other tokens, so an attribute switched on by the <b> in addition to its
  // text would show only here.
  for (const htmhost::Token& t : run.tokens) EXPECT_NE(t.code, TK_ATTR);
}

}  // namespace
