// Documents made of random fragments of markup, text and broken markup, run
// at several buffer sizes, option bits and character sets.  Whatever the
// input, every fill must frame its tokens, stay inside the buffer and its
// reserve, and every block must come back; and the text a document gives
// must not depend on the size of the host's buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "host/driver.h"
#include "host/host.h"
#include "host/streams.h"
#include "support/run.h"

namespace {

const char* const kFragments[] = {
    "word ",
    "two words ",
    "   ",
    "\r\n",
    "\n\n",
    "\t",
    "\x01",
    "\x1a",
    "\x0c",
    "caf\xe9 ",
    "\x82\xa0\x82\xa2",
    "\x82<",
    "\x81",
    "&amp;",
    "&eacute;",
    "&Eacute;",
    "&#233;",
    "&#123456;",
    "&#x41;",
    "&#",
    "&",
    "& ",
    "&foo;",
    "&nbsp;",
    "<",
    ">",
    "</",
    "<>",
    "< b>",
    "<b>",
    "</b>",
    "<i>",
    "</i>",
    "<u>",
    "<s>",
    "</strike>",
    "<sup>",
    "</sub>",
    "<tt>",
    "<kbd>",
    "</kbd>",
    "<big>",
    "</small>",
    "<code>",
    "</code>",
    "<p>",
    "<p align=center>",
    "</p>",
    "<br>",
    "<hr>",
    "<h1>",
    "</h1>",
    "<h3 align=right>",
    "</h6>",
    "<blockquote>",
    "</blockquote>",
    "<bq>",
    "<center>",
    "</center>",
    "<div align=right dir=rtl>",
    "<div style=\"text-align:"
    "center\">",
    "</div>",
    "<address>",
    "</address>",
    "<pre>",
    "</pre>",
    "<listing>",
    "</listing>",
    "<xmp>",
    "</xmp>",
    "<ol type=a start=25>",
    "<ol type=I>",
    "</ol>",
    "<ul>",
    "</ul>",
    "<li>",
    "<li value=4000>",
    "<dir>",
    "</menu>",
    "<dl>",
    "<dt>",
    "<dd>",
    "</dl>",
    "<font size=+2 face=\"Arial, Helvetica\" color=red>",
    "<font color=#00ff00 size=9>",
    "<font face=",
    "</font>",
    "<basefont size=2>",
    "</basefont>",
    "<span style=display:none>",
    "<span style='background-color: navy'>",
    "</span>",
    "<!-- comment -->",
    "<!-- open ",
    "-->",
    "<!DOCTYPE html>",
    "<script>if (a<b) x();",
    "</script>",
    "<style>p{}\n",
    "</style>",
    "<head>",
    "</head>",
    "<title>T</title>",
    "<title>",
    "</title>",
    "<meta name=author content=\"A B\">",
    "<meta name=custom content='x \"y\" z'>",
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=shift_jis\">",
    "<meta name=NumberOfPages content=99999999999>",
    "<meta",
    "<?xml version=\"1.0\" "
    "encoding=\"euc-jp\"?>",
    "<area alt=\"an area\" alt=second>",
    "<caption>c</caption>",
    "<table>",
    "<td>",
    "<tr>",
    "</table>",
    "<a href=x>",
    "</a>",
    "<img src=a.gif alt=i>",
    "<body bgcolor=white>",
    "</html>",
    "<blink attr=\"unterminated>",
    "<x y='a>b'>",
    "\x1b$Bab<cd\x1b(B",
    "\x1b$B",
    "<plaintext>"};

// Fragments that a test leaves out.
enum Leave : unsigned {
  kKeepAll = 0,
  // An ISO-2022 two-byte escape left open lasts only to the end of a fill
  // call, so the text after it depends on where calls end.
  kOpenEscapes = 1,
  // A declared character set is found early by the summary pass, and the
  // text after it is read in that set from then on.
  kCharsetDeclarations = 2
};

bool leftOut(const std::string& fragment, unsigned leave) {
  if ((leave & kOpenEscapes) && fragment == "\x1b$B") return true;
  if ((leave & kCharsetDeclarations) && (fragment.find("charset=") != std::string::npos ||
                                         fragment.find("encoding=") != std::string::npos))
    return true;
  return false;
}

std::string randomDocument(std::mt19937& rng, size_t bytes, unsigned leave = kKeepAll) {
  std::uniform_int_distribution<size_t> pick(0, std::size(kFragments) - 1);
  std::uniform_int_distribution<int> odd(0, 99);
  std::string doc;
  while (doc.size() < bytes) {
    const int roll = odd(rng);
    if (roll < 3) {
      doc += std::string(400 + 37 * static_cast<size_t>(roll), 'x');  // a long run
    } else if (roll < 5) {
      doc += "<font face=\"" + std::string(700, 'F') + "\">";  // a long value
    } else {
      const char* fragment = kFragments[pick(rng)];
      if (leftOut(fragment, leave)) continue;
      // <plaintext> makes the rest text; keep it rare.
      if (std::string(fragment) == "<plaintext>" && odd(rng) > 5) continue;
      doc += fragment;
    }
  }
  return doc;
}

std::string describe(size_t seed, int32_t size, uint32_t flags, uint32_t charset) {
  return "seed " + std::to_string(seed) + ", buffer " + std::to_string(size) + ", flags " +
         std::to_string(flags) + ", charset " + std::to_string(charset);
}

htmhost::RunResult runWith(const std::string& doc, int32_t size, uint32_t flags, uint32_t charset) {
  htmhost::Host host;
  host.setDefaultCharset(charset);
  host.setScanCharset(charset);
  htmhost::MemoryStream stream(doc);
  htmhost::RunOptions options;
  options.bufferSize = size;
  options.flags = flags;
  return htmhost::runDocument(host, stream.stream(), options);
}

TEST(Robustness, RandomDocumentsStayInsideTheBufferAndReturnEveryBlock) {
  for (size_t seed = 1; seed <= 60; ++seed) {
    std::mt19937 rng(static_cast<uint32_t>(seed));
    const std::string doc = randomDocument(rng, 1000 + 150 * seed);
    for (int32_t size : {1, 23, 300, 4096}) {
      for (uint32_t flags : {0u, 0x02u, 0x11u}) {
        for (uint32_t charset : {0u, 1u}) {
          const auto run = runWith(doc, size, flags, charset);
          ASSERT_TRUE(run.ok()) << describe(seed, size, flags, charset) << ": " << run.error;
          ASSERT_EQ(run.percents.back(), 100) << describe(seed, size, flags, charset);
        }
      }
    }
  }
}

// The same documents with a buffer size drawn anew for every call, from 0 up
// to a size that is large for some seeds and small for others: a host may
// change its size from call to call.
TEST(Robustness, RandomDocumentsWithASizeThatChangesOnEveryCall) {
  for (size_t seed = 1; seed <= 60; ++seed) {
    std::mt19937 rng(static_cast<uint32_t>(seed));
    const std::string doc = randomDocument(rng, 1000 + 150 * seed);
    for (int32_t largest : {64, 700, 9000}) {
      for (uint32_t flags : {0u, 0x11u}) {
        htmhost::Host host;
        htmhost::MemoryStream stream(doc);
        htmhost::RunOptions options;
        options.bufferSize = largest;
        options.sizeSeed = seed * 131 + static_cast<uint64_t>(largest);
        options.flags = flags;
        const auto run = htmhost::runDocument(host, stream.stream(), options);
        const std::string what = "seed " + std::to_string(seed) + ", sizes up to " +
                                 std::to_string(largest) + ", flags " + std::to_string(flags);
        ASSERT_TRUE(run.ok()) << what << ": " << run.error;
        ASSERT_EQ(run.percents.back(), 100) << what;
        if (run.sizes.size() > 8) {
          const auto [low, high] = std::minmax_element(run.sizes.begin(), run.sizes.end());
          EXPECT_LT(*low, *high) << what << ": the size never changed";
        }
      }
    }
  }
}

TEST(Robustness, TextDoesNotDependOnTheBufferSize) {
  for (size_t seed = 100; seed < 140; ++seed) {
    std::mt19937 rng(static_cast<uint32_t>(seed));
    const std::string doc = randomDocument(rng, 6000, kOpenEscapes);
    const auto large = runWith(doc, 65536, 0, 0);
    ASSERT_TRUE(large.ok()) << large.error;
    const std::string text = htmtest::joinedText(large);
    for (int32_t size : {512, 4096}) {
      const auto run = runWith(doc, size, 0, 0);
      ASSERT_TRUE(run.ok()) << describe(seed, size, 0, 0) << ": " << run.error;
      EXPECT_TRUE(htmtest::joinedText(run) == text) << describe(seed, size, 0, 0);
    }
  }
}

// Every allocation of a run failing in turn: no crash, no overrun, no leak.
TEST(Robustness, FailingEachAllocationInTurnIsSafe) {
  for (size_t seed = 200; seed < 206; ++seed) {
    std::mt19937 rng(static_cast<uint32_t>(seed));
    const std::string doc = randomDocument(rng, 5000);
    htmhost::Host counting;
    htmhost::MemoryStream stream(doc);
    htmhost::RunOptions options;
    options.bufferSize = 97;
    ASSERT_TRUE(htmhost::runDocument(counting, stream.stream(), options).ok());
    const uint64_t calls = counting.allocator().calls();
    for (uint64_t n = 1; n <= calls + 1; ++n) {
      htmhost::Host host;
      host.allocator().failAt(n);
      htmhost::MemoryStream again(doc);
      const auto run = htmhost::runDocument(host, again.stream(), options);
      EXPECT_TRUE(run.framingOk && run.reserveOk && run.memoryOk)
          << "seed " << seed << ", failing allocation " << n << ": " << run.error;
    }
  }
}

// Asking for the summary in the middle of a document changes nothing that
// the fills give.
TEST(Robustness, SummaryBetweenFillsLeavesTheOutputAlone) {
  for (size_t seed = 300; seed < 330; ++seed) {
    std::mt19937 rng(static_cast<uint32_t>(seed));
    const std::string doc = randomDocument(rng, 7000, kCharsetDeclarations);
    auto listAll = [&](int askAt) {
      htmhost::Host host;
      htmhost::MemoryStream stream(doc);
      htmhost::Session session(host, 0);
      session.init(stream.stream(), static_cast<int32_t>(doc.size()));
      std::string listing;
      for (int call = 0; !session.done() && call < 100000; ++call) {
        if (call == askAt) {
          SummaryRecord record;
          session.summary(record, 0);
        }
        const auto fill = session.fill(200);
        EXPECT_TRUE(fill.error.empty()) << "seed " << seed << ": " << fill.error;
        for (const auto& t : fill.tokens)
          if (t.code == TK_TEXT) listing += t.bytes(4, t.operands.size() - 4);
      }
      return listing;
    };
    const std::string plain = listAll(-1);
    EXPECT_TRUE(listAll(3) == plain) << "seed " << seed;
  }
}

}  // namespace
