// The tag dispatcher: names by first letter and a short comparison, opening
// and closing forms, tags that are not closed or are cut off by the end of
// the input, the listing rule for closing tags, and tags at a refill.
#include "scan/dispatch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/charsets.h"
#include "input/names.h"
#include "input/window_context.h"
#include "scan/tags.h"
#include "support/names.h"
#include "support/run.h"

namespace {

struct CompareCase {
  const char* pattern;
  const char* input;
  int32_t n;
  int32_t result;
};

class TagCompare : public ::testing::TestWithParam<CompareCase> {};

TEST_P(TagCompare, OrdersByBytesWithBit20Set) {
  const CompareCase& t = GetParam();
  EXPECT_EQ(tagCompare(t.pattern, reinterpret_cast<const uint8_t*>(t.input), t.n), t.result)
      << t.pattern << " / " << t.input << " / " << t.n;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TagCompare,
    ::testing::Values(CompareCase{"script", "SCRIPT>", 6, 0}, CompareCase{"ab", "abc", 2, 0},
                      CompareCase{"abc", "abd", 3, 1}, CompareCase{"abd", "abc", 3, 2},
                      CompareCase{"abc", "ab", 3, 2},  // the input ends first
                      CompareCase{"ab", "abc", 3, 1},  // the pattern ends first
                      CompareCase{"abc", "xyz", 0, 0}, CompareCase{"abc", "xyz", -1, 0},
                      CompareCase{"@", "`", 1, 0}),
    htmtest::CaseName());

struct TagCase {
  std::string html;
  std::string listing;
};

class Dispatch : public ::testing::TestWithParam<TagCase> {};

TEST_P(Dispatch, MatchesExpectedTokens) {
  EXPECT_EQ(htmtest::body(GetParam().html), GetParam().listing) << GetParam().html;
}

INSTANTIATE_TEST_SUITE_P(
    Names, Dispatch,
    ::testing::Values(TagCase{"<B>a</B>", "ATTR +bold\nTEXT \"a\"\nATTR -bold\n"},
                      TagCase{"< b>a</ b>", "ATTR +bold\nTEXT \"a\"\nATTR -bold\n"},
                      TagCase{"<\r\n\tb>a</\nb>", "ATTR +bold\nTEXT \"a\"\nATTR -bold\n"},
                      TagCase{"<bold>a</bold>", "ATTR +bold\nTEXT \"a\"\nATTR -bold\n"},
                      // Empty tags change nothing, and the text after them is kept.
                      TagCase{"<>a< >b", "TEXT \"a\"\nTEXT \"b\"\n"},
                      // Unknown tags, declarations and processing instructions go unseen.
                      TagCase{"<foo bar=1>x</foo><?php y ?>z", "TEXT \"x\"\nTEXT \"z\"\n"},
                      TagCase{"<1>x<\x01>y", "TEXT \"x\"\nTEXT \"y\"\n"},
                      // A tag without '>' before the next '<' ends at that '<'.
                      TagCase{"<b class=x<i>y", "ATTR +bold\nATTR +italic\nTEXT \"y\"\n"},
                      // A value in quotes is passed over whole: its '<' and '>' end nothing.
                      TagCase{"<abbr title=\"#v:CMAKE_<LANG>_FLAGS\" class=\"T\">A</abbr>B",
                              "TEXT \"A\"\nTEXT \"B\"\n"},
                      TagCase{"<foo title='a>b' x = \"<\">c", "TEXT \"c\"\n"},
                      // A quote that is not a value's, or never closes, quotes nothing.
                      TagCase{"<foo don't>x<foo a=b\"c>d", "TEXT \"x\"\nTEXT \"d\"\n"},
                      TagCase{"<foo a=\"x>b", "TEXT \"b\"\n"},
                      TagCase{"<b class=\"x<i>y", "ATTR +bold\nATTR +italic\nTEXT \"y\"\n"},
                      // Cut off by the end of the input: the tag still acts, and its text
                      // from the '<' on is text.
                      TagCase{"a<b", "TEXT \"a\"\nATTR +bold\nTEXT \"<\"\nTEXT \"b\"\n"},
                      TagCase{"a<foo x", "TEXT \"a\"\nTEXT \"<\"\nTEXT \"foo x\"\n"},
                      TagCase{"a<", "TEXT \"a\"\nTEXT \"<\"\n"},
                      TagCase{"a</", "TEXT \"a\"\nTEXT \"<\"\nTEXT \"/\"\n"},
                      TagCase{"<head>a<foo", ""}, TagCase{"<head>a<foo</head>b", "TEXT \"b\"\n"},
                      // The rows after the title's are tried on the rest of the name: the
                      // "t" of "titlet" is a tt tag.
                      TagCase{"<body><titlet>x</tt>y",
                              "FONT id=2 size=10 face=\"Courier New\"\nTEXT \"x\"\n"
                              "FONT id=1 size=12 face=\"Times New Roman\"\nTEXT \"y\"\n"}),
    htmtest::CaseName());

TEST(Dispatch, ClosingTagInsideListingIsTextUnlessItEndsTheElement) {
  htmtest::Steps listing;
  listing.beforeFirstFill = [](HtmContext* cx) { cx->scan.listingMode = 1; };
  // What the closing xmp or listing tag writes itself lies between the two.
  const std::string a = htmtest::readDocument("a<b>c</b>d</ xmp>e<b>f", listing).body();
  EXPECT_EQ(a.rfind("TEXT \"a\"\nTEXT \"<b>c\"\nTEXT \"</b>d\"\n", 0), 0u) << a;
  EXPECT_EQ(a.substr(a.size() - 29), "TEXT \"e\"\nATTR +bold\nTEXT \"f\"\n") << a;
  // The only attribute change is the one after the element's end.
  EXPECT_EQ(a.find("ATTR"), a.find("ATTR +bold\nTEXT \"f\"")) << a;
  // Either closing tag ends either element.
  const std::string b = htmtest::readDocument("a</LISTING>b<i>c", listing).body();
  EXPECT_EQ(b.rfind("TEXT \"a\"\n", 0), 0u) << b;
  EXPECT_EQ(b.substr(b.size() - 31), "TEXT \"b\"\nATTR +italic\nTEXT \"c\"\n") << b;
}

// A double-byte character inside a tag is passed over whole, so its second
// byte never ends the tag, even when the text itself has no such characters.
TEST(Dispatch, PassOverKeepsDoubleByteCharactersOfTheTagCharacterSet) {
  htmtest::Steps steps;
  steps.prepareHost = [](htmhost::Host& host) { host.setScanCharset(htmhost::kShiftJis); };
  const std::string listing = htmtest::readDocument("<foo title=\x83>>x", steps).body();
  EXPECT_EQ(listing, "TEXT \"x\"\n");
}

TEST(Dispatch, TagsAtTheRefillMarkAndTheWindowEnd) {
  for (size_t at : {2550u, 2556u, 2558u, 2560u, 2561u, 3064u, 3068u, 3071u, 3072u}) {
    const std::string html = std::string(at, 'a') + "<b>x</b>< I>y</i>" + std::string(600, 'z');
    htmhost::Host host;
    htmhost::MemoryStream stream(html);
    const htmhost::RunResult run = htmhost::runDocument(host, stream.stream());
    ASSERT_TRUE(run.ok()) << run.error;
    EXPECT_EQ(htmtest::joinedText(run), std::string(at, 'a') + "xy" + std::string(600, 'z')) << at;
    const std::string listing = htmtest::withoutPreamble(htmhost::listRun(run));
    EXPECT_NE(listing.find("ATTR +bold\nTEXT \"x\"\nATTR -bold\nATTR +italic\nTEXT \"y\"\n"
                           "ATTR -italic\n"),
              std::string::npos)
        << at;
  }
}

// The row the dispatcher takes for a name, found by trying each row of the
// first letter in order with tagCompare and the row's rule for the name's end.
int32_t rowByTheRule(uint8_t letter, int32_t from, const uint8_t* p) {
  const auto endsName = [](uint8_t b) { return b == '>' || b <= 0x20; };
  for (int32_t i = from; i < TagTableSize && TagTable[i].first == static_cast<char>(letter); ++i) {
    const TagRow& row = TagTable[i];
    const auto n = static_cast<int32_t>(std::strlen(row.after));
    const bool same = tagCompare(row.after, p, n) == 0;
    bool matches = false;
    switch (row.match) {
      case kPrefix:
        matches = same;
        break;
      case kEnd:
        matches = same && endsName(p[n]);
        break;
      case kDirect:
        matches = same && p[n] == '>';
        break;
      case kDigit:
        matches = p[0] >= '1' && p[0] <= '6';
        break;
      case kOneLetter:
        matches = ((p[0] | 0x20) >= 'a' && (p[0] | 0x20) <= 'z') && endsName(p[1]);
        break;
    }
    if (matches) return i;
  }
  return -1;
}

// The dispatcher compares eight bytes of a name at once among the candidate
// rows of its first two letters; it must take the row that trying every row
// in order takes, for every row's name, cut short, run on, in capitals, with
// bytes that fold to the same letter, and with every kind of end.
TEST(Dispatch, RowSearchFindsWhatTryingEveryRowFinds) {
  std::vector<std::string> names;
  const char* const ends[] = {"", ">", " x>", "\t", "/>", "x>", "1>", "-", "\r"};
  for (int32_t i = 0; i < TagTableSize; ++i) {
    const std::string after = TagTable[i].after;
    std::vector<std::string> stems = {after, after.substr(0, after.size() / 2)};
    if (!after.empty()) stems.push_back(after.substr(0, after.size() - 1));
    std::string capitals = after;
    for (char& ch : capitals)
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 0x20);
    stems.push_back(capitals);
    // '-' and a carriage return fold alike, as do '`' and '@'.
    std::string folded = after;
    for (char& ch : folded)
      if (ch == '-') ch = '\r';
    stems.push_back(folded);
    stems.push_back(after + "x");
    for (const std::string& stem : stems)
      for (const char* end : ends) names.push_back(std::string(1, TagTable[i].first) + stem + end);
  }
  // Every byte after every first letter, whatever the rows compare.
  for (int32_t letter = 0; letter < 128; ++letter) {
    if (TagTableStart[letter] < 0) continue;
    for (int b = 0; b < 0x100; ++b)
      for (const char* rest : {"", ">", "1>", "r>", "iv", "x"})
        names.push_back(std::string(1, static_cast<char>(letter)) +
                        std::string(1, static_cast<char>(b)) + rest);
  }
  for (const std::string& name : names) {
    const auto letter = static_cast<uint8_t>(name[0] | 0x20);
    if (letter >= 128 || TagTableStart[letter] < 0) continue;
    // Zero bytes after the name, as the window keeps them after its end.
    std::vector<uint8_t> bytes(name.begin() + 1, name.end());
    bytes.resize(bytes.size() + 16, 0);
    for (int32_t from = TagTableStart[letter];
         from < TagTableSize && TagTable[from].first == static_cast<char>(letter); ++from) {
      ASSERT_EQ(findTagRow(letter, from, bytes.data()), rowByTheRule(letter, from, bytes.data()))
          << "\"" << name << "\" from row " << from;
    }
  }
}

