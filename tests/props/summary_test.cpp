// The summary pass over the document head: what it gathers, and that the
// reading state (window bytes, run, read position, stream position) is put
// back so that the next fill goes on exactly where the last one stopped.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/context.h"
#include "host/listing.h"
#include "props_run.h"
#include "support/context.h"
#include "support/names.h"

namespace {

using propstest::Ask;
using propstest::readDocument;

// A head with a comment, a title and meta tags, then a body of several
// windows with tags, entities, a meta tag of its own and a long final run.
std::string longDocument(bool withCharset = true) {
  std::string doc =
      "<html><head><!-- <meta name=author content=hidden> -->"
      "<title>The  title</title>"
      "<meta name=Author content=\"Ann Smith\">";
  if (withCharset)
    doc += "<meta http-equiv=content-type content=\"text/html; charset=windows-1251\">";
  doc += "<meta name=colour content=blue></head><body>";
  for (int i = 0; doc.size() < 9000; ++i) {
    doc += "Para " + std::to_string(i) + " <b>bold &amp; more</b> text\r\n";
    if (i % 17 == 3) doc += "<p>";
    if (i == 40) doc += "<meta name=late content=\"in the body\">";
  }
  doc += std::string(700, 'z');
  doc += "</body></html>";
  return doc;
}

TEST(SummaryPass, NextFillGoesOnExactlyWhereTheLastStopped) {
  const std::string doc = longDocument();
  for (int32_t size : {1, 40, 700, 4096}) {
    const auto plain = readDocument(doc, size, Ask::kNothing, 0);
    ASSERT_TRUE(plain.error.empty()) << plain.error;
    ASSERT_NE(plain.listing.find("TEXT \"z"), std::string::npos);
    for (int at : {0, 1, 2, 5, 17, 60}) {
      for (Ask ask : {Ask::kSummary, Ask::kCharset}) {
        const auto asked = readDocument(doc, size, ask, at);
        EXPECT_TRUE(asked.error.empty()) << asked.error;
        // Asked before the first fill, the preamble already names the
        // declared character set; nothing else differs.
        std::string expected = plain.listing;
        if (at == 0) expected.replace(expected.find("CHARSET 0"), 9, "CHARSET 6");
        EXPECT_EQ(asked.listing, expected) << "buffer " << size << ", asked before fill " << at;
        EXPECT_EQ(asked.results, plain.results);
        EXPECT_EQ(asked.leakedBlocks, 0u);
        if (!asked.asked) continue;
        if (ask == Ask::kCharset) {
          EXPECT_EQ(asked.charset, 6u) << "before fill " << at;
        } else {
          EXPECT_EQ(asked.title, "The  title") << "before fill " << at;
        }
      }
    }
  }
}

TEST(SummaryPass, GathersTitleAndMetaTagsOfTheHeadBeforeAnyFill) {
  htmtest::Started doc(longDocument());
  SummaryRecord r{};
  EXPECT_EQ(doc.session.summary(r), 0);
  ASSERT_NE(r.title, nullptr);
  EXPECT_STREQ(r.title, "The  title");
  ASSERT_NE(r.author, nullptr);
  EXPECT_STREQ(r.author, "Ann Smith");  // not the one inside the comment
  EXPECT_EQ(doc.cx->docCharset, 6u);
  // The pass stops at </head>: the body's meta tag is not read.
  ASSERT_NE(r.customProps, nullptr);
  ASSERT_EQ(r.customProps->count, 1u);
  EXPECT_STREQ(r.customProps->entries[0].name, "colour");
  EXPECT_STREQ(r.customProps->entries[0].value, "blue");
  EXPECT_EQ(r.customProps->entries[0].stored, 1u);
  EXPECT_EQ(r.customProps->entries[0].kind, 1u);
  // Nothing about the stream or the window changed.
  EXPECT_EQ(doc.stream.position(), 0);
  EXPECT_EQ(doc.cx->window.readPtr, doc.cx->window.inputBuffer);
  EXPECT_EQ(doc.cx->window.bytesRead, 0);
  // The pass runs once: a second question only copies.
  const uint64_t reads = doc.stream.reads();
  EXPECT_EQ(doc.session.docCharset(), 6u);
  SummaryRecord again{};
  doc.session.summary(again);
  EXPECT_EQ(doc.stream.reads(), reads);
  EXPECT_EQ(std::memcmp(&again, &r, sizeof r), 0);
}

TEST(SummaryPass, MainScanAppendsCustomPropertiesAgainAndReplacesTexts) {
  htmtest::Started doc(longDocument());
  SummaryRecord r{};
  doc.session.summary(r);
  while (!doc.session.done()) doc.session.fill(4096);
  doc.session.summary(r);
  ASSERT_NE(r.customProps, nullptr);
  ASSERT_EQ(r.customProps->count, 3u);
  EXPECT_STREQ(r.customProps->entries[1].name, "colour");
  EXPECT_STREQ(r.customProps->entries[1].value, "blue");
  EXPECT_STREQ(r.customProps->entries[2].name, "late");
  EXPECT_STREQ(r.customProps->entries[2].value, "in the body");
  EXPECT_STREQ(r.author, "Ann Smith");
  EXPECT_GE(doc.cx->props.customCapacity, 3);
  for (int32_t i = 3; i < doc.cx->props.customCapacity; ++i) {
    EXPECT_EQ(r.customProps->entries[i].name, nullptr);  // unused entries stay zero
    EXPECT_EQ(r.customProps->entries[i].stored, 0u);
  }
}

// A text of the record as a string; "(null)" for a null pointer.
std::string text(const char* s) {
  return s == nullptr ? "(null)" : s;
}

struct HeadCase {
  const char* html;
  const char* title;  // null: none
  const char* author;
};

class SummaryHead : public ::testing::TestWithParam<HeadCase> {};

TEST_P(SummaryHead, GathersWhatTheHeadSays) {
  const HeadCase& c = GetParam();
  htmtest::Started doc(c.html);
  SummaryRecord r{};
  doc.session.summary(r);
  EXPECT_EQ(text(r.title), text(c.title)) << c.html;
  EXPECT_EQ(text(r.author), text(c.author)) << c.html;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SummaryHead,
    ::testing::Values(
        HeadCase{"<title>A</title><title>B</title>", "A", nullptr},
        // An empty title leaves room for a later one.
        HeadCase{"<title></title><title>Second</title>", "Second", nullptr},
        // A title that starts with a quote ends at the matching quote.
        HeadCase{"<TITLE>\"Quoted\" rest</TITLE>", "Quoted", nullptr},
        HeadCase{"< title >x</title><meta name=author content=a>", "x", "a"},
        // The pass ends at the first closing head or body tag, not at <body>.
        HeadCase{"<head></head><meta name=author content=a>", nullptr, nullptr},
        HeadCase{"<body><meta name=author content=a></ body><meta name=author content=b>", nullptr,
                 "a"},
        HeadCase{"<meta name=author content=a><meta name=author content=b>", nullptr, "b"},
        // A comment without its end ends at the next '>'.
        HeadCase{"<!-- x > <meta name=author content=a>", nullptr, "a"},
        HeadCase{"<!-- <meta name=author content=a> -- ><meta name=author content=b>", nullptr,
                 "b"},
        // No closing quote: the text runs to the end of the input.
        HeadCase{"<title>\"open <b>bold", "open <b>bold", nullptr},
        // A quote with nothing after it does not end the text: it is kept.
        HeadCase{"<title>\"Quoted\"", "Quoted\"", nullptr},
        // Cut off inside a meta tag: the pass ends, the record keeps what it had.
        HeadCase{"<title>t</title><meta name=author content=x", "t", nullptr}),
    htmtest::CaseName());

TEST(SummaryPass, TitleAndMetaAcrossWindowRefills) {
  std::string doc = "<head>" + std::string(2550, ' ') + "<title>" + std::string(3000, 't') +
                    "</title>" + std::string(2000, ' ') + "<meta name=subject content=\"" +
                    std::string(5000, 's') + "\"></head>body text";
  htmtest::Started started(doc);
  SummaryRecord r{};
  started.session.summary(r);
  ASSERT_NE(r.title, nullptr);
  EXPECT_EQ(std::string(r.title), std::string(3000, 't'));
  ASSERT_NE(r.subject, nullptr);
  EXPECT_EQ(std::string(r.subject), std::string(5000, 's'));
  while (!started.session.done()) started.session.fill(4096);
  EXPECT_EQ(std::string(started.cx->props.summary.subject), std::string(5000, 's'));
}

void expectSameWindow(const InputWindow& a, const InputWindow& b) {
  EXPECT_EQ(std::memcmp(a.inputBuffer, b.inputBuffer, sizeof a.inputBuffer), 0);
  EXPECT_EQ(a.readPtr, b.readPtr);
  EXPECT_EQ(a.inputEnd, b.inputEnd);
  EXPECT_EQ(a.runStart, b.runStart);
  EXPECT_EQ(a.refillMark, b.refillMark);
  EXPECT_EQ(a.bytesRead, b.bytesRead);
  EXPECT_EQ(a.refillCount, b.refillCount);
}

TEST(SummaryPass, FailedSeekLeavesEverythingAsItWas) {
  const std::string doc = longDocument();
  const auto plain = readDocument(doc, 512, Ask::kNothing, 0);
  for (int at : {0, 3}) {
    htmhost::Host host;
    htmhost::MemoryStream stream(doc);
    std::string listing;
    {
      htmhost::Session session(host, 0);
      session.init(stream.stream(), static_cast<int32_t>(doc.size()));
      for (int call = 0; !session.done(); ++call) {
        if (call == at) {
          stream.failSeeks(true);
          const int32_t position = stream.position();
          HtmContext* cx = session.context();
          const InputWindow before = cx->window;  // NOLINT: copied to compare
          SummaryRecord r{};
          session.summary(r);
          EXPECT_EQ(r.title, nullptr);
          if (at == 0) {
            // Before any fill nothing was read: the record stays empty.
            EXPECT_EQ(r.author, nullptr);
            EXPECT_EQ(session.docCharset(), 0u);
          }
          EXPECT_GE(stream.failedSeeks(), 1u);
          EXPECT_EQ(stream.position(), position);
          expectSameWindow(before, cx->window);
          stream.failSeeks(false);
        }
        listing += htmhost::listing(session.fill(512).tokens);
      }
    }
    EXPECT_EQ(listing, plain.listing) << "asked before fill " << at;
    EXPECT_EQ(host.allocator().liveBlocks(), 0u);
  }
}

// Every allocation the pass makes fails in turn: the pass ends early, the
// record holds only whole texts and whole entries, the reading state is put
// back, and every block is returned at free.
TEST(SummaryPass, AllocationFailureAtEachStepOfThePass) {
  const std::string doc = longDocument(false) + std::string(3000, 'y');
  const auto plain = readDocument(doc, 700, Ask::kNothing, 0);
  uint64_t passCalls = 0;
  {
    htmtest::Started probe(doc);
    const uint64_t before = probe.host.allocator().calls();
    SummaryRecord r{};
    probe.session.summary(r);
    passCalls = probe.host.allocator().calls() - before;
  }
  ASSERT_GE(passCalls, 4u);
  for (int at : {0, 2}) {
    for (uint64_t n = 1; n <= passCalls + 1; ++n) {
      htmhost::Host host;
      htmhost::MemoryStream stream(doc);
      std::string listing;
      {
        htmhost::Session session(host, 0);
        session.init(stream.stream(), static_cast<int32_t>(doc.size()));
        for (int call = 0; !session.done(); ++call) {
          if (call == at) {
            host.allocator().failAt(n);
            SummaryRecord r{};
            session.summary(r);
            host.allocator().failAt(0);
            if (r.title != nullptr) {
              EXPECT_STREQ(r.title, "The  title");
            }
            if (r.author != nullptr) {
              EXPECT_STREQ(r.author, "Ann Smith");
            }
            if (CustomPropertyTable* t = r.customProps) {
              EXPECT_LE(t->count, at == 0 ? 1u : 2u);  // the main scan's entry, then the pass's
              for (uint32_t i = 0; i < t->count; ++i) {
                ASSERT_NE(t->entries[i].name, nullptr);
                ASSERT_NE(t->entries[i].value, nullptr);
                EXPECT_EQ(t->entries[i].stored, 1u);
              }
            }
            EXPECT_EQ(session.context()->props.metaString, nullptr);
          }
          listing += htmhost::listing(session.fill(700).tokens);
        }
      }
      EXPECT_EQ(listing, plain.listing) << "failing allocation " << n << " before fill " << at;
      EXPECT_EQ(host.allocator().liveBlocks(), 0u) << "failing allocation " << n;
      EXPECT_EQ(host.allocator().badFrees(), 0u);
    }
  }
}

TEST(SummaryPass, WithoutAQuestionTheRecordHasNoTitle) {
  htmtest::Started doc("<title>T</title><meta name=keywords content=k>text");
  while (!doc.session.done()) doc.session.fill(4096);
  EXPECT_EQ(doc.cx->props.summary.title, nullptr);
  ASSERT_NE(doc.cx->props.summary.keywords, nullptr);
  EXPECT_STREQ(doc.cx->props.summary.keywords, "k");
  SummaryRecord r{};
  std::memset(&r, 0xAB, sizeof r);
  EXPECT_EQ(doc.session.summary(r, 1), 0);  // index 1 copies nothing and gathers nothing
  EXPECT_EQ(r.reserved0, 0xABABABABu);
  EXPECT_EQ(doc.cx->props.summaryGathered, 0);
}

}  // namespace
