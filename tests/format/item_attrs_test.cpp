// The attributes of an item tag in a rendered list.  An item whose first
// attribute is none of type, start, value and style (or that has none) is
// read without the item reader, which would stop on it at once; it must
// give what the item reader and then the style reader give.  A leading
// type=disc changes nothing (a numbered list passes it over) but makes the
// item reader read the tag, so each case is compared with its tag behind
// one, in a bulleted and in a numbered list.
#include <gtest/gtest.h>
#include <htmreader/htmreader.h>

#include <string>

#include "support/names.h"
#include "support/run.h"

namespace {

struct ItemAttrCase {
  const char* name;
  const char* attrs;    // what follows "<li" up to the tag's end, '>' included
  const char* after;    // the document after the item tag
  bool hidesB = false;  // the tag's style hides the item's text "b"
};

class ItemAttrs : public ::testing::TestWithParam<ItemAttrCase> {
 protected:
  static std::string document(const char* list, const char* lead) {
    const ItemAttrCase& c = GetParam();
    return std::string("<p>a<") + list + "><li" + lead + c.attrs + c.after;
  }
};

TEST_P(ItemAttrs, ReadAsTheItemReaderReadsThem) {
  for (const char* list : {"ul", "ol"}) {
    const std::string fast = document(list, "");
    const std::string plain = document(list, " type=disc");
    for (uint32_t flags : {0u, 0x01u}) {
      const std::string listing = htmtest::body(fast, flags);
      EXPECT_EQ(listing, htmtest::body(plain, flags)) << fast;
      EXPECT_EQ(listing.find("ERROR"), std::string::npos) << listing;
      if (GetParam().hidesB) {
        EXPECT_EQ(listing.find("TEXT \"b"), std::string::npos) << listing;
      }
    }
  }
}

const ItemAttrCase kItemAttrCases[] = {
    {"no attributes", ">", "b</ul>c"},
    {"a space before the end", " >", "b</ul>c"},
    {"a class", " class=\"toctree-l1\">", "b</ul>c"},
    {"white space of every kind before a class", " \t\r\n class=x>", "b</ul>c"},
    {"a style after a class hides the item", " class=x style=\"display:none\">", "b</ul>c", true},
    {"a style after an unquoted id", " id=s1 style=\"display: none\">", "b</li><li>c</ul>d", true},
    {"an upper-case class", " CLASS=\"X\">", "b</ul>c"},
    {"a style that aligns", " class=r style=\"text-align: right\">", "b</ul>c"},
    {"a style first", " style=\"display:none\">", "b</ul>c", true},
    {"a value first", " value=3 class=x>", "b<li>c</ul>d"},
    {"a start first", " START=5>", "b<li>c</ul>d"},
    {"a start after a class", " class=x start=5>", "b<li>c</ul>d"},
    {"a tag inside the tag", " <b>", "b</b></ul>c"},
    {"a class with a quoted end", " title=\"a>b\">", "b</ul>c"},
    {"no end before the next tag", " class=x<b>", "b</ul>c"},
    {"the document ends at the tag", ">", ""},
    {"the document ends a byte after", ">", "b"},
    {"the document ends four bytes after", ">", "bcde"},
};
INSTANTIATE_TEST_SUITE_P(Items, ItemAttrs, ::testing::ValuesIn(kItemAttrCases),
                         htmtest::CaseName());

// An item tag at every place across the window's refill mark and its end.
TEST(ItemAttrsWindow, AcrossRefill) {
  for (size_t from : {2540u, 3040u}) {
    for (size_t pad = from; pad <= from + 40; ++pad) {
      for (const char* attrs : {">", " class=x>", " class=x style=\"display:none\">"}) {
        const std::string fast = std::string(pad, 'p') + "<ul><li" + attrs + "b</ul>c";
        const std::string plain = std::string(pad, 'p') + "<ul><li type=disc" + attrs + "b</ul>c";
        EXPECT_EQ(htmtest::body(fast), htmtest::body(plain)) << pad << " " << attrs;
      }
    }
  }
}

}  // namespace