// The spelling a slot of KnownTags stands for, from its word and mask, with
// '$' where a byte must end the name.
std::string spellingOf(const KnownTag& tag) {
  std::string spelling;
  for (int32_t n = 0; n < 8; ++n) {
    uint8_t word[8];
    uint8_t mask[8];
    std::memcpy(word, &tag.word, sizeof word);
    std::memcpy(mask, &tag.mask, sizeof mask);
    if (tag.endAt == n && n != 0) {
      spelling += '$';
      break;
    }
    if (mask[n] == 0) break;
    spelling += static_cast<char>(word[n]);
  }
  return spelling;
}

// A known tag must start the handler the rows start, from the byte they
// start it at, with the same open flag, for its own spelling and for every
// name that begins like it, in capitals or with another end; and every slot
// must be taken by its own spelling.  Names with another byte in any place of
// the spelling must not take it.  The spare tags, which the dispatcher looks
// up where knownTagAt finds nothing, hold names that no row reads.
TEST(Dispatch, KnownTagsTakeTheRowTheRulesTake) {
  std::vector<std::string> names;
  std::vector<std::string> spellings;
  for (const auto* table : {&KnownTags, &SpareKnownTags})
    for (const auto& half : *table)
      for (const KnownTag& tag : half)
        if (tag.mask != 0) spellings.push_back(spellingOf(tag));
  ASSERT_GE(spellings.size(), 4u);
  const char* const ends[] = {">", " ", "\t", "\n", "", "x", "-", "/", "1", "\x01"};
  const char* const tails[] = {"", ">", " a=b>", "x>", "\r\n", "s>", "an>", "-x"};
  for (const std::string& spelling : spellings) {
    std::vector<std::string> stems;
    const size_t dollar = spelling.find('$');
    if (dollar == std::string::npos) {
      stems.push_back(spelling);
    } else {
      for (const char* end : ends) stems.push_back(spelling.substr(0, dollar) + end);
    }
    const std::string fixed = spelling.substr(0, dollar);
    stems.push_back(fixed.substr(0, fixed.size() - 1));
    for (size_t k = 1; k < fixed.size(); ++k) {
      std::string capital = fixed;
      if (capital[k] >= 'a' && capital[k] <= 'z') capital[k] = static_cast<char>(capital[k] - 0x20);
      stems.push_back(capital);
      // Another byte in each place of the comparison, which must miss it.
      std::string other = fixed;
      other[k] = static_cast<char>(other[k] ^ 0x01);
      stems.push_back(other);
    }
    for (const std::string& stem : stems)
      for (const char* tail : tails) names.push_back(stem + tail);
  }
  // Every byte in the places the slot's key and comparison look at.
  for (const char* head : {"<", "</"})
    for (int b = 0; b < 0x100; ++b)
      for (const char* rest : {">", "d>", "pan", "i>", " x"})
        names.push_back(head + std::string(1, static_cast<char>(b)) + rest);

  std::vector<bool> taken(spellings.size(), false);
  for (const std::string& name : names) {
    // Zero bytes after the name, as the window keeps them after its end.
    std::vector<uint8_t> bytes(name.begin(), name.end());
    bytes.resize(bytes.size() + 16, 0);
    const KnownTag* known = knownTagAtCompiled(bytes.data());
    if (known == nullptr) known = spareTagAtCompiled(bytes.data());
    if (known == nullptr) continue;
    const int32_t closing = bytes[1] == '/' ? 1 : 0;
    const auto letter = static_cast<uint8_t>(bytes[1 + closing] | 0x20);
    ASSERT_LT(letter, 128) << "\"" << name << "\"";
    const int32_t row = TagTableStart[letter] >= 0 ? rowByTheRule(letter, TagTableStart[letter],
                                                                  bytes.data() + 2 + closing)
                                                   : -1;
    ASSERT_NE(known->handler, nullptr) << "\"" << name << "\"";
    for (size_t k = 0; k < spellings.size(); ++k)
      if (spellingOf(*known) == spellings[k]) taken[k] = true;
    if (row < 0) {
      // A name that no row reads is passed over whole from its first letter.
      EXPECT_EQ(known->handler, &passOverTagOnly) << "\"" << name << "\"";
      EXPECT_EQ(known->handlerFrom, 2 + closing) << "\"" << name << "\"";
      EXPECT_EQ(known->open, closing ? 0 : 0x80) << "\"" << name << "\"";
      continue;
    }
    // The rows pass over the closing tag of an open-only row from the same
    // byte without its handler.
    const bool passedOver = closing != 0 && (TagTable[row].flags & kOpenOnly) != 0;
    EXPECT_EQ(known->handler, passedOver ? &passOverTagOnly : TagTable[row].handler)
        << "\"" << name << "\"";
    EXPECT_EQ(known->handlerFrom, 2 + closing + TagTable[row].steps) << "\"" << name << "\"";
    EXPECT_EQ(known->open, closing ? 0 : 0x80) << "\"" << name << "\"";
    EXPECT_EQ(TagTable[row].flags & ~kOpenOnly & 0xFF, 0) << "\"" << name << "\"";
  }
  for (size_t k = 0; k < spellings.size(); ++k)
    EXPECT_TRUE(taken[k]) << "no name took \"" << spellings[k] << "\"";
}

