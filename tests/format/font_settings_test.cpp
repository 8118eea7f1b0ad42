// The built-in font settings: how a setting string is read, and what each
// setting registers with the host and sets when it is first loaded.
#include <gtest/gtest.h>

#include <string>

#include "core/context.h"
#include "format/fonts.h"
#include "support/context.h"
#include "support/names.h"

namespace {

struct SpecCase {
  const char* input;
  int32_t faceLength;  // -1: the string is not a setting
  int32_t pointSize;
  uint8_t styleFlags;
};

class FontSpecs : public ::testing::TestWithParam<SpecCase> {};

TEST_P(FontSpecs, FaceSizeAndStylesAreReadFromTheString) {
  const SpecCase& c = GetParam();
  const FontSpec spec = readFontSpec(c.input);
  EXPECT_EQ(spec.faceLength, c.faceLength);
  if (c.faceLength < 0) return;
  EXPECT_EQ(spec.pointSize, c.pointSize);
  EXPECT_EQ(spec.styleFlags, c.styleFlags);
}

INSTANTIATE_TEST_SUITE_P(
    Strings, FontSpecs,
    ::testing::Values(SpecCase{"Arial 22 b", 5, 22, 1}, SpecCase{"Times New Roman 12", 15, 12, 0},
                      SpecCase{"Times New Roman 12 i", 15, 12, 2},
                      // A space before a 0 or a letter belongs to the face.
                      SpecCase{"Face 0 12", 6, 12, 0}, SpecCase{"Two Words 7 u", 9, 7, 4},
                      // The size stops at its first other byte; the styles
                      // are every b, i and u after it, of either case.
                      SpecCase{"Mono 10BIU", 4, 10, 7}, SpecCase{"Big 1234 ub", 3, 1234, 5},
                      SpecCase{"Sans 9 bold italic", 4, 9, 3}, SpecCase{"Sans 12 xyz", 4, 12, 0},
                      // No space followed by a digit 1 to 9: no setting.
                      SpecCase{"Arial", -1, 0, 0}, SpecCase{"Arial 0", -1, 0, 0},
                      SpecCase{"Arial ", -1, 0, 0}, SpecCase{"", -1, 0, 0}),
    htmtest::CaseName());

struct SettingCase {
  const char* name;
  FontSettingIndex index;
  const char* face;
  uint8_t pitchAndFamily;
  int32_t pointSize;
  uint8_t styleFlags;
};

class BuiltInSettings : public ::testing::TestWithParam<SettingCase> {};

// Each setting, loaded in a context of its own, asks the host for its face
// with its pitch and takes its size and styles.
TEST_P(BuiltInSettings, LoadingRegistersTheFaceAndTakesSizeAndStyles) {
  const SettingCase& c = GetParam();
  htmtest::Started doc("");
  HtmContext* cx = doc.cx;
  ASSERT_NE(cx, nullptr);
  doc.host.notifier().clearEvents();
  cx->fonts.settings[c.index] = FontSetting{kFontNotLoaded, 0, 0};
  ASSERT_EQ(loadFontSetting(cx, c.index), 1);
  const auto fonts = doc.host.notifier().eventsOf(HTM_EVENT_FONT);
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(fonts[0].text, c.face);
  EXPECT_EQ(fonts[0].pitchAndFamily, c.pitchAndFamily);
  const FontSetting& s = cx->fonts.settings[c.index];
  EXPECT_NE(s.fontId, kFontNotLoaded);
  EXPECT_EQ(s.pointSize, c.pointSize);
  EXPECT_EQ(s.styleFlags, c.styleFlags);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, BuiltInSettings,
    ::testing::Values(SettingCase{"H1", H1Font, "Arial", 0, 22, 1},
                      SettingCase{"H2", static_cast<FontSettingIndex>(1), "Arial", 0, 18, 1},
                      SettingCase{"H3", static_cast<FontSettingIndex>(2), "Arial", 0, 14, 1},
                      SettingCase{"H4", static_cast<FontSettingIndex>(3), "Arial", 0, 12, 1},
                      SettingCase{"H5", static_cast<FontSettingIndex>(4), "Arial", 0, 10, 1},
                      SettingCase{"H6", H6Font, "Arial", 0, 8, 1},
                      SettingCase{"Normal", NormalFont, "Times New Roman", 0, 12, 0},
                      SettingCase{"Listing", ListingFont, "Courier New", 0x31, 10, 0},
                      SettingCase{"XMP", XMPFont, "Courier New", 0x31, 10, 0},
                      SettingCase{"PlainText", PlainTextFont, "Courier New", 0x31, 10, 0},
                      SettingCase{"Pre", PreFont, "Courier New", 0x31, 10, 0},
                      SettingCase{"Address", AddressFont, "Times New Roman", 0, 12, 2},
                      SettingCase{"BlockQuote", BlockQuoteFont, "Times New Roman", 0, 12, 0},
                      SettingCase{"Fallback", FallbackFont, "Times New Roman", 0, 12, 0},
                      SettingCase{"HeadingFallback", HeadingFallbackFont, "Arial", 0, 14, 1}),
    htmtest::CaseName());

}  // namespace
