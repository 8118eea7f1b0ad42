// Meta tags read by the main scan: key lookup by prefix, text, 8-byte and
// number fields, custom properties, content values and their quoting, and
// running out of memory in the middle of a tag.
#include "props/meta.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

#include "core/context.h"
#include "input/names.h"
#include "support/context.h"
#include "support/names.h"
#include "support/run.h"

namespace {

// One line per field that a tag filled, in record order.
std::string describe(const HtmContext* cx) {
  const SummaryRecord& r = cx->props.summary;
  std::ostringstream out;
  const std::pair<const char*, const char*> texts[] = {{"title", r.title},
                                                       {"subject", r.subject},
                                                       {"author", r.author},
                                                       {"keywords", r.keywords},
                                                       {"comments", r.comments},
                                                       {"template", r.templateName},
                                                       {"lastSavedBy", r.lastSavedBy},
                                                       {"revision", r.revision},
                                                       {"creatingApp", r.creatingApp}};
  for (const auto& [name, text] : texts)
    if (text != nullptr) out << name << "=" << text << "\n";
  const std::pair<const char*, const uint8_t*> dates[] = {{"totalEditTime", r.totalEditTime},
                                                          {"dateLastPrinted", r.dateLastPrinted},
                                                          {"dateCreated", r.dateCreated},
                                                          {"dateLastSaved", r.dateLastSaved}};
  for (const auto& [name, bytes] : dates) {
    bool any = false;
    for (int i = 0; i < 8; ++i) any = any || bytes[i] != 0;
    if (!any) continue;
    out << name << "=";
    for (int i = 0; i < 8; ++i) out << (bytes[i] == 0 ? '.' : static_cast<char>(bytes[i]));
    out << "\n";
  }
  const std::pair<const char*, int32_t> numbers[] = {{"numberOfPages", r.numberOfPages},
                                                     {"numberOfWords", r.numberOfWords},
                                                     {"numberOfCharacters", r.numberOfCharacters},
                                                     {"security", r.security}};
  for (const auto& [name, value] : numbers)
    if (value != 0) out << name << "=" << value << "\n";
  if (const CustomPropertyTable* t = r.customProps)
    for (uint32_t i = 0; i < t->count; ++i)
      out << "custom " << t->entries[i].name << "=" << t->entries[i].value << "\n";
  if (cx->docCharset != 0) out << "charset=" << cx->docCharset << "\n";
  return out.str();
}

std::string readAll(htmtest::Started& doc) {
  while (!doc.session.done()) doc.session.fill(4096);
  return describe(doc.cx);
}

struct MetaCase {
  const char* html;
  const char* record;
};

class MetaTags : public ::testing::TestWithParam<MetaCase> {};

TEST_P(MetaTags, FillTheRecord) {
  htmtest::Started doc(GetParam().html);
  EXPECT_EQ(readAll(doc), GetParam().record) << GetParam().html;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, MetaTags,
    ::testing::Values(MetaCase{"<meta name=\"Author\" content=\"Ann\">", "author=Ann\n"},
                      // A name matches the first key it begins.
                      MetaCase{"<meta name=auth content=A>", "author=A\n"},
                      MetaCase{"<meta name=\"\" content=A>", "author=A\n"},
                      MetaCase{"<meta name=date content=20240101xx>", "dateLastPrinted=20240101\n"},
                      MetaCase{"<meta name=DATECREATED content=abc>", "dateCreated=abc.....\n"},
                      MetaCase{"<meta name=num content=5>", "numberOfPages=5\n"},
                      MetaCase{"<meta name=numberofc content=9>", "numberOfCharacters=9\n"},
                      // A name longer than every key is a custom property.
                      MetaCase{"<meta name=authors content=A>", "custom authors=A\n"},
                      MetaCase{"<meta name=\"  CreatingApp\" content=App>", "creatingApp=App\n"},
                      MetaCase{"<META HTTP-EQUIV=Security CONTENT=3>", "security=3\n"},
                      MetaCase{"<meta name=lastsaveby lang=en content=Bob>", "lastSavedBy=Bob\n"},
                      // Names that begin with the letters of the attributes read here,
                      // and those attributes in capitals.
                      MetaCase{"<meta class=c nam=n Name=subject hidden VALUE=V charset=x>",
                               "subject=V\n"},
                      MetaCase{"<meta name=template content=t><meta name=revision content=r>",
                               "template=t\nrevision=r\n"}),
    htmtest::CaseName());

INSTANTIATE_TEST_SUITE_P(
    Numbers, MetaTags,
    ::testing::Values(
        MetaCase{"<meta name=NumberOfPages content=\"12 pages\">", "numberOfPages=12\n"},
        MetaCase{"<meta name=NumberOfWords content=\" -7x\">", "numberOfWords=-7\n"},
        MetaCase{"<meta name=NumberOfWords content=\"+8\">", "numberOfWords=8\n"},
        MetaCase{"<meta name=NumberOfWords content=many>", ""},
        MetaCase{"<meta name=NumberOfWords content=99999999999>", "numberOfWords=2147483647\n"},
        MetaCase{"<meta name=NumberOfWords content=-99999999999>", "numberOfWords=-2147483648\n"}),
    htmtest::CaseName());

INSTANTIATE_TEST_SUITE_P(
    Attributes, MetaTags,
    ::testing::Values(
        // The attributes come in any order; the last of two counts.
        MetaCase{"<meta content=A name=subject>", "subject=A\n"},
        MetaCase{"<meta name=author name=subject content=1 value=2>", "subject=2\n"},
        // No name, or no content: nothing.
        MetaCase{"<meta content=A>", ""}, MetaCase{"<meta name=subject>", ""},
        MetaCase{"<meta name=subject content=\"\">", ""},
        // Later tags replace texts and add custom entries again.
        MetaCase{"<meta name=author content=1><meta name=author content=2>", "author=2\n"},
        MetaCase{"<meta name=x content=1><meta name=x content=1>", "custom x=1\ncustom x=1\n"},
        MetaCase{"<meta name='\"quoted' content=v>", "custom quoted=v\n"},
        // A charset attribute is no declaration.
        MetaCase{"<meta charset=utf-8 name=k content=v>", "keywords=v\n"},
        // Closing tags are read like opening ones.
        MetaCase{"</meta name=k content=v>", "keywords=v\n"}),
    htmtest::CaseName());

INSTANTIATE_TEST_SUITE_P(
    Values, MetaTags,
    ::testing::Values(MetaCase{"<meta name=comments content=one two>", "comments=one\n"},
                      MetaCase{"<meta name=comments content='it\"s'>", "comments=it\"s\n"},
                      MetaCase{"<meta name=comments content=\"&lt;\">", "comments=&lt;\n"},
                      // A quote of the value's own kind ends it only before '>', or before a
                      // space while no inner quote is open.
                      MetaCase{"<meta name=k content=\"a\"b\" c\">", "keywords=a\"b\" c\n"},
                      MetaCase{"<meta name=k content=\"a\" b\">", "keywords=a\n"},
                      MetaCase{"<meta name=k content=\"x\"\r\n>", "keywords=x\n"},
                      MetaCase{"<meta name=k content=\"line\r\nbreak\">",
                               "keywords=line\r\nbreak\n"}),
    htmtest::CaseName());

INSTANTIATE_TEST_SUITE_P(
    ContentType, MetaTags,
    ::testing::Values(
        MetaCase{"<meta http-equiv=Content-Type content=\"text/html; charset= big5 \">",
                 "charset=3\n"},
        // The charset text is looked up by prefix: x begins x-sjis.
        MetaCase{"<meta http-equiv=content content=\"text/html; charset=x\">", "charset=1\n"},
        MetaCase{"<meta http-equiv=content-type content=\"text/html; charset=\">", ""},
        MetaCase{"<meta http-equiv=content-type content=text/html>", ""}),
    htmtest::CaseName());

TEST(MetaKeyTable, EveryKeyFindsItselfAndShorterNamesFindTheFirstTheyBegin) {
  for (int32_t i = 0; i < kMetaKeyCount; ++i) {
    const auto* name = reinterpret_cast<const uint8_t*>(MetaKeyTable[i].name);
    EXPECT_EQ(lookupMetaKey(name), &MetaKeyTable[i]) << MetaKeyTable[i].name;
    // No earlier key begins with this one's name, so no name that reaches
    // this key could have been taken by an earlier one by mistake.
    for (int32_t k = 0; k < i; ++k) {
      const int32_t n = static_cast<int32_t>(std::strlen(MetaKeyTable[i].name));
      EXPECT_NE(tagCompare(MetaKeyTable[k].name, name, n), 0)
          << MetaKeyTable[k].name << " hides " << MetaKeyTable[i].name;
    }
  }
  EXPECT_EQ(lookupMetaKey(reinterpret_cast<const uint8_t*>("date")), &MetaKeyTable[8]);
  EXPECT_EQ(lookupMetaKey(reinterpret_cast<const uint8_t*>("content")), &MetaKeyTable[16]);
  EXPECT_EQ(lookupMetaKey(reinterpret_cast<const uint8_t*>("x")), nullptr);
}

// The tag is passed over whole, and the text around it is kept.
TEST(MetaTagScan, TextAroundTheTagIsKept) {
  EXPECT_EQ(htmtest::body("a<meta name=k content=\"v>w\">b"), "TEXT \"a\"\nTEXT \"b\"\n");
  // A content attribute without a value does not swallow what follows.
  htmtest::Started doc("<meta name=k content>after<b>x</b>");
  readAll(doc);
  EXPECT_EQ(doc.cx->props.summary.keywords, nullptr);
  EXPECT_EQ(htmtest::body("<meta name=k content>after<b>x</b>"),
            "TEXT \"after\"\nATTR +bold\nTEXT \"x\"\nATTR -bold\n");
}

TEST(MetaTagScan, ContentLongerThanTheWindowIsReadWhole) {
  const std::string value(7000, 'v');
  const std::string html =
      std::string(2000, ' ') + "<meta name=subject content=\"" + value + "\">end";
  htmtest::Started doc(html);
  readAll(doc);
  ASSERT_NE(doc.cx->props.summary.subject, nullptr);
  EXPECT_EQ(std::string(doc.cx->props.summary.subject), value);
  EXPECT_EQ(htmtest::body(html), "TEXT \"end\"\n");
}

// Each allocation of the fill that reads the tags fails in turn: the record
// holds only whole texts and whole entries, and every block comes back.
TEST(MetaTagScan, AllocationFailureAtEachStep) {
  const std::string html =
      "<meta name=author content=first><meta name=author content=second>"
      "<meta name=a1 content=1><meta name=a2 content=2><meta name=a3 content=3>"
      "<meta name=a4 content=4><meta name=a5 content=5><meta name=a6 content=6>text";
  uint64_t calls = 0;
  {
    htmtest::Started probe(html);
    const uint64_t before = probe.host.allocator().calls();
    readAll(probe);
    calls = probe.host.allocator().calls() - before;
    ASSERT_EQ(describe(probe.cx),
              "author=second\ncustom a1=1\ncustom a2=2\ncustom a3=3\ncustom a4=4\n"
              "custom a5=5\ncustom a6=6\n");
  }
  ASSERT_GE(calls, 10u);
  for (uint64_t n = 1; n <= calls; ++n) {
    htmhost::Host host;
    htmhost::MemoryStream stream(html);
    {
      htmhost::Session session(host, 0);
      session.init(stream.stream(), static_cast<int32_t>(html.size()));
      host.allocator().failAt(n);
      // A call that the failure ends early leaves length and percent as
      // they were, so the host's length check is not asked here.
      for (int call = 0; call < 100 && !session.done(); ++call) session.fill(4096);
      EXPECT_TRUE(session.done()) << "failing allocation " << n;
      host.allocator().failAt(0);
      const HtmContext* cx = session.context();
      const SummaryRecord& r = cx->props.summary;
      if (r.author != nullptr) {
        EXPECT_TRUE(std::strcmp(r.author, "first") == 0 || std::strcmp(r.author, "second") == 0);
      }
      if (const CustomPropertyTable* t = r.customProps) {
        EXPECT_LE(static_cast<int32_t>(t->count), cx->props.customCapacity);
        for (uint32_t i = 0; i < t->count; ++i) {
          ASSERT_NE(t->entries[i].name, nullptr) << "failing allocation " << n;
          ASSERT_NE(t->entries[i].value, nullptr);
          EXPECT_EQ(t->entries[i].name[0], 'a');
          EXPECT_EQ(t->entries[i].stored, 1u);
        }
        if (t->entries == nullptr) {
          EXPECT_EQ(cx->props.customCapacity, 0);
        }
      }
      EXPECT_EQ(cx->props.metaString, nullptr);
    }
    EXPECT_EQ(host.allocator().liveBlocks(), 0u) << "failing allocation " << n;
    EXPECT_EQ(host.allocator().badFrees(), 0u);
  }
}

// A stored text keeps its first kMaxStoredText bytes; the rest of the value
// is passed over, and the document reads on after the tag.
TEST(StoredTextLimit, LongValuesKeepTheirFirstBytesAndTheTextAfterThem) {
  const std::string content(200000, 'k');
  for (const std::string& html : {"<meta name=keywords content=\"" + content + "\">after",
                                  "<title>" + content + "</title><body>after"}) {
    htmtest::Started doc(html);
    std::string text;
    while (!doc.session.done()) {
      for (const auto& t : doc.session.fill(4096).tokens)
        if (t.code == TK_TEXT) text += t.bytes(4, t.operands.size() - 4);
    }
    SummaryRecord record{};
    doc.session.summary(record, 0);
    const char* stored = html[1] == 'm' ? doc.cx->props.summary.keywords : record.title;
    ASSERT_NE(stored, nullptr) << html.substr(0, 20);
    EXPECT_EQ(std::strlen(stored), kMaxStoredText) << html.substr(0, 20);
    EXPECT_EQ(text, "after") << html.substr(0, 20);
  }
}

// A quoted value that never closes is read to the end of the input: the
// memory it takes and the allocations it makes must not grow with it.
TEST(StoredTextLimit, UnterminatedValueTakesMemoryIndependentOfItsLength) {
  auto measure = [](size_t bytes) {
    const std::string html = "<meta name=x content=\"" + std::string(bytes, 'v');
    htmtest::Started doc(html);
    while (!doc.session.done()) doc.session.fill(65536);
    return std::pair{doc.host.allocator().peakBytes(), doc.host.allocator().calls()};
  };
  const auto [peak1, calls1] = measure(2u << 20);
  const auto [peak2, calls2] = measure(4u << 20);
  EXPECT_EQ(peak1, peak2);
  EXPECT_EQ(calls1, calls2);
  EXPECT_LT(peak2, sizeof(HtmContext) + 2 * kMaxStoredText);
}

}  // namespace