// A document reads the same when its tag names are in capitals, which the
// known tags never match and the rows always do.  Tags cut off by the end
// of the input put their name out as text, so the listings are compared with
// letters folded.
std::string inCapitals(const std::string& html) {
  std::string out = html;
  for (size_t k = 0; k < out.size(); ++k) {
    if (out[k] != '<') continue;
    size_t n = k + 1;
    if (n < out.size() && out[n] == '/') ++n;
    for (; n < out.size() && out[n] >= 'a' && out[n] <= 'z'; ++n)
      out[n] = static_cast<char>(out[n] - 0x20);
  }
  return out;
}

std::string folded(std::string listing) {
  for (char& ch : listing)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch + 0x20);
  return listing;
}

struct SpellingCase {
  std::string html;
};

void PrintTo(const SpellingCase& c, std::ostream* os) {
  *os << '"' << c.html << '"';
}

class KnownSpellings : public ::testing::TestWithParam<SpellingCase> {};

TEST_P(KnownSpellings, ReadAsTheRowsReadThem) {
  const std::string& html = GetParam().html;
  for (const uint32_t flags : {0u, 1u}) {
    const std::string known = htmtest::body(html, flags);
    const std::string rows = htmtest::body(inCapitals(html), flags);
    EXPECT_EQ(folded(known), folded(rows)) << "flags " << flags << "\n"
                                           << htmtest::firstDifference(known, rows);
    EXPECT_NE(known.find("TEXT"), std::string::npos) << known;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Documents, KnownSpellings,
    ::testing::Values(
        SpellingCase{"<p>a<b>b</b><i>c</i><u>d</u><em>e</em><tt>f</tt><strong>g</strong>h</p>"},
        SpellingCase{"<p>a <a href=\"#x\">b</a> <a name=x>c</a> <em class=y>d</em></p>"},
        SpellingCase{"<p><span class=\"c\" style=\"color:red\">a</span><font color=blue size=5>b"
                     "</font><code class=x>c</code><span>d</span></p>"},
        SpellingCase{"<div align=center>a<div>b</div>c</div><br>d<br clear=all>e<img src=a "
                     "alt=\"f\">g"},
        SpellingCase{"<ul type=disc><li>a</li><li value=3>b</ul><ol start=4><li>c</li></ol>"
                     "<dl compact><dt>d</dt><dd>e</dd><dt id=x>f<dd>g</dl>"},
        SpellingCase{"<table border=1><tr><td>a</td><td align=right>b</td></tr><tr "
                     "align=left><th>c</th><th colspan=2>d</th></tr></table>e"},
        SpellingCase{"<pre width=80>a\n  b</pre><pre>c</pre>"},
        // Names that no row reads, passed over whole, with values that hold a '>'.
        SpellingCase{"<section id=\"s\">a<input type=x value=\"b>c\">d</section><nav>e</nav "
                     "x>f<acronym title='g>h'>i</acronym><sectionx>j</sectio>k<navy>l<inputs>m"},
        // The same for the spare tags, beside the known names that hold their slots.
        SpellingCase{"<link rel=\"stylesheet\" href=\"a.css?x=<b>\" type=\"text/css\" />a<li>b"
                     "<form action=\"/q\" method=get>c<font size=2>d</font></form >e<linkx>f"
                     "<formal>g</forms>h<link\n>i<form>"},
        SpellingCase{"<table><colgroup><col span=2><col /></colgroup><thead><tr><th>a</th></tr>"
                     "</thead><tbody><tr><td><label for=x>b</label></td></tr></tbody></table>"
                     "<aside class=\"n\">c<svg viewBox=\"0 0 1 1\"><path d=\"M0>1\"/></path>"
                     "</svg></aside><code>d</code><ol><li>e</ol><a href=x>f</a><thx>g<colx>h"},
        // A rule, and the closing tag of an element whose rows read only its opening one.
        SpellingCase{"<body bgcolor=white>a<hr>b<hr />c<hr noshade size=2>d<hrx>e</body x='>'>f"
                     "</body>g<hr\n>h</bodyx>i"},
        SpellingCase{"<h1>a</h1><h2 align=center>b</h2><h3>c</h3><h4>d</h4><h5>e</h5><h6>f</h6>"
                     "<p class=x>g</p><script>var a = '<b>';</script>h"},
        // The document's frame, and names that begin like its known ones.
        SpellingCase{"<html lang=en><head><title>t</title><script>var a = '<b>';</script>"
                     "</head><body class=x>a<header>b</header><htmlx>c</head >d<bodyx>e"
                     "</scripts>f</body></html>g"},
        // A name that only begins like a known one, and one that runs on.
        SpellingCase{"<p>a<tdx>b<spanner>c</spanx>d<bx>e<emx>f</p >g<p\n>h"},
        // Cut off by the end of the input, and not closed before the next tag.
        SpellingCase{"a<span"}, SpellingCase{"a</code"}, SpellingCase{"a<td"}, SpellingCase{"a<p>"},
        SpellingCase{"a<a href=x<b>c</b"}),
    htmtest::CaseName());

// tagEnd passes over names and unquoted values in a loop of their own and
// over quoted values sixteen bytes at a time; it must stop where stepping
// one byte at a time by the rule stops, in either character set.
const uint8_t* tagEndByTheRule(const ByteClasses& t, const uint8_t* p, const uint8_t* end,
                               bool quotes) {
  uint8_t quote = 0;
  bool afterEquals = false;
  while (p < end) {
    const uint8_t b = *p;
    if (t.cls[b] == kLead) {
      p += 2;
      afterEquals = false;
      continue;
    }
    if (quote != 0) {
      if (b == quote) quote = 0;
    } else if (b == '>' || b == '<') {
      return p;
    } else if (quotes && afterEquals && (b == '"' || b == '\'')) {
      quote = b;
    } else if (b == '=') {
      afterEquals = true;
    } else if (b > 0x20) {
      afterEquals = false;
    }
    ++p;
  }
  return nullptr;
}

TEST(TagEnd, StopsWhereTheByteRuleStops) {
  const char alphabet[] = "abz09=\"' \n\t<>-/\x81\x9f\xa0\xe0";
  // kLowLeads, no character set of the reference host, stands for a host
  // whose lead bytes begin below 0x80: 'z' and every byte from 0x81 on.
  constexpr uint32_t kLowLeads = 0xFFFF;
  for (const uint32_t charset : {0u, static_cast<uint32_t>(htmhost::kShiftJis), kLowLeads}) {
    uint32_t state = 11 + charset;
    // Where a quote after a quoted value opens another: '=' still counts
    // after the value and after white space, but not after a double-byte
    // character inside or outside the quotes.
    const std::vector<std::string> chosen = {
        "a=\"x\"\"y>\"z>", "a=\"\x83\x40\"\"y>\"z>", "a=\x83\x40\"y>\"z>", "a= \"y>\"z>",
        "a='\x83z''y>'z>", "a=\"x\x83\"\"y>\"z>",
        std::string(40, 'b') + "=\"" + std::string(20, 'q') + "\x83\"\"y>\"z>",
        // What follows a quoted value: the end, a space and a name, or a
        // space and something that keeps '=' counting.
        "a=\"x\">y>", "a=\"x\" b>c>", "a=\"x\" b=\"y>\"z>", "a=\"x\" =\"y>\"z>", "a=\"x\" \"y>\"z>",
        "a=\"x\"  \"y>\"z>", "a=\"x\" >y>", "a=\"x\"b=\"y>\"z>", "a=\"x\" \x83\x40\"y>\"z>",
        "a=\"x\"\t\"y>\"z>"};
    for (size_t round = 0; round < 3000 + chosen.size(); ++round) {
      std::string tag;
      if (round < chosen.size()) tag = chosen[round];
      const size_t length = round < chosen.size() ? 0 : 1 + round % 70;
      for (size_t k = 0; k < length; ++k) {
        state = state * 1103515245u + 12345u;
        const uint32_t r = (state >> 16) % 40;
        // Mostly letters, so that names reach the loop of their own.
        tag += r < sizeof alphabet - 1 ? alphabet[r] : static_cast<char>('c' + r % 7);
      }
      scantest::WindowContext c(tag, charset == kLowLeads ? 0 : charset);
      if (charset == kLowLeads) {
        ByteClasses& t = c.cx()->scanClasses;
        t.cls[static_cast<uint8_t>('z')] = kLead;
        for (int32_t b = 0x81; b < 0x100; ++b) t.cls[b] = kLead;
        t.firstLead = 'z';
      }
      const InputWindow& w = c.window();
      for (const bool quotes : {true, false}) {
        const uint8_t* want = tagEndByTheRule(c.cx()->scanClasses, w.readPtr, w.inputEnd, quotes);
        const uint8_t* got = tagEnd(c.cx(), w.readPtr, quotes);
        ASSERT_EQ(got, want) << "charset " << charset << ", round " << round << ", quotes "
                             << quotes;
      }
    }
  }
}

// plainTagEnd decides the usual tag in blocks of thirty-two bytes, and
// leaves to tagEnd every tag where a quote might not open a value or the end
// might lie inside one.
struct PlainEndCase {
  const char* name;
  std::string attrs;  // what follows the tag's name, up to and with the end
  bool decided;       // plainTagEnd finds the end rather than leaving it to tagEnd
};

// Text after the tag, so that its end lies in whole blocks of the window.
const std::string kAfterTag = "</p>" + std::string(80, 't');

class PlainTagEnd : public ::testing::TestWithParam<PlainEndCase> {};

TEST_P(PlainTagEnd, FindsTheEndTagEndFindsOrLeavesIt) {
  const PlainEndCase& t = GetParam();
  scantest::WindowContext c(t.attrs + kAfterTag);
  const InputWindow& w = c.window();
  const uint8_t* want = tagEndByTheRule(c.cx()->scanClasses, w.readPtr, w.inputEnd, true);
  if (t.decided) {
    ASSERT_NE(want, nullptr);
  }
  ASSERT_EQ(want, tagEnd(c.cx(), w.readPtr, true));
  const uint8_t* got = plainTagEndBaseline(w.readPtr, w.inputEnd);
  EXPECT_EQ(got, t.decided ? want : nullptr);
#if HTM_WIDE_BLOCKS
  if (wideBlocksAvailable() != 0) {
    EXPECT_EQ(plainTagEndWide(w.readPtr, w.inputEnd), got);
  }
#endif
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PlainTagEnd,
    ::testing::Values(
        PlainEndCase{"ClassOnly", " class=\"docutils literal notranslate\">", true},
        PlainEndCase{"ThreeValues", " class=\"ref\" href=\"#a-b\" title=\"A b\">", true},
        PlainEndCase{
            "EndInALaterBlock",
            " href=\"" + std::string(70, 'h') + "\" title=\"" + std::string(30, 'x') + "\">", true},
        PlainEndCase{"NoValues", " compact nowrap>", true},
        PlainEndCase{"BareValues", " width=80 align=left>", true},
        PlainEndCase{"LessThanEnds", " a=\"x\"<b>", true},
        PlainEndCase{"OtherQuoteInsideAValue", " title=\"it's\" alt='say \"hi\"'>", true},
        PlainEndCase{"QuoteInsideABareValue", " a=b\"c>\"d>", false},
        PlainEndCase{"EndInsideAValue", " href=\"a>b\">", false},
        PlainEndCase{"LessThanInsideAValue", " title=\"a<b\">", false},
        PlainEndCase{"QuoteAfterASpace", " a= \"x>\"y>", false},
        PlainEndCase{"QuoteRightAfterAValue", " a=\"x\"\"y>\"z>", false},
        PlainEndCase{"QuoteWithoutEquals", " a\"x>\"y>", false},
        PlainEndCase{"QuoteAtTheStart", "\"x>\" y>", false},
        PlainEndCase{"ValueNeverCloses", " a=\"" + std::string(120, 'v'), false}),
    htmtest::CaseName());

TEST(PlainTagEnd, AgreesWithTheByteRuleWhereItDecides) {
  // Attribute lists from pieces that matter to the rule, most of them as
  // real pages spell them.
  const std::vector<std::string> pieces = {" class=\"pre\"",
                                           " href=\"#x\"",
                                           " title='a'",
                                           " id=x",
                                           "=",
                                           "\"",
                                           "'",
                                           " ",
                                           "\n",
                                           ">",
                                           "<",
                                           "a>b",
                                           "\"a>b\"",
                                           "=\"",
                                           "='",
                                           " = \"y\"",
                                           "\"\"",
                                           "x",
                                           "\x81\xe0",
                                           std::string(1, '\0')};
  uint32_t state = 7;
  int32_t decided = 0;
  for (int32_t round = 0; round < 4000; ++round) {
    std::string attrs;
    const int32_t count = 1 + round % 12;
    for (int32_t k = 0; k < count; ++k) {
      state = state * 1103515245u + 12345u;
      const uint32_t r = (state >> 16) % 26;
      attrs += r < pieces.size() ? pieces[r] : std::string(1 + r % 9, 'n');
    }
    scantest::WindowContext c(attrs + ">" + kAfterTag);
    const InputWindow& w = c.window();
    const uint8_t* got = plainTagEndBaseline(w.readPtr, w.inputEnd);
#if HTM_WIDE_BLOCKS
    if (wideBlocksAvailable() != 0) {
      ASSERT_EQ(plainTagEndWide(w.readPtr, w.inputEnd), got) << "round " << round;
    }
#endif
    if (got == nullptr) continue;
    ++decided;
    ASSERT_EQ(got, tagEndByTheRule(c.cx()->scanClasses, w.readPtr, w.inputEnd, true))
        << "round " << round << ": " << attrs;
  }
  // Most lists are plain enough for it; the rest go to tagEnd.
  EXPECT_GT(decided, 1000);
}

}  // namespace
