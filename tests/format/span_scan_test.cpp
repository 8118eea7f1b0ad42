// An opening span whose attributes hold no "st" and no '<' before its '>'
// within thirty-two bytes is passed to its '>' at once; any other goes to
// the style reader.  Either way the span must give what the style reader's
// byte-by-byte loop gives, which the same tag after " st" shows: those
// bytes begin no name, and they send the tag to the loop straight away.
#include <gtest/gtest.h>
#include <htmreader/htmreader.h>

#include <string>

#include "core/context.h"
#include "format/styles.h"
#include "input/window.h"
#include "support/context.h"
#include "support/names.h"
#include "support/run.h"

namespace {

struct SpanScanCase {
  const char* name;
  const char* attrs;  // after "<span", up to and with the tag's end
  const char* after;
};

class SpanScan : public ::testing::TestWithParam<SpanScanCase> {};

TEST_P(SpanScan, AsTheStyleLoopReadsIt) {
  const SpanScanCase& c = GetParam();
  for (size_t pad : {0u, 1u, 7u, 15u, 16u, 17u, 30u, 31u, 32u, 33u, 50u}) {
    const std::string lead = "<p>a<b>" + std::string(pad, 'x') + "</b><span";
    const std::string fast = lead + c.attrs + c.after;
    const std::string loop = lead + " st" + c.attrs + c.after;
    const std::string listing = htmtest::body(fast);
    EXPECT_EQ(listing, htmtest::body(loop)) << fast;
    EXPECT_EQ(listing.find("ERROR"), std::string::npos) << listing;
  }
}

const SpanScanCase kSpanScanCases[] = {
    {"no attributes", ">", "b</span>c"},
    {"a short class", " class=\"pre\">", "b</span>c"},
    {"a class ending at the second block", " class=\"abcdefg\">", "b</span>c"},
    {"a class ending in the second block", " class=\"abcdefghijklmnop\">", "b</span>c"},
    {"a class ending with the second block", " class=\"abcdefghijklmnopqrstuv\">", "b</span>c"},
    {"a class ending past the second block", " class=\"sig-prename descclassname\">", "b</span>c"},
    {"a class past both blocks", " class=\"docutils literal notranslate xref py\">", "b</span>c"},
    {"a style after a class hides", " class=\"n\" style=\"display:none\">", "b</span>c"},
    {"a style in the second block", " class=\"abcdefghijklmnop\" style=\"display:none\">",
     "b</span>c"},
    {"a class that hides a style", " classtyle=\"display:none\">", "b</span>c"},
    {"st inside a class", " class=\"std std-ref\">", "b</span>c"},
    {"a style that aligns", " class=x style=\"text-align:right\">", "b</span>c"},
    {"the next tag inside the tag", " class=x<b>", "b</b></span>c"},
    {"a '>' inside a value", " title=\"a>b\" style=\"display:none\">", "b</span>c"},
    {"a style in capitals", " STYLE=\"display:none\">", "b</span>c"},
    {"spans inside a hidden span", " style=\"display:none\"><span class=\"o\">",
     "b</span></span>c"},
};
INSTANTIATE_TEST_SUITE_P(Spans, SpanScan, ::testing::ValuesIn(kSpanScanCases), htmtest::CaseName());

// Where the span handler leaves the tag and what it leaves shown, against
// the style reader from the same window, for the same attributes with the
// rest of the window near and far.
struct SpanRead {
  ptrdiff_t stop;
  int32_t shown;
  int32_t saved;
  bool operator==(const SpanRead&) const = default;
};

SpanRead readSpan(const std::string& window, bool handler) {
  htmtest::Started doc(window);
  HtmContext* cx = doc.cx;
  refill(cx);
  cx->window.readPtr = cx->window.inputBuffer;
  cx->emitEnabled = 1;
  cx->style.savedEmitEnabled = 7;
  if (handler) {
    EXPECT_EQ(onSpanTag(cx, 1), 1);
  } else {
    cx->style.savedEmitEnabled = cx->emitEnabled;
    readTagStyle(cx);
  }
  return {cx->window.readPtr - cx->window.inputBuffer, cx->emitEnabled, cx->style.savedEmitEnabled};
}

TEST(SpanScanStop, StopsWhereTheStyleReaderStops) {
  for (const SpanScanCase& c : kSpanScanCases) {
    for (size_t tail : {0u, 5u, 20u, 40u}) {
      const std::string window = std::string(c.attrs) + c.after + std::string(tail, 'z');
      const SpanRead a = readSpan(window, true);
      const SpanRead b = readSpan(window, false);
      EXPECT_TRUE(a == b) << window << ": " << a.stop << " " << b.stop;
    }
  }
}

// A span near the end of the input, where the window holds fewer bytes
// than the pass needs after the tag.
TEST(SpanScanEnd, NearTheEndOfTheInput) {
  for (size_t tail = 0; tail <= 40; ++tail) {
    for (const char* attrs : {" class=\"pre\">", " class=x style=\"display:none\">"}) {
      const std::string fast = std::string("<p>a<span") + attrs + std::string(tail, 'y');
      const std::string loop = std::string("<p>a<span st") + attrs + std::string(tail, 'y');
      EXPECT_EQ(htmtest::body(fast), htmtest::body(loop)) << fast;
    }
  }
}

}  // namespace
