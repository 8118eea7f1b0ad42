// Character set names: the lookup by prefix in table order, the first
// recognised declaration winning, the token written on every declaration
// during a fill, and XML declarations.
#include "props/charsets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/context.h"
#include "host/listing.h"
#include "input/names.h"
#include "support/context.h"
#include "support/names.h"
#include "support/run.h"

namespace {

// Returns what the lookup leaves in docCharset, 0 when no entry matches. Each call starts a new
// document because the first recognised name wins, so a shared context would keep the id of an
// earlier name.
uint32_t idOf(const char* name) {
  htmtest::Started doc("");
  lookupCharset(doc.cx, reinterpret_cast<const uint8_t*>(name),
                static_cast<int32_t>(std::strlen(name)));
  return doc.cx->docCharset;
}

// Table order matters because a name matches the first entry it begins. With iso-8859-14 (23)
// placed before iso-8859-1 (7), looking up "iso-8859-1" would give 23.
TEST(CharsetNames, EveryNameGivesItsOwnIdSoNoEarlierEntryHidesIt) {
  for (const CharsetName& entry : CharsetNames) {
    EXPECT_EQ(idOf(entry.name), entry.id) << entry.name;
  }
  // Entries that begin another entry's name come before it.
  for (int32_t i = 0; i < kCharsetNameCount; ++i) {
    const auto* name = reinterpret_cast<const uint8_t*>(CharsetNames[i].name);
    const int32_t n = static_cast<int32_t>(std::strlen(CharsetNames[i].name));
    for (int32_t k = 0; k < i; ++k) {
      // Comparing only the n bytes of the later name finds an earlier entry that starts with it,
      // which the lookup would reach first.
      if (tagCompare(CharsetNames[k].name, name, n) == 0) {
        // Such an overlap does no harm when both entries carry the same id.
        EXPECT_EQ(CharsetNames[k].id, CharsetNames[i].id)
            << CharsetNames[k].name << " hides " << CharsetNames[i].name;
      }
    }
  }
}

struct NameCase {
  const char* name;
  uint32_t id;
};

class CharsetLookup : public ::testing::TestWithParam<NameCase> {};

TEST_P(CharsetLookup, FirstEntryTheNameBegins) {
  EXPECT_EQ(idOf(GetParam().name), GetParam().id) << GetParam().name;
}

// Order shows in the short names: "gb" gives 94 although "GB2312" gives 2, and "iso" gives 5
// although "iso-8859-1" gives 7. A name that runs past the entry, such as "utf-8x", begins none
// and leaves 0.
INSTANTIATE_TEST_SUITE_P(Names, CharsetLookup,
                         ::testing::Values(NameCase{"Shift_JIS", 1}, NameCase{"GB2312", 2},
                                           NameCase{"ISO-8859-15", 24}, NameCase{"iso-8859-1", 7},
                                           NameCase{"iso-8859-14", 23}, NameCase{"utf", 53},
                                           NameCase{"gb", 94}, NameCase{"iso", 5},
                                           NameCase{"koi8-r", 0}, NameCase{"ks_c_5601-1987", 4},
                                           NameCase{"dos-862", 35}, NameCase{"windows-125", 5},
                                           NameCase{"utf-8x", 0}, NameCase{"x", 1}),
                         htmtest::CaseName());

TEST(CharsetLookup, OutsideAFillNothingIsWritten) {
  htmtest::Started doc("");
  // Precondition of the test: before the first fill there is no output position, so a token
  // written by the lookup would have nowhere to go.
  ASSERT_EQ(doc.cx->out.outPtr, nullptr);
  lookupCharset(doc.cx, reinterpret_cast<const uint8_t*>("big5"), 4);
  EXPECT_EQ(doc.cx->docCharset, 3u);
  EXPECT_EQ(doc.cx->out.outPtr, nullptr);
}

struct DeclarationCase {
  const char* html;
  const char* listing;  // after the preamble
};

class Declarations : public ::testing::TestWithParam<DeclarationCase> {};

// The whole listing after the preamble is compared, so a missing, repeated or misplaced CHARSET
// line fails too.
TEST_P(Declarations, SetTheCharsetAndWriteTheToken) {
  EXPECT_EQ(htmtest::body(GetParam().html), GetParam().listing) << GetParam().html;
}

// A quoted name that is not recognised still writes a token, with the unchanged id 0, while a
// declaration that yields no quoted name writes none.
INSTANTIATE_TEST_SUITE_P(
    Xml, Declarations,
    ::testing::Values(
        DeclarationCase{"<?xml version=\"1.0\" encoding=\"UTF-8\"?>x", "CHARSET 53\nTEXT \"x\"\n"},
        DeclarationCase{"<?XML VERSION='1.0' ENCODING='iso-8859-2'?>x", "CHARSET 5\nTEXT \"x\"\n"},
        // Unquoted: the next quoted value is taken as the name.
        DeclarationCase{"<?xml encoding=utf-8 standalone=\"big5\"?>x", "CHARSET 3\nTEXT \"x\"\n"},
        DeclarationCase{"<?xml encoding=utf-8?>x", "TEXT \"x\"\n"},
        DeclarationCase{"<?xml version=\"1.0\"?>x", "TEXT \"x\"\n"},
        DeclarationCase{"<?xml encoding=\"koi8-r\"?>x", "CHARSET 0\nTEXT \"x\"\n"},
        // Without "?>" the declaration is ignored and passed over as a tag.
        DeclarationCase{"<?xml encoding=\"utf-8\">x", "TEXT \"x\"\n"}),
    htmtest::CaseName());

// The token carries the set in force, not the one just named: after windows-1251 (6), iso-8859-2
// writes 6 again. An unrecognised koi8 leaves 0, so the later utf-8 can still set 53.
INSTANTIATE_TEST_SUITE_P(
    FirstWins, Declarations,
    ::testing::Values(
        DeclarationCase{"<meta http-equiv=content-type content=\"text/html; charset=windows-1251\">"
                        "<?xml encoding=\"iso-8859-2\"?>x",
                        "CHARSET 6\nCHARSET 6\nTEXT \"x\"\n"},
        DeclarationCase{"<meta http-equiv=content-type content=\"text/html; charset=koi8\">"
                        "<meta http-equiv=content-type content=\"text/html; charset=utf-8\">x",
                        "CHARSET 0\nCHARSET 53\nTEXT \"x\"\n"}),
    htmtest::CaseName());

TEST(Declarations, NoMemoryForTheXmlCopyGivesResultSixAndGoesOn) {
  htmtest::Started doc("<?xml version=\"1.0\" encoding=\"utf-8\"?>text");
  // Set only after the document has started, so that the failure hits the fill and not the setup.
  doc.host.allocator().failFrom(1);
  const auto fill = doc.session.fill(4096);
  doc.host.allocator().failFrom(0);
  EXPECT_EQ(fill.result, HTM_ERR_MEMORY);
  EXPECT_EQ(doc.cx->docCharset, 0u);
  std::string texts;
  for (const auto& token : fill.tokens)
    if (token.code == TK_TEXT) texts += htmhost::formatToken(token) + "\n";
  // The search is case-sensitive, so the listing's own TEXT label cannot satisfy it.
  EXPECT_NE(texts.find("text"), std::string::npos) << texts;
}

// The declared set drives the lead-byte test from the declaration on, in
// the same call already, and the switches around entities.
TEST(Declarations, DeclaredSetDrivesTheLeadBytes) {
  htmtest::Started doc(
      "<meta http-equiv=content-type content=\"text/html; charset=shift_jis\">a&amp;b");
  // Differs from the declared set 1, which makes the switch to 7 and back around the decoded "&"
  // visible in the listing.
  doc.host.setDefaultCharset(7);
  const auto fill = doc.session.fill(4096);
  EXPECT_EQ(doc.cx->fillClasses.charset, 1u);
  // 0x81 is the first byte of a two-byte character in Shift_JIS.
  EXPECT_EQ(doc.cx->fillClasses.cls[0x81], kLead);
  EXPECT_EQ(htmtest::withoutPreamble(htmhost::listing(fill.tokens)),
            "CHARSET 1\nTEXT \"a\"\nCHARSET 7\nTEXT \"&\"\nCHARSET 1\nTEXT \"b\"\n");
  // The switch around the entity affects only the tokens; the document's set stays 1.
  EXPECT_EQ(doc.session.docCharset(), 1u);
}

}  // namespace
