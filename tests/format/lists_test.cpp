// Lists: item labels, rendered lists (indents, labels, tabs) and structured
// lists (TK_STRUCT tokens), nested, unbalanced and deeper than ten levels.
#include <gtest/gtest.h>
#include <htmreader/htmreader.h>

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "core/context.h"
#include "format/labels.h"
#include "format/paragraphs.h"
#include "host/host.h"
#include "host/streams.h"
#include "support/context.h"
#include "support/names.h"
#include "support/run.h"

namespace {

std::string label(uint8_t style, int32_t counter) {
  uint8_t out[kLabelCapacity];
  const int32_t n = formatLabel(style, counter, out);
  return std::string(reinterpret_cast<const char*>(out), static_cast<size_t>(n));
}

// The roman letters are looked up by place: one at 2 * place, five after it.
TEST(ListLabels, RomanLettersInPlaceOrder) {
  EXPECT_STREQ(RomanLetters, "IVXLCDMQWY");
  const int32_t ones[] = {1, 10, 100, 1000, 10000};
  for (int32_t place = 0; place < 5; ++place) {
    EXPECT_EQ(label('I', ones[place]), std::string(1, RomanLetters[2 * place]) + ".");
    EXPECT_EQ(label('I', 5 * ones[place]), std::string(1, RomanLetters[2 * place + 1]) + ".");
  }
}

struct LabelCase {
  uint8_t style;
  int32_t counter;
  const char* expected;
};

TEST(ListLabels, Table) {
  const LabelCase cases[] = {
      {'1', 1, "1."},
      {'1', 12, "12."},
      {'1', INT32_MAX, "2147483647."},
      {'1', 0, "."},
      {'A', -5, "."},
      {'A', 1, "A."},
      {'A', 26, "Z."},
      {'A', 27, "AA."},
      {'A', 28, "AB."},
      {'a', 52, "az."},
      {'A', 702, "ZZ."},
      {'A', 703, "AAA."},
      {'A', INT32_MAX, "FXSHRXW."},
      {'I', 4, "IV."},
      {'I', 9, "IX."},
      {'I', 14, "XIV."},
      {'i', 1999, "mcmxcix."},
      {'I', 3888, "MMMDCCCLXXXVIII."},
      {'I', 4000, "MQ."},
      {'I', 5000, "Q."},
      {'I', 9000, "MW."},
      {'I', 10000, "W."},
      {'I', 88888, "YWWWQMMMDCCCLXXXVIII."},
      {'I', 89999, "YWWWMWCMXCIX."},
      {'I', 90000, "90000."},  // past the letters: decimal
      {'i', INT32_MAX, "2147483647."},
      {'I', 0, "."},
      {0x95, 7, "\x95"},
      {'x', 3, "x"},
  };
  for (const LabelCase& c : cases)
    EXPECT_EQ(label(c.style, c.counter), c.expected) << c.style << " " << c.counter;
}

TEST(ListLabels, EveryLabelFitsItsBuffer) {
  for (uint8_t style : {'1', 'A', 'a', 'I', 'i'}) {
    for (int32_t counter : {1, 9, 88888, 89999, 90000, 999999999, INT32_MAX}) {
      uint8_t out[kLabelCapacity + 8];
      std::memset(out, 0xEE, sizeof out);
      const int32_t n = formatLabel(style, counter, out);
      EXPECT_LE(n, kLabelCapacity);
      EXPECT_EQ(out[n - 1], '.');
      for (size_t i = kLabelCapacity; i < sizeof out; ++i) EXPECT_EQ(out[i], 0xEE);
    }
  }
}

struct ListCase {
  const char* name;
  const char* html;
  uint32_t flags;
  const char* expected;
};

class Lists : public ::testing::TestWithParam<ListCase> {};

TEST_P(Lists, Listing) {
  const ListCase& c = GetParam();
  EXPECT_EQ(htmtest::body(c.html, c.flags), c.expected) << c.html;
}

const ListCase kListCases[] = {
    {"NumberedItems", "<ol><li>a<li>b</ol>c", 0,
     "PARA left=600 right=0 first=0 align=left\nPARA left=240 right=0 first=0 align=left\n"
     "TEXT \"1.\"\nPARA left=600 right=0 first=0 align=left\nTAB\nTEXT \"a\"\n"
     "PARA left=240 right=0 first=0 align=left\nBREAK\nTEXT \"2.\"\n"
     "PARA left=600 right=0 first=0 align=left\nTAB\nTEXT \"b\"\n"
     "PARA left=0 right=0 first=0 align=left\nBREAK\nTEXT \"c\"\n"},
    {"BulletedItem", "x<ul type=circle><li>a</ul>", 0,
     "TEXT \"x\"\nBREAK\nPARA left=600 right=0 first=0 align=left\n"
     "PARA left=240 right=0 first=0 align=left\nBREAK\nTEXT \"\\x95\"\n"
     "PARA left=600 right=0 first=0 align=left\nTAB\nTEXT \"a\"\n"
     "PARA left=0 right=0 first=0 align=left\nBREAK\n"},
    {"LettersFromStart", "<ol type=A start=27><li>a<li>b</ol>", 0,
     "PARA left=600 right=0 first=0 align=left\nPARA left=240 right=0 first=0 align=left\n"
     "TEXT \"AA.\"\nPARA left=600 right=0 first=0 align=left\nTAB\nTEXT \"a\"\n"
     "PARA left=240 right=0 first=0 align=left\nBREAK\nTEXT \"AB.\"\n"
     "PARA left=600 right=0 first=0 align=left\nTAB\nTEXT \"b\"\n"
     "PARA left=0 right=0 first=0 align=left\nBREAK\n"},
    // Only attributes that come first are seen: class stops the scan.
    {"StartAfterOtherAttributeIgnored", "<ol class=x start=5><li>a</ol>", 0,
     "PARA left=600 right=0 first=0 align=left\nPARA left=240 right=0 first=0 align=left\n"
     "TEXT \"1.\"\nPARA left=600 right=0 first=0 align=left\nTAB\nTEXT \"a\"\n"
     "PARA left=0 right=0 first=0 align=left\nBREAK\n"},
    {"ItemValueAndTypeChangeTheLevel", "<ol><li value=9 type=i>a<li>b</ol>", 0,
     "PARA left=600 right=0 first=0 align=left\nPARA left=240 right=0 first=0 align=left\n"
     "TEXT \"ix.\"\nPARA left=600 right=0 first=0 align=left\nTAB\nTEXT \"a\"\n"
     "PARA left=240 right=0 first=0 align=left\nBREAK\nTEXT \"x.\"\n"
     "PARA left=600 right=0 first=0 align=left\nTAB\nTEXT \"b\"\n"
     "PARA left=0 right=0 first=0 align=left\nBREAK\n"},
    {"NestedListsKeepTheirCounters", "<ol><li>a<ol type=a><li>b</ol><li>c</ol>", 0,
     "PARA left=600 right=0 first=0 align=left\nPARA left=240 right=0 first=0 align=left\n"
     "TEXT \"1.\"\nPARA left=600 right=0 first=0 align=left\nTAB\nTEXT \"a\"\n"
     "PARA left=1200 right=0 first=0 align=left\nPARA left=840 right=0 first=0 align=left\n"
     "BREAK\nTEXT \"a.\"\nPARA left=1200 right=0 first=0 align=left\nTAB\nTEXT \"b\"\n"
     "PARA left=600 right=0 first=0 align=left\nBREAK\n"
     "PARA left=240 right=0 first=0 align=left\nTEXT \"2.\"\n"
     "PARA left=600 right=0 first=0 align=left\nTAB\nTEXT \"c\"\n"
     "PARA left=0 right=0 first=0 align=left\nBREAK\n"},
    {"ClosingListWithNoneOpenDoesNothing", "</ul></ol>a", 0, "TEXT \"a\"\n"},
    // A closing list takes its whole step off any indent but 0, even when
    // that leaves the indent below 0.
    {"ClosingListTakesTheWholeStep", "<ol><li>a</blockquote></ol>b", 0,
     "PARA left=600 right=0 first=0 align=left\nPARA left=240 right=0 first=0 align=left\n"
     "TEXT \"1.\"\nPARA left=600 right=0 first=0 align=left\nTAB\nTEXT \"a\"\nBREAK\n"
     "PARA left=240 right=360 first=0 align=left\nPARA left=-360 right=360 first=0 align=left\n"
     "BREAK\nTEXT \"b\"\n"},
    // A hidden item writes no label but still counts.
    {"HiddenItemStillCounts", "<ol><li>a<span style=\"display:none\"><li>b</span><li>c</ol>", 0,
     "PARA left=600 right=0 first=0 align=left\nPARA left=240 right=0 first=0 align=left\n"
     "TEXT \"1.\"\nPARA left=600 right=0 first=0 align=left\nTAB\nTEXT \"a\"\n"
     "PARA left=240 right=0 first=0 align=left\nBREAK\nPARA left=600 right=0 first=0 align=left\n"
     "TAB\nPARA left=240 right=0 first=0 align=left\nBREAK\nTEXT \"3.\"\n"
     "PARA left=600 right=0 first=0 align=left\nTAB\nTEXT \"c\"\n"
     "PARA left=0 right=0 first=0 align=left\nBREAK\n"},
    // The bullet is a Western character: in another declared character set
    // it is wrapped in character-set switches; numbers are not.
    {"BulletInAnotherCharacterSet",
     "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-2\">"
     "<ul><li>a</ul><ol><li>b",
     0,
     "CHARSET 5\nPARA left=600 right=0 first=0 align=left\n"
     "PARA left=240 right=0 first=0 align=left\nCHARSET 7\nTEXT \"\\x95\"\nCHARSET 5\n"
     "PARA left=600 right=0 first=0 align=left\nTAB\nTEXT \"a\"\n"
     "PARA left=0 right=0 first=0 align=left\nBREAK\nPARA left=600 right=0 first=0 align=left\n"
     "PARA left=240 right=0 first=0 align=left\nTEXT \"1.\"\n"
     "PARA left=600 right=0 first=0 align=left\nTAB\nTEXT \"b\"\n"},
    // A '<' inside a rendered list or item tag ends its attributes and
    // starts the next tag.
    {"ListTagCutByNextTag", "<ol start=2<li>a</ol>", 0,
     "PARA left=600 right=0 first=0 align=left\nPARA left=240 right=0 first=0 align=left\n"
     "TEXT \"2.\"\nPARA left=600 right=0 first=0 align=left\nTAB\nTEXT \"a\"\n"
     "PARA left=0 right=0 first=0 align=left\nBREAK\n"},
    {"ItemTagCutByNextTag", "<ul><li type=disc<i>a</i></ul>", 0,
     "PARA left=600 right=0 first=0 align=left\nPARA left=240 right=0 first=0 align=left\n"
     "TEXT \"\\x95\"\nPARA left=600 right=0 first=0 align=left\nTAB\nATTR +italic\n"
     "TEXT \"a\"\nATTR -italic\nPARA left=0 right=0 first=0 align=left\nBREAK\n"},
    // An item outside any list writes a bullet; the indent is clamped at 0
    // before the outdent is added back.
    {"ItemOutsideAnyList", "<li type=A value=3>a", 0,
     "PARA left=0 right=0 first=0 align=left\nTEXT \"\\x95\"\n"
     "PARA left=360 right=0 first=0 align=left\nTAB\nTEXT \"a\"\n"},
    {"StructuredNumbering", "<ol type=i start=4><li>a<li value=10>b</ol>", HTM_OPT_STRUCTURE,
     "STRUCT list numbered\nSTRUCT number 4 style=i\nBREAK\nTEXT \"a\"\n"
     "STRUCT number 10 style=none\nBREAK\nTEXT \"b\"\nSTRUCT list-end\nBREAK\n"},
    {"StructuredBulletStyles", "<ul type=square><li type=disc>a<li type=Circle>b</ul>",
     HTM_OPT_STRUCTURE,
     "STRUCT list bulleted\nSTRUCT item square\nSTRUCT item disc\nBREAK\nTEXT \"a\"\n"
     "STRUCT item circle\nBREAK\nTEXT \"b\"\nSTRUCT list-end\nBREAK\n"},
    {"StructuredTypeWithoutNumber", "<ol type=A><li>a</ol>", HTM_OPT_STRUCTURE,
     "STRUCT list numbered\nSTRUCT number none style=A\nBREAK\nTEXT \"a\"\nSTRUCT list-end\n"
     "BREAK\n"},
    {"StructuredDirAndMenu", "<dir><li>a</dir><menu><li>b</menu>", HTM_OPT_STRUCTURE,
     "STRUCT list bulleted\nBREAK\nTEXT \"a\"\nSTRUCT list-end\nBREAK\nSTRUCT list bulleted\n"
     "BREAK\nTEXT \"b\"\nSTRUCT list-end\nBREAK\n"},
    {"StructuredUnbalancedClose", "<ul><li>a</ul></ul></ol>b", HTM_OPT_STRUCTURE,
     "STRUCT list bulleted\nBREAK\nTEXT \"a\"\nSTRUCT list-end\nBREAK\nTEXT \"b\"\n"},
    // A '<' inside the item tag starts the next tag; it is not swallowed.
    {"StructuredItemCutByNextTag", "<ol><li value=3<b>a</b></ol>", HTM_OPT_STRUCTURE,
     "STRUCT list numbered\nSTRUCT number 3 style=none\nBREAK\nATTR +bold\nTEXT \"a\"\n"
     "ATTR -bold\nSTRUCT list-end\nBREAK\n"},
};

INSTANTIATE_TEST_SUITE_P(Documents, Lists, ::testing::ValuesIn(kListCases),
                         [](const ::testing::TestParamInfo<ListCase>& p) {
                           return std::string(p.param.name);
                         });

size_t count(const std::string& listing, const std::string& line) {
  size_t n = 0;
  for (size_t at = listing.find(line); at != std::string::npos; at = listing.find(line, at + 1))
    ++n;
  return n;
}

std::string repeat(const char* s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Twelve nested lists: every begin gets its end, and the indent comes back.
TEST(ListsDeep, StructuredBeginsAndEndsBalance) {
  const std::string doc = repeat("<ul><li>x", 12) + repeat("</ul>", 14) + "<li>y";
  const std::string listing = htmtest::body(doc, HTM_OPT_STRUCTURE);
  EXPECT_EQ(count(listing, "STRUCT list bulleted\n"), 12u);
  EXPECT_EQ(count(listing, "STRUCT list-end\n"), 12u);
  // After the last close no list is open: the item is not in a list.
  EXPECT_NE(listing.find("STRUCT list-end\nBREAK\nBREAK\nTEXT \"y\"\n"), std::string::npos)
      << listing;
}

TEST(ListsDeep, RenderedIndentGrowsAndComesBack) {
  const std::string doc = repeat("<ol><li>x", 12) + "<li>z" + repeat("</ol>", 2) + "<li>w" +
                          repeat("</ol>", 10) + "<li>v";
  const std::string listing = htmtest::body(doc);
  // The 10th, 11th and 12th lists share level ten: the deeper two read no
  // attributes and go on counting, while their indent still grows.
  EXPECT_NE(listing.find("TEXT \"3.\"\nPARA left=7200 right=0 first=0 align=left\nTAB\n"
                         "TEXT \"x\"\n"),
            std::string::npos)
      << listing;
  EXPECT_NE(listing.find("TEXT \"4.\"\nPARA left=7200 right=0 first=0 align=left\nTAB\n"
                         "TEXT \"z\""),
            std::string::npos)
      << listing;
  // Closing the two overflowing lists goes back to the 10th list, still on
  // level ten, not to an outer level.
  EXPECT_NE(listing.find("TEXT \"5.\"\nPARA left=6000 right=0 first=0 align=left\nTAB\n"
                         "TEXT \"w\""),
            std::string::npos)
      << listing;
  // All lists closed: the last item is outside any list.
  EXPECT_NE(listing.find("PARA left=0 right=0 first=0 align=left\nTEXT \"\\x95\"\n"
                         "PARA left=360 right=0 first=0 align=left\nTAB\nTEXT \"v\""),
            std::string::npos)
      << listing;
}

// Counters near the top of the range wrap instead of overflowing.
TEST(ListsDeep, LargeStartValues) {
  const std::string listing =
      htmtest::body("<ol start=2147483647><li>a<li>b<li>c</ol><ol start=99999999999><li>d</ol>");
  EXPECT_NE(listing.find("TEXT \"2147483647.\""), std::string::npos) << listing;
  EXPECT_NE(listing.find("TEXT \".\"\nPARA left=600"), std::string::npos) << listing;
}

// A list and its items are read across a window refill.
TEST(ListsWindow, ItemAttributesAcrossRefill) {
  for (size_t pad : {2550u, 2555u, 2560u, 3060u, 3066u, 3070u}) {
    const std::string doc = std::string(pad, 'p') + "<ol type=I start=1999><li>a</ol>";
    htmhost::Host host;
    htmhost::MemoryStream stream(doc);
    const htmhost::RunResult run = htmhost::runDocument(host, stream.stream());
    EXPECT_TRUE(run.ok()) << run.error;
    EXPECT_EQ(htmtest::joinedText(run), std::string(pad, 'p') + "MCMXCIX.a") << pad;
  }
}

// An item's tokens near the end of the room: each writer writes its token
// when the token fits in what is left before outLimit and nothing
// otherwise, so with R bytes of room the item writes exactly those of its
// tokens (taken in order, with ample room) that still fit, and no byte past
// outLimit.
struct ItemRoomCase {
  const char* name;
  int32_t depth;  // -1: an item outside any list
  uint8_t style;
  int32_t counter;
  int32_t lineHasText = 0;  // 1: the item first ends the line with a break
  uint32_t docCharset = 0;  // a set of the document's own puts the label in the Western set
  int32_t emitEnabled = 1;  // 0: inside hidden text, the label goes unwritten
};

// What an item leaves behind besides its tokens.
struct ItemState {
  uint8_t paraFlags;
  int32_t leftIndent;
  int32_t counter;
  bool operator==(const ItemState&) const = default;
};

std::ostream& operator<<(std::ostream& os, const ItemState& s) {
  return os << "flags " << int(s.paraFlags) << ", indent " << s.leftIndent << ", counter "
            << s.counter;
}

class ListItemRoom : public ::testing::TestWithParam<ItemRoomCase> {
 protected:
  static constexpr size_t kCanary = 64;

  // The bytes one item writes with `room` bytes before outLimit, then
  // kCanary bytes that must stay as they were; and the last code it left.
  std::vector<uint8_t> write(uint32_t room, uint8_t* lastCode, ItemState* state = nullptr) {
    htmtest::Started doc("");
    HtmContext* cx = doc.cx;
    const ItemRoomCase& c = GetParam();
    cx->para.listDepth = c.depth;
    if (c.depth >= 0) cx->para.lists[c.depth] = ListLevel{c.style, c.counter};
    cx->para.leftIndent = 1440;
    cx->writer.lineHasText = c.lineHasText;
    cx->writer.paraFlags = kOneHardBreak;
    cx->docCharset = c.docCharset;
    cx->emitEnabled = c.emitEnabled;
    std::vector<uint8_t> bytes(room + kCanary, 0xA5);
    cx->out.outPtr = cx->out.outStart = cx->out.outEnd = bytes.data();
    cx->out.outLimit = bytes.data() + room;
    cx->out.lastCode = 0xEE;
    writeListItem(cx);
    for (size_t i = room; i < room + kCanary; ++i) EXPECT_EQ(bytes[i], 0xA5) << "room " << room;
    bytes.resize(static_cast<size_t>(cx->out.outPtr - bytes.data()));
    *lastCode = cx->out.lastCode;
    if (state != nullptr)
      *state = {cx->writer.paraFlags, cx->para.leftIndent,
                c.depth >= 0 ? cx->para.lists[c.depth].counter : 0};
    return bytes;
  }
};

TEST_P(ListItemRoom, WritesTheTokensThatFit) {
  uint8_t ampleCode = 0;
  const std::vector<uint8_t> ample = write(4096, &ampleCode);
  // The item's tokens with ample room: code byte, then the token's length.
  std::vector<std::pair<size_t, uint32_t>> tokens;  // offset, length
  for (size_t at = 0; at < ample.size();) {
    uint32_t length = 0;
    std::memcpy(&length, ample.data() + at + 1, 4);
    ASSERT_GE(length, 5u);
    tokens.emplace_back(at, length);
    at += length;
  }
  // A paragraph, the label (unless hidden), a paragraph, a tab.
  ASSERT_GE(tokens.size(), GetParam().emitEnabled != 0 ? 4u : 3u);
  EXPECT_EQ(ample[tokens.back().first], TK_TAB);
  EXPECT_EQ(ample[tokens[tokens.size() - 2].first], TK_PARA);
  uint32_t total = 0;
  for (const auto& t : tokens) total += t.second;
  for (uint32_t room = 0; room <= total + 2; ++room) {
    std::vector<uint8_t> expected;
    uint8_t expectedCode = 0xEE;
    uint32_t left = room;
    for (const auto& [at, length] : tokens) {
      if (length > left) continue;
      expected.insert(expected.end(), ample.begin() + static_cast<std::ptrdiff_t>(at),
                      ample.begin() + static_cast<std::ptrdiff_t>(at + length));
      expectedCode = ample[at];
      left -= length;
    }
    uint8_t code = 0;
    EXPECT_EQ(write(room, &code), expected) << "room " << room;
    EXPECT_EQ(code, expectedCode) << "room " << room;
  }
}

// Whatever the room, the item moves the indent, the counter and the break
// state as it does with ample room: only the tokens (and the last code,
// told above) depend on the room.
TEST_P(ListItemRoom, LeavesTheSameStateWhateverTheRoom) {
  uint8_t code = 0;
  ItemState ample{};
  write(4096, &code, &ample);
  for (uint32_t room = 0; room <= 120; ++room) {
    ItemState state{};
    write(room, &code, &state);
    EXPECT_EQ(state, ample) << "room " << room;
  }
}

const ItemRoomCase kItemRoomCases[] = {
    {"outside any list", -1, 0, 0},
    {"bulleted", 0, kBulletStyle, 1},
    {"numbered", 0, '1', 7},
    {"roman in a nested list", 2, 'I', 1999},
    {"bulleted after text", 0, kBulletStyle, 1, 1},
    {"bulleted in a set of its own", 1, kBulletStyle, 1, 0, 932},
    {"outside any list after text in a set of its own", -1, 0, 0, 1, 936},
    {"bulleted in the Western set", 0, kBulletStyle, 1, 0, HTM_CHARSET_WESTERN},
    {"numbered after text in a set of its own", 0, 'a', 28, 1, 932},
    {"bulleted and hidden in a set of its own", 0, kBulletStyle, 3, 1, 932, 0},
    {"numbered and hidden", 0, '1', 3, 0, 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Items, ListItemRoom, ::testing::ValuesIn(kItemRoomCases),
                         htmtest::CaseName());

}  // namespace
