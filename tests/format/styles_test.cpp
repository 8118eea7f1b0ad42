// Inline styles: hidden text through display:none and span, text-align, and
// background-color registering a shading with the host.
#include "format/styles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/context.h"
#include "host/charsets.h"
#include "support/context.h"
#include "support/names.h"
#include "support/run.h"

namespace {

struct SpanCase {
  const char* name;
  const char* html;
  const char* listing;  // after the preamble
};

class SpanStyles : public ::testing::TestWithParam<SpanCase> {};

TEST_P(SpanStyles, Listing) {
  EXPECT_EQ(htmtest::body(GetParam().html), GetParam().listing);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpanStyles,
    ::testing::Values(
        SpanCase{"Hidden", "<span style=\"display:none\">hidden</span>shown", "TEXT \"shown\"\n"},
        SpanCase{"SpaceAroundColon", "<span style=\"display : none\">h</span>s", "TEXT \"s\"\n"},
        SpanCase{"SingleQuoted", "<span style='display:none'>h</span>s", "TEXT \"s\"\n"},
        SpanCase{"Bare", "<span style=display:none>h</span>s", "TEXT \"s\"\n"},
        SpanCase{"AfterOtherProperty", "<span style=\"color: red; display:none\">h</span>s",
                 "TEXT \"s\"\n"},
        SpanCase{"ClassFirst", "<span class=x style=\"display:none\">h</span>s", "TEXT \"s\"\n"},
        // Property names are compared with case.
        SpanCase{"UpperCaseName", "<span style=\"DISPLAY:none\">x</span>y",
                 "TEXT \"x\"\nTEXT \"y\"\n"},
        SpanCase{"OtherDisplay", "<span style=\"display:block\">x</span>y",
                 "TEXT \"x\"\nTEXT \"y\"\n"},
        // The inner span saves the hidden state; one saved value, no stack.
        SpanCase{"NestedSpansStayHidden", "<span style=\"display:none\"><span>x</span>y</span>z",
                 ""},
        SpanCase{"CloseWithoutOpen", "</span>x", "TEXT \"x\"\n"},
        SpanCase{"HiddenToTheEnd", "a<span style=\"display:none\">b<b>c</b>",
                 "TEXT \"a\"\nATTR +bold\nATTR -bold\n"},
        // A value cut short must not carry the scan past the tag's '>'.
        SpanCase{"ShortAlignValue", "<span style=\"text-align:r\">Hello</span>",
                 "TEXT \"Hello\"\n"},
        SpanCase{"ColonMissingAtTagEnd", "<span style=display>Hello</span>", "TEXT \"Hello\"\n"},
        SpanCase{"BrokenColourAtTagEnd", "<span style=background-color:ab>Hello</span>",
                 "TEXT \"Hello\"\n"},
        SpanCase{"UnclosedQuote", "<span style=\"display:none>h</span>s", "TEXT \"s\"\n"}),
    [](const ::testing::TestParamInfo<SpanCase>& param) { return std::string(param.param.name); });

// parseInlineStyle on a value in a freshly read window.
class InlineStyle : public ::testing::Test {
 protected:
  void run(const std::string& value) {
    doc = std::make_unique<htmtest::Started>(value);
    cx = doc->cx;
    refill(cx);
    cx->style.styleAlign = -1;
    cx->window.readPtr = cx->window.inputBuffer;
    parseInlineStyle(cx);
    end = cx->window.readPtr - cx->window.inputBuffer;
  }

