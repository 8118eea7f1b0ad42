// Every allocation a document makes, failed in turn.  Each document is read
// once to count the allocation calls, then once per call with that one call
// failing.  Whatever fails, the reader must not write outside the buffer,
// must reach the end, and must give every block back when the context is
// freed.  And memory never runs out silently: when the output is not what
// the document gives with all the memory it asks for, some call said so
// with result 6.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "links/link_run.h"
#include "support/names.h"
#include "support/run.h"

namespace {

struct Document {
  const char* name;
  std::string html;
};

std::string repeat(const std::string& piece, int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += piece;
  return s;
}

// Generated documents: each exercises the tables that grow as they fill.
std::string manyLinks() {
  std::string s = "<base href=\"http://example.org/dir/page.html\">";
  for (int i = 0; i < 30; ++i) {
    const std::string n = std::to_string(i);
    s += "<a href=\"#n" + n + "\">to " + n + "</a> <a name=n" + n + ">here</a> <a href=\"f" + n +
         ".html\">file</a> <a href=\"mailto:a" + n + "@example.org\">mail</a>\n";
  }
  return s;
}

std::string manyMetas() {
  std::string s = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><head><title>The title</title>";
  for (int i = 0; i < 25; ++i) {
    const std::string n = std::to_string(i);
    s += "<meta name=custom" + n + " content=\"value " + n + "\">";
  }
  s += "<meta name=author content=\"A. Writer\"><meta name=keywords content=\"k1, k2\">"
       "<meta name=subject content=s><meta name=NumberOfPages content=12>"
       "<meta http-equiv=Content-Type content=\"text/html; charset=shift_jis\"></head>";
  return s + "<body>" + repeat("text ", 40);
}

std::string manyTables() {
  std::string s;
  for (int i = 0; i < 6; ++i)
    s += "<table border=1 width=80% bgcolor=#ffffcc><caption>Cap " + std::to_string(i) +
         "</caption><tr><th>a<th width=40%>b<td rowspan=2 bgcolor=silver>c<tr><td colspan=2 "
         "align=center>" +
         repeat("cell text ", 30) + "<tr><td style=\"background-color: navy\">x<td>y<td>z</table>";
  return s;
}

std::string manyImages() {
  std::string s;
  for (int i = 0; i < 20; ++i) {
    const std::string n = std::to_string(i);
    s += "<img src=\"pic" + n + ".gif\" alt=\"picture " + n + "\" width=40 height=30><a href=\"x" +
         n + ".html\"><img src=p" + n + ".png></a>";
  }
  return s + "<body background=back.gif bgcolor=white>";
}

std::vector<Document> documents() {
  std::vector<Document> all;
  for (const char* name : {"head", "lists", "plain", "sample", "tables"})
    all.push_back({name, htmtest::fixture(std::string("../examples/") + name + ".html")});
  all.push_back({"links", manyLinks()});
  all.push_back({"metas", manyMetas()});
  all.push_back({"tables_generated", manyTables()});
  all.push_back({"images", manyImages()});
  all.push_back({"fonts", repeat("<font face=\"Face A\" size=+1>a</font><font face=Other>b</font>"
                                 "<h1>h</h1><tt>t</tt>",
                                 20)});
  return all;
}

struct Mode {
  const char* name;
  uint32_t flags;
  std::vector<int32_t> sizes;
  bool asks;  // summary and character set between fills, URLs and activations after
};

const Mode kModes[] = {
    {"interactive_small_buffers", 0x00, {97, 1, 300}, true},
    {"conversion_large_buffer", 0x11, {4096}, false},
};

struct Case {
  std::string name;
  Document doc;
  Mode mode;
};

std::vector<Case> cases() {
  std::vector<Case> all;
  for (const Document& d : documents())
    for (const Mode& m : kModes) all.push_back({std::string(d.name) + " " + m.name, d, m});
  return all;
}

htmtest::Steps stepsFor(const Mode& mode) {
  htmtest::Steps steps;
  steps.flags = mode.flags;
  steps.sizes = mode.sizes;
  if (mode.asks)
    steps.beforeFill = [](htmhost::Session& session, int call) {
      if (call == 2) {
        SummaryRecord record;
        session.summary(record, 0);
        session.docCharset();
      }
      if (session.done()) {
        for (int32_t h = 0; h < 4; ++h) {
          session.url(h, 64);
          session.hotspotHit(h);
        }
      }
    };
  return steps;
}

// Failure messages name the case.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// The documents' mail links are activated too: a stand-in mail program
// takes them, so no test starts the desktop's mail client.
class AllocationFailures : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override { linktest::writeFakeMailProgram(dir); }
  linktest::TempDir dir;
  linktest::ScopedPath path{dir.path()};
};

TEST_P(AllocationFailures, EachFailedAllocationIsSafeAndReported) {
  const Case& c = GetParam();
  const htmtest::Steps clean = stepsFor(c.mode);
  const htmtest::Read whole = htmtest::readDocument(c.doc.html, clean);
  ASSERT_TRUE(whole.ended && whole.run.ok()) << whole.error();
  ASSERT_FALSE(whole.memoryError);
  const std::string want = whole.listing();
  ASSERT_GT(whole.allocationCalls, 1u);
  RecordProperty("allocations", static_cast<int>(whole.allocationCalls));
  for (uint64_t n = 1; n <= whole.allocationCalls; ++n) {
    htmtest::Steps steps = clean;
    steps.failAt = n;
    const htmtest::Read read = htmtest::readDocument(c.doc.html, steps);
    const std::string at =
        "failing allocation " + std::to_string(n) + " of " + std::to_string(whole.allocationCalls);
    EXPECT_TRUE(read.run.framingOk && read.run.reserveOk) << at << ": " << read.error();
    EXPECT_EQ(read.leakedBlocks, 0u) << at;
    EXPECT_EQ(read.run.badFrees, 0u) << at;
    if (!read.started) {
      // The context itself could not be had: null, and the flag says why.
      EXPECT_EQ(read.run.allocFlag, 1) << at;
      continue;
    }
    EXPECT_TRUE(read.ended) << at << ": " << read.error();
    if (read.listing() != want) {
      EXPECT_TRUE(read.memoryError) << at << ": output changed without result 6, "
                                    << htmtest::firstDifference(read.listing(), want);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Documents, AllocationFailures, ::testing::ValuesIn(cases()),
                         htmtest::CaseName());

}  // namespace
