// An opening span whose one attribute is a style that ends, with the tag,
// within thirty-two bytes of its value and holds nothing the style reader
// acts on is passed to its '>' at once; any other goes to the style reader.
// Either way the span must give what the style reader's loop gives, which
// the same tag after a second blank shows, and stop where the style reader
// stops.
#include <gtest/gtest.h>
#include <htmreader/htmreader.h>

#include <string>

#include "core/context.h"
#include "format/styles.h"
#include "input/bytes.h"
#include "input/window.h"
#include "support/context.h"
#include "support/names.h"
#include "support/run.h"

namespace {

struct SpanStyleCase {
  const char* name;
  const char* attrs;  // after "<span" and its blank, up to and with the tag's end
};

const SpanStyleCase kSpanStyleCases[] = {
    {"a colour", "style=\"color:red\">"},
    {"two properties", "style=\"color:red;font-weight:bold\">"},
    {"an empty value", "style=\"\">"},
    {"a '>' that ends an empty value", "style=\">"},
    {"a value that hides", "style=\"display:none\">"},
    {"a value that hides after another", "style=\"color:red;display:none\">"},
    {"a value that hides in the second block", "style=\"font-weight:bold;display:none\">"},
    {"a value that aligns", "style=\"text-align:center\">"},
    {"a value that shades", "style=\"background-color:#ff0000\">"},
    {"di that begins no property", "style=\"direction:rtl\">"},
    {"te that begins no property", "style=\"white-space:pre\">"},
    {"ba that begins no property", "style=\"color:bar\">"},
    {"a value ending in the second block", "style=\"font-family:serif;color:red\">"},
    {"a quote on the last byte looked at", "style=\"font-weight:bold;color:#00ffff\">"},
    {"a '>' on the last byte looked at", "style=\"font-weight:bold;color:#00ffff>"},
    {"a quote just past the bytes looked at", "style=\"font-weight:bold;color:#00ffff;\">"},
    {"a value past the bytes looked at", "style=\"font-weight:bold;font-style:italic;color:red\">"},
    {"a '>' inside the value", "style=\"a>b\" class=\"x\">"},
    {"single quotes inside", "style=\"font-family:'x y'\">"},
    {"a blank before the '>'", "style=\"color:red\" >"},
    {"a class after the style", "style=\"color:red\" class=\"display\">"},
    {"a style after the style", "style=\"color:red\" style=\"display:none\">"},
    {"the next tag after the style", "style=\"color:red\"<b>"},
    {"a single-quoted value", "style='color:red'>"},
    {"a bare value", "style=color:red>"},
    {"a name in capitals", "STYLE=\"color:red\">"},
    {"a blank before the equals sign", "style =\"color:red\">"},
    {"a lead byte in the value", "style=\"font-family:\x82\xa0\">"},
    {"a lead byte in the second block", "style=\"font-family:serif;x:\x82\xa0\">"},
    {"a lead byte before the quote", "style=\"font-family:\x82\"\">"},
    {"a value that stops at a lead byte", "style=\"color:red\x82>\">"},
};

class SpanStyleScan : public ::testing::TestWithParam<SpanStyleCase> {};

// With the text shown and hidden before the span, in Western and
// double-byte text.
TEST_P(SpanStyleScan, AsTheStyleLoopReadsIt) {
  const SpanStyleCase& c = GetParam();
  const std::string text(64, 'e');
  for (const char* before : {"<p>a", "<p>a<span style=\"display:none\">x", "<div align=right>a"}) {
    for (const uint32_t charset : {0u, 1u}) {
      const std::string lead = std::string(before) + "<span";
      const std::string after = "b</span>c</span>d" + text;
      const std::string quick = lead + " " + c.attrs + after;
      const std::string loop = lead + "  " + c.attrs + after;
      htmtest::Steps steps;
      steps.charset = charset;
      const std::string listing = htmtest::readDocument(quick, steps).body();
      EXPECT_EQ(listing, htmtest::readDocument(loop, steps).body()) << quick;
      EXPECT_EQ(listing.find("ERROR"), std::string::npos) << listing;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Spans, SpanStyleScan, ::testing::ValuesIn(kSpanStyleCases),
                         htmtest::CaseName());

// Where the span handler leaves the tag and what it leaves shown, against
// the style reader from the same window.
struct SpanStyleRead {
  ptrdiff_t stop;
  int32_t shown;
  int32_t saved;
  int32_t align;
  bool operator==(const SpanStyleRead&) const = default;
};

// With `firstLead` and every byte from it up made lead bytes of the scan's
// classes, unless it is 256.
SpanStyleRead readSpanStyle(const std::string& window, bool handler, int32_t firstLead) {
  htmtest::Started doc(window);
  HtmContext* cx = doc.cx;
  refill(cx);
  if (firstLead < 256) {
    ByteClasses& t = cx->scanClasses;
    for (int32_t b = firstLead; b < 256; ++b) t.cls[b] = kLead;
    t.firstLead = firstLead;
  }
  cx->window.readPtr = cx->window.inputBuffer;
  cx->emitEnabled = 1;
  cx->style.savedEmitEnabled = 7;
  cx->style.styleAlign = -1;
  if (handler) {
    EXPECT_EQ(onSpanTag(cx, 1), 1);
  } else {
    cx->style.savedEmitEnabled = cx->emitEnabled;
    readTagStyle(cx);
  }
  return {cx->window.readPtr - cx->window.inputBuffer, cx->emitEnabled, cx->style.savedEmitEnabled,
          cx->style.styleAlign};
}

// Also where the value's bytes from '"', ':', '>' or 'r' up begin double-byte
// characters, and with the window's end near the tag.
TEST(SpanStyleScanStop, StopsWhereTheStyleReaderStops) {
  for (const SpanStyleCase& c : kSpanStyleCases) {
    for (const int32_t firstLead :
         {256, 0x80, int32_t{'r'}, int32_t{':'}, int32_t{'>'}, int32_t{'"'}}) {
      for (size_t tail : {0u, 20u, 40u, 80u}) {
        const std::string window = std::string(" ") + c.attrs + "b" + std::string(tail, 'z');
        const SpanStyleRead a = readSpanStyle(window, true, firstLead);
        const SpanStyleRead b = readSpanStyle(window, false, firstLead);
        EXPECT_TRUE(a == b) << window << " lead " << firstLead << ": " << a.stop << " " << b.stop;
      }
    }
  }
}

// A span near the end of the input, where the window holds fewer bytes
// than the quick pass wants, and spans across the place where the window
// refills.
TEST(SpanStyleScanEnd, NearTheEndOfTheInputAndAcrossRefills) {
  for (const char* attrs : {"style=\"color:red\">", "style=\"display:none\">"}) {
    for (size_t tail = 0; tail <= 80; ++tail) {
      const std::string quick = std::string("<p>a<span ") + attrs + std::string(tail, 'y');
      const std::string loop = std::string("<p>a<span  ") + attrs + std::string(tail, 'y');
      EXPECT_EQ(htmtest::body(quick), htmtest::body(loop)) << quick;
    }
    for (size_t shift = 2450; shift < 3100; shift += 3) {
      const std::string lead = "<!--" + std::string(shift, ' ') + "-->a<span";
      const std::string rest = std::string(attrs) + "b</span>c";
      EXPECT_EQ(htmtest::body(lead + " " + rest), htmtest::body(lead + "  " + rest))
          << "shift " << shift;
    }
  }
}

}  // namespace