  std::unique_ptr<htmtest::Started> doc;
  HtmContext* cx = nullptr;
  int64_t end = -1;
};

TEST_F(InlineStyle, TextAlignTakesTheFirstLetterInAnyCase) {
  const struct {
    const char* value;
    int32_t align;
  } cases[] = {
      {"=\"text-align: Center\">", 2}, {"=\"text-align:justify\">", 3},
      {"=\"text-align:left\">", 0},    {"=\"text-align:RIGHT\">", 1},
      {"='text-align:centre'>", 2},    {"=\"text-align:middle\">", -1},
      {"=\"Text-Align:center\">", -1}, {"=\"font: x; text-align:right; color: red\">", 1},
  };
  for (const auto& c : cases) {
    run(c.value);
    EXPECT_EQ(cx->style.styleAlign, c.align) << c.value;
  }
}

TEST_F(InlineStyle, StopsAfterTheClosingQuoteOrOnTheEndingByte) {
  run("=\"text-align:left\" class=x>");
  EXPECT_EQ(end, 18);  // just past the closing quote
  run("=text-align:left>");
  EXPECT_EQ(end, 16);  // on the '>'
  run("=\"display:none>x");
  EXPECT_EQ(end, 14);  // a '>' ends even a quoted value, and stays for the caller
  EXPECT_EQ(cx->emitEnabled, 0);
  run("=\"display:none");
  EXPECT_EQ(end, 14);  // the input ended inside the value
}

// readTagStyle passes over the bytes that neither end the tag nor start an
// attribute name sixteen at a time; without a style attribute it must stop
// on the first '>' or '<', as stepping byte by byte does, wherever that byte
// lies and however close the input ends.
TEST(ReadTagStyle, StopsOnTheFirstEndWhereverItLies) {
  const std::string quiet = " class=\"cs sc\" id=x-y tab\tabc ss cc scs";
  for (size_t before = 0; before < 60; ++before) {
    for (const char* end : {">", "<", ""}) {
      for (size_t after : {0u, 3u, 5u, 16u, 40u}) {
        std::string tag;
        while (tag.size() < before) tag += quiet;
        tag.resize(before);
        tag += end;
        tag += std::string(after, 'z');
        htmtest::Started doc(tag);
        HtmContext* cx = doc.cx;
        refill(cx);
        cx->window.readPtr = cx->window.inputBuffer;
        const int32_t result = readTagStyle(cx);
        const size_t stop = tag.find_first_of("<>");
        const size_t want = stop == std::string::npos ? tag.size() : stop;
        EXPECT_EQ(cx->window.readPtr - cx->window.inputBuffer, static_cast<ptrdiff_t>(want))
            << "\"" << tag << "\"";
        EXPECT_EQ(result, stop != std::string::npos && tag[stop] == '>' ? 1 : 0)
            << "\"" << tag << "\"";
      }
    }
    // A style attribute after the same bytes is read wherever it starts.
    std::string tag;
    while (tag.size() < before) tag += quiet;
    tag.resize(before);
    tag += " style=\"display:none\">" + std::string(30, 'z');
    htmtest::Started doc(tag);
    HtmContext* cx = doc.cx;
    refill(cx);
    cx->window.readPtr = cx->window.inputBuffer;
    cx->emitEnabled = 1;
    EXPECT_EQ(readTagStyle(cx), 1) << "\"" << tag << "\"";
    EXPECT_EQ(cx->emitEnabled, 0) << "\"" << tag << "\"";
  }
}

// readTagStyle passes over the bytes before the tag's end sixteen at a time
// where the loop would find nothing in them; wherever the loop would find
// something (an end, a name that may begin "style", a "class" that hides
// one, a long value) the result must be what the loop gives.  The loop's
// answer comes from the same tag after " st", which keeps the block step
// out and changes nothing else.
TEST(ReadTagStyle, ClassValueEndsWhereTheLoopEnds) {
  const char* const values[] = {"pre",
                                "",
                                "n",
                                "sig-paren",
                                "x<b",
                                "x>y",
                                "classy",
                                "cl",
                                "st",
                                "style",
                                "a st",
                                "abcdefghijklmno",
                                "abcdefghijklmnop",
                                "docutils literal notranslate xref py py-class",
                                "display:none",
                                "sc cs",
                                "c",
                                "s",
                                "x'y"};
  const char* const afters[] = {
      ">",
      "> z",
      " style=\"display:none\">",
      " classtyle=\"display:none\">",
      " id=abcdefghijklmnopqrstuvwxyz classtyle=x style=\"text-align:right\">",
      "x>",
      "<b>",
      "\">",
      ""};
  for (const char* value : values) {
    for (const char* after : afters) {
      for (const size_t tail : {0u, 3u, 40u}) {
        int32_t results[2];
        ptrdiff_t stops[2];
        int32_t shown[2];
        int32_t aligns[2];
        for (const size_t lead : {0u, 3u}) {
          const std::string tag = std::string(lead == 0 ? "" : " st") + " class=\"" + value + "\"" +
                                  after + std::string(tail, 'z');
          htmtest::Started doc(tag);
          HtmContext* cx = doc.cx;
          refill(cx);
          cx->window.readPtr = cx->window.inputBuffer;
          cx->emitEnabled = 1;
          cx->style.styleAlign = -1;
          const size_t k = lead == 0 ? 0 : 1;
          results[k] = readTagStyle(cx);
          stops[k] = cx->window.readPtr - cx->window.inputBuffer - static_cast<ptrdiff_t>(lead);
          shown[k] = cx->emitEnabled;
          aligns[k] = cx->style.styleAlign;
        }
        const std::string what = std::string(value) + " / " + after + " / " + std::to_string(tail);
        EXPECT_EQ(results[0], results[1]) << what;
        EXPECT_EQ(stops[0], stops[1]) << what;
        EXPECT_EQ(shown[0], shown[1]) << what;
        EXPECT_EQ(aligns[0], aligns[1]) << what;
      }
    }
  }
}

// The style reader passes over bytes that start no property sixteen at a
// time; a property must be found, and an end of the value must stop it,
// however many bytes come before them and wherever they fall in a block.
TEST(InlineStyleAfterOtherBytes, PropertiesAndEndsAreFoundWhereverTheyLie) {
  const std::string filler = "color:red; font-weight:bold; x-y:a\t1;  ";
  // Text after the tag, so that the window holds more than the tag.
  const std::string after = "</span>s" + std::string(80, 'z');
  const std::string shown = "s" + std::string(80, 'z');
  htmtest::Steps shiftJis;
  shiftJis.prepareHost = [](htmhost::Host& host) { host.setScanCharset(htmhost::kShiftJis); };
  for (size_t n = 0; n <= 2 * filler.size(); ++n) {
    std::string f;
    while (f.size() < n) f += filler;
    f.resize(n);
    const std::string where = "after " + std::to_string(n) + " bytes";
    EXPECT_EQ(htmtest::readDocument("<span style=\"" + f + "display:none\">h" + after).text(),
              shown)
        << where;
    EXPECT_EQ(htmtest::readDocument("<span style='" + f + "\" display:none'>h" + after).text(),
              shown)
        << where;
    EXPECT_EQ(
        htmtest::readDocument("<span style=\"" + f + "\" title=\"display:none\">h" + after).text(),
        "h" + shown)
        << where;
    EXPECT_EQ(
        htmtest::readDocument("<span style='" + f + "' title='display:none'>h" + after).text(),
        "h" + shown)
        << where;
    EXPECT_NE(
        htmtest::readDocument("<span style=\"" + f + ">display:none\">h" + after).text().find("h"),
        std::string::npos)
        << where;
    EXPECT_EQ(htmtest::readDocument("<span style=\"" + f +
                                        "\x83\x40"
                                        "display:none\">h" +
                                        after,
                                    shiftJis)
                  .text(),
              shown)
        << where;
    // A 'd' that is the second byte of a character begins no name.
    EXPECT_EQ(htmtest::readDocument("<span style=\"" + f +
                                        "\x83"
                                        "display:none\">h" +
                                        after,
                                    shiftJis)
                  .text(),
              "h" + shown)
        << where;
    EXPECT_EQ(htmtest::readDocument("<p style=\"" + f + "text-align:right\">a" + after).body(),
              htmtest::readDocument("<p align=right>a" + after).body())
        << where;
    EXPECT_EQ(
        htmtest::readDocument("<p style=\"" + f + "background-color:#00ff00\">a" + after).body(),
        htmtest::readDocument("<p style=\"background-color:#00ff00\">a" + after).body())
        << where;
  }
}

TEST_F(InlineStyle, DoubleByteCharactersAreSteppedOverWhole) {
  // With a double-byte scan character set, the trail byte '"' of a character
  // does not end the value.
  htmtest::Started started("=\"\x81\"display:none\">");
  cx = started.cx;
  prepareByteClasses(cx, &cx->scanClasses, 1);  // the host's Shift-JIS
  ASSERT_EQ(cx->scanClasses.cls[0x81], kLead);
  refill(cx);
  cx->window.readPtr = cx->window.inputBuffer;
  parseInlineStyle(cx);
  EXPECT_EQ(cx->emitEnabled, 0);
}

// The host's notify callback, wrapped to keep the shading record.
std::vector<uint8_t> lastShading;
HostNotify hostNotify = nullptr;

int32_t HTM_CALL keepShading(uint32_t handle, uint32_t event, uintptr_t value) {
  if (event == HTM_EVENT_SHADING)
    lastShading.assign(reinterpret_cast<const uint8_t*>(value),
                       reinterpret_cast<const uint8_t*>(value) + sizeof(ShadingRecord));
  return hostNotify(handle, event, value);
}

TEST_F(InlineStyle, BackgroundColourRegistersAShading) {
  run("");
  hostNotify = cx->notifyProc;
  for (int round = 1; round <= 2; ++round) {
    lastShading.clear();
    htmtest::Started started(round == 1 ? "=\"background-color:#ff0000\">"
                                        : "=\"color:x; background-color: Aquamarine\">");
    cx = started.cx;
    cx->notifyProc = keepShading;
    refill(cx);
    cx->window.readPtr = cx->window.inputBuffer;
    parseInlineStyle(cx);
    ASSERT_EQ(lastShading.size(), 16u);
    uint32_t record[4];
    std::memcpy(record, lastShading.data(), sizeof record);
    EXPECT_EQ(record[0], 0u);
    EXPECT_EQ(record[1], 100u);
    EXPECT_EQ(record[2], round == 1 ? 0x000000FFu : 0x0093DB70u);
    EXPECT_EQ(record[3], 0u);
    EXPECT_EQ(cx->style.lastShadeId, 1u);  // the host's first shading id
    EXPECT_EQ(started.host.notifier().shadingCount(), 1u);
  }
}

TEST_F(InlineStyle, UnreadableColourKeepsTheLastShading) {
  run("");
  htmtest::Started started("=\"background-color:#fff\">");
  cx = started.cx;
  cx->style.lastShadeId = 7;
  refill(cx);
  cx->window.readPtr = cx->window.inputBuffer;
  parseInlineStyle(cx);
  EXPECT_EQ(started.host.notifier().count(HTM_EVENT_SHADING), 0u);
  EXPECT_EQ(cx->style.lastShadeId, 7u);
}

// display:none on an element other than span hides up to the end of that
// element: its closing tag, the point where it ends without one, or the end
// of the element that holds it.
struct HiddenCase {
  const char* name;
  const char* html;
  const char* text;  // the document's text, runs joined
  uint32_t flags = 0;
};

constexpr uint32_t kStructure = HTM_OPT_STRUCTURE;  // lists without labels

class HiddenScopes : public ::testing::TestWithParam<HiddenCase> {};

TEST_P(HiddenScopes, Text) {
  htmtest::Steps steps;
  steps.flags = GetParam().flags;
  const htmtest::Read read = htmtest::readDocument(GetParam().html, steps);
  ASSERT_EQ(read.error(), "");
  EXPECT_EQ(read.text(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Divisions, HiddenScopes,
    ::testing::Values(
        HiddenCase{"DivisionInsideText", "a<div style=\"display:none\">b</div>c", "ac"},
        HiddenCase{"SearchBoxInSidebar",
                   "<div class=side><div id=\"searchbox\" style=\"display: none\" "
                   "role=\"search\"><h3>Quick search</h3><form><input name=q></form></div>"
                   "<h3>Navigation</h3></div>Footer",
                   "NavigationFooter"},
        HiddenCase{"NestedDivisionsOfTheSameName",
                   "<div style=display:none>a<div>b<div>c</div>d</div>e</div>f", "f"},
        HiddenCase{"HiddenDivisionInsideHiddenDivision",
                   "<div style=display:none>a<div style=display:none>b</div>c</div>d", "d"},
        HiddenCase{"OtherClosingTagsDoNotEndIt",
                   "<div style=display:none>a</p>b</span>c</td>d</ul></li>e</h2>f</div>g", "g"},
        HiddenCase{"HeadingEndsAtItsClosingTag", "<h2 style=\"display:none\">a</h2>b", "b"},
        HiddenCase{"NeverClosedHidesToTheEnd",
                   "a<div style=display:none>b<p>c<ul><li>d</ul><table><tr><td>e</table>f", "a"}),
    htmtest::CaseName());

INSTANTIATE_TEST_SUITE_P(
    Paragraphs, HiddenScopes,
    ::testing::Values(
        HiddenCase{"EndsAtItsClosingTag", "<p style=display:none>a</p>b", "b"},
        HiddenCase{"EndsAtTheNextParagraph", "<p style=display:none>a<p>b", "b"},
        HiddenCase{"EndsAtTheNextBlockTag", "<p style=display:none>a<div>b</div>", "b"},
        HiddenCase{"EndsAtAHeading", "<p style=display:none>a<h2>b</h2>", "b"},
        HiddenCase{"EndsAtAList", "<p style=display:none>a<ul><li>b</ul>", "b", kStructure},
        HiddenCase{"EndsAtATable", "<p style=display:none>a<table><tr><td>b</table>", "b"},
        HiddenCase{"EndsWithTheDivisionHoldingIt", "<div><p style=display:none>a</div>b", "b"},
        HiddenCase{"BreaksAndCharacterTagsDoNotEndIt",
                   "<p style=display:none>a<br>b<b>c</b><span>d</span></p>e", "e"},
        HiddenCase{"ParagraphInsideHiddenDivisionDoesNotEndIt",
                   "<div style=display:none><p>a<p>b</div>c", "c"}),
    htmtest::CaseName());

INSTANTIATE_TEST_SUITE_P(
    ListItems, HiddenScopes,
    ::testing::Values(
        HiddenCase{"EndsAtTheNextItem", "<ul><li style=display:none>a<li>b</ul>", "b", kStructure},
        HiddenCase{"EndsAtTheListsEnd", "<ul><li>a<li style=display:none>b</ul>c", "ac",
                   kStructure},
        HiddenCase{"EndsAtItsClosingTag", "<ul><li style=display:none>a</li>b<li>c</ul>", "bc",
                   kStructure},
        HiddenCase{"HoldsANestedList",
                   "<ul><li style=display:none>a<ul><li>b</li><li>c</ul>d</li>e<li>f</ul>", "ef",
                   kStructure},
        HiddenCase{"DivisionEndsWithTheItemHoldingIt",
                   "<ul><li><div style=display:none>a<li>b</ul>", "b", kStructure},
        // Rendered, the hidden item's label is hidden with it; the count goes on.
        HiddenCase{"RenderedLabelIsHiddenToo", "<ol><li style=\"display:none\">a<li>b</ol>", "2.b"},
        HiddenCase{"StyleAfterAnotherAttribute",
                   "<ol><li class=toc style=\"display:none\">a<li>b</ol>", "2.b"},
        HiddenCase{"ListTagStyleIsNotRead", "<ul style=display:none><li>a</ul>b", "ab",
                   kStructure}),
    htmtest::CaseName());

INSTANTIATE_TEST_SUITE_P(
    Tables, HiddenScopes,
    ::testing::Values(
        HiddenCase{"CellEndsAtTheNextCell", "<table><tr><td style=display:none>a<td>b</table>c",
                   "bc"},
        HiddenCase{"CellEndsAtItsClosingTag",
                   "<table><tr><th style=display:none>a</th><td>b</table>", "b"},
        HiddenCase{"CellEndsAtTheNextRow",
                   "<table><tr><td>a<td style=display:none>b<tr><td>c</table>", "ac"},
        HiddenCase{"CellEndsAtTheTablesEnd", "<table><tr><td style=display:none>a</table>b", "b"},
        HiddenCase{"DivisionEndsWithTheCellHoldingIt",
                   "<table><tr><td><div style=display:none>a<td>b</table>", "b"},
        HiddenCase{"RowEndsAtTheNextRow",
                   "<table><tr style=display:none><td>a<td>b<tr><td>c</table>", "c"},
        HiddenCase{"RowEndsAtItsClosingTag",
                   "<table><tr style=display:none><td>a</tr><tr><td>b</table>", "b"},
        HiddenCase{"TableEndsAtItsOwnEnd",
                   "<table style=display:none><tr><td>a<table><tr><td>b</table>c</table>d", "d"},
        HiddenCase{"DivisionHoldingATableEndsAtItsOwnTag",
                   "<div style=display:none><table><tr><td>a</table>b</div>c", "c"}),
    htmtest::CaseName());

INSTANTIATE_TEST_SUITE_P(
    WithSpans, HiddenScopes,
    ::testing::Values(
        HiddenCase{"HiddenDivisionInsideSpan",
                   "<span>a<div style=display:none>b</span>c</div>d</span>e", "ade"},
        HiddenCase{"SpanInsideHiddenDivision", "<div style=display:none>a<span>b</span>c</div>d",
                   "d"},
        HiddenCase{"HiddenSpanInsideHiddenDivision",
                   "<div style=display:none><span style=display:none>a</span>b</div>c", "c"},
        // Spans opened inside the division leave the outer span's saved
        // state as it was: the outer closing span shows text again.
        HiddenCase{"SpansInsideLeaveNoTrace",
                   "<span>a<div style=display:none><span>b</span></div>c</span>d", "acd"},
        // Inside a hidden span, a division's end shows nothing: the span hides.
        HiddenCase{"DivisionInsideHiddenSpan", "<span style=display:none>a<div>b</div>c</span>d",
                   "d"},
        HiddenCase{"HiddenDivisionInsideHiddenSpan",
                   "<span style=display:none>a<div style=display:none>b</div>c</span>d", "d"}),
    htmtest::CaseName());

// Only the scope changes: table tokens are written while the text is hidden.
TEST(HiddenScope, TableTokensAreWrittenWhileTheCellIsHidden) {
  EXPECT_EQ(htmtest::body("<table><tr><td style=display:none>a<td>b</table>c"),
            "TABLE 2 widths=-1,0 indent=0 border=0\n"
            "BORDER id=1\n"
            "CELL\n"
            "TEXT \"b\"\n"
            "BORDER reset\n"
            "TABLE end\n"
            "TEXT \"c\"\n");
}

TEST(SpanShading, SpanStyleSendsEachBackgroundColourToTheHost) {
  htmtest::Started doc(
      "<span style=\"background-color:red\">a</span><span style='background-color:blue'>b");
  ASSERT_EQ(doc.initResult, 0);
  doc.session.fill(4096);
  EXPECT_EQ(doc.host.notifier().count(HTM_EVENT_SHADING), 2u);
  EXPECT_EQ(doc.cx->style.lastShadeId, 2u);
}

}  // namespace
