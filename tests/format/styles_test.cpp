// Inline styles: hidden text through display:none and span, text-align, and
// background-color registering a shading with the host.
#include "format/styles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/context.h"
#include "support/context.h"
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

TEST(SpanShading, SpanStyleSendsEachBackgroundColourToTheHost) {
  htmtest::Started doc(
      "<span style=\"background-color:red\">a</span><span style='background-color:blue'>b");
  ASSERT_EQ(doc.initResult, 0);
  doc.session.fill(4096);
  EXPECT_EQ(doc.host.notifier().count(HTM_EVENT_SHADING), 2u);
  EXPECT_EQ(doc.cx->style.lastShadeId, 2u);
}

}  // namespace
