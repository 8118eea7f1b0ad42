// Reference values: slash counting in both modes, the scheme and host
// dropped from image sources, peeking, and values across a refill.
#include "input/references.h"

#include <gtest/gtest.h>

#include <string>

#include "host/charsets.h"
#include "input/window_context.h"
#include "support/names.h"

namespace {

struct ReferenceCase {
  const char* name;
  const char* input;  // read from just after the attribute name
  int32_t mode;
  std::string text;
  uint32_t result;
  int32_t filePos;
  char next;  // the byte at readPtr afterwards
};

class ReadReference : public ::testing::TestWithParam<ReferenceCase> {};

TEST_P(ReadReference, TextPositionsAndStop) {
  const ReferenceCase& c = GetParam();
  scantest::WindowContext wc(c.input);
  char text[kReferenceSize];
  int32_t filePos = 0;
  EXPECT_EQ(readReference(wc.cx(), text, kReferenceSize, c.mode, &filePos), c.result);
  EXPECT_EQ(std::string(text), c.text);
  EXPECT_EQ(filePos, c.filePos);
  EXPECT_EQ(static_cast<char>(*wc.window().readPtr), c.next);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadReference,
    ::testing::Values(
        // Slashes at 5, 6, 11 and 15: the third is the root's end.
        ReferenceCase{"PlainWithPath", "=\"http://abcd/efg/x.htm\">", kPlainReference,
                      "http://abcd/efg/x.htm", 11, 15, '"'},
        ReferenceCase{"PlainHostOnly", "=http://host>", kPlainReference, "http://host", 0, 0, 't'},
        // The first byte is never counted.
        ReferenceCase{"PlainLeadingSlashNotCounted", "=/a/b/c/d ", kPlainReference, "/a/b/c/d", 6,
                      6, ' '},
        ReferenceCase{"ImageHttpDropsSchemeAndHost", "=\"http://h/d/n.gif\"", kImageReference,
                      "d/n.gif", 8, 2, '"'},
        ReferenceCase{"ImageRelativeKeepsAll", "=img/back.gif ", kImageReference, "img/back.gif", 1,
                      4, ' '},
        ReferenceCase{"ImageBackslashesBecomeSlashes", "=\"a\\b\\c.gif\"", kImageReference,
                      "a/b/c.gif", 1, 4, '"'},
        // Not "http:": the scheme and host stay.
        ReferenceCase{"ImageFtpKeepsHost", "=ftp://h/d/n.gif>", kImageReference, "ftp://h/d/n.gif",
                      7, 10, 'f'},
        ReferenceCase{"ImageNoSlash", "=n.gif>", kImageReference, "n.gif", 1, 0, 'f'},
        ReferenceCase{"EmptyQuoted", "=\"\"", kPlainReference, "", 0, 0, '"'}),
    [](const ::testing::TestParamInfo<ReferenceCase>& p) { return std::string(p.param.name); });

// A byte after a double-byte character is stepped over with it, so a slash
// there is not counted.
TEST(ReadReference, SlashAfterDoubleByteNotCounted) {
  scantest::WindowContext wc("=a/\x81/b/c/d ", htmhost::kShiftJis);
  char text[kReferenceSize];
  int32_t filePos = 0;
  // Counted: 1, 5, 7; the '/' at 3 is the second byte of the pair.
  EXPECT_EQ(readReference(wc.cx(), text, kReferenceSize, kPlainReference, &filePos), 7u);
  EXPECT_EQ(filePos, 7);
  EXPECT_EQ(std::string(text), "a/\x81/b/c/d");
}

// A value that crosses the window's end is kept whole by the refill.
TEST(ReadReference, ValueAcrossARefill) {
  const std::string value = "http://h/" + std::string(3000, 'p') + "/f.gif";
  const std::string doc = std::string(2900, ' ') + "=\"" + value + "\">";
  scantest::WindowContext wc(doc);
  wc.window().readPtr = wc.at(2900);
  char text[kReferenceSize];
  int32_t filePos = 0;
  readReference(wc.cx(), text, kReferenceSize, kImageReference, &filePos);
  EXPECT_EQ(std::string(text), std::string(3000, 'p') + "/f.gif");
  EXPECT_EQ(std::string(text + filePos), "f.gif");
}

// A value longer than the window ends where the window is full, and the
// copy stays inside a small buffer.
TEST(ReadReference, OverLongValueCutToTheBuffer) {
  const std::string doc = "=\"" + std::string(5000, 'v') + "\">";
  scantest::WindowContext wc(doc);
  char text[64];
  int32_t filePos = 0;
  readReference(wc.cx(), text, sizeof text, kImageReference, &filePos);
  EXPECT_EQ(std::string(text), std::string(63, 'v'));
}

TEST(PeekAttrValue, LeavesTheValueToReadAgain) {
  scantest::WindowContext wc(" = \"a\\b/c\" x>");
  char raw[kReferenceSize];
  char text[kReferenceSize];
  EXPECT_EQ(peekAttrValue(wc.cx(), raw, kReferenceSize), 1);
  EXPECT_EQ(wc.offsetOf(wc.window().readPtr), 0);
  int32_t filePos = 0;
  readReference(wc.cx(), text, kReferenceSize, kImageReference, &filePos);
  EXPECT_EQ(std::string(raw), "a\\b/c");
  EXPECT_EQ(std::string(text), "a/b/c");
}

}  // namespace

// Values of several shapes read with the window's end at every place in
// them, so that the read refills there, against the same value read well
// inside the window: the same text, result, file position and stop.
struct ValueShape {
  const char* name;
  const char* value;  // from just after the attribute name
  uint32_t scanCharset;
  bool endsTheInput;  // nothing after the value
};

class ReferenceWhereverTheWindowEnds : public ::testing::TestWithParam<ValueShape> {};

struct ReadValue {
  std::string text;
  uint32_t result = 0;
  int32_t filePos = 0;
  std::string next;  // the byte at readPtr afterwards
  std::string peeked;
  std::string afterPeek;  // the value's bytes from readPtr on after the peek
};

// The value read, and peeked in a context of its own (a peek leaves the
// window refilled, and the read would then refill no more).
ReadValue readAt(size_t padding, const ValueShape& shape, int32_t mode) {
  const std::string after = shape.endsTheInput ? "" : " rest>" + std::string(64, 'z');
  const std::string doc = std::string(padding, ' ') + shape.value + after;
  ReadValue r;
  char text[kReferenceSize];
  {
    scantest::WindowContext wc(doc, shape.scanCharset);
    wc.window().readPtr = wc.at(static_cast<int32_t>(padding));
    r.result = readReference(wc.cx(), text, kReferenceSize, mode, &r.filePos);
    r.text = text;
    r.next = wc.ahead(1);
  }
  scantest::WindowContext wc(doc, shape.scanCharset);
  wc.window().readPtr = wc.at(static_cast<int32_t>(padding));
  peekAttrValue(wc.cx(), text, kReferenceSize);
  r.peeked = text;
  r.afterPeek = wc.ahead(static_cast<int32_t>(std::string(shape.value).size()));
  return r;
}

TEST_P(ReferenceWhereverTheWindowEnds, ReadsAsInsideTheWindow) {
  const ValueShape& shape = GetParam();
  const size_t length = std::string(shape.value).size();
  for (int32_t mode : {kPlainReference, kImageReference}) {
    const ReadValue inside = readAt(8, shape, mode);
    for (size_t padding = kWindowSize - length - 2; padding < kWindowSize + 1; ++padding) {
      const ReadValue r = readAt(padding, shape, mode);
      const std::string where = std::string(shape.name) + " mode " + std::to_string(mode) +
                                " after " + std::to_string(padding) + " bytes";
      EXPECT_EQ(r.text, inside.text) << where;
      EXPECT_EQ(r.result, inside.result) << where;
      EXPECT_EQ(r.filePos, inside.filePos) << where;
      EXPECT_EQ(r.next, inside.next) << where;
      EXPECT_EQ(r.peeked, inside.peeked) << where;
      EXPECT_EQ(r.afterPeek, inside.afterPeek) << where;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ReferenceWhereverTheWindowEnds,
    ::testing::Values(ValueShape{"quoted_http", "=\"http://host/dir/sub/file.gif\"", 0, false},
                      ValueShape{"bare_backslashes", " = a\\b\\c\\d.gif", 0, false},
                      ValueShape{"quoted_ending_at_the_tag", "=\"http://h/x/y>", 0, false},
                      ValueShape{"double_byte_before_slashes", "=a/\x81/b/\x82\\c/d.gif", 1, false},
                      ValueShape{"empty", "=\"\"", 0, false},
                      ValueShape{"quoted_to_the_end_of_the_input", "=\"http://h/a/b/c", 0, true},
                      ValueShape{"bare_to_the_end_of_the_input", "=a\\b/c\\d", 0, true}),
    htmtest::CaseName());
