// The attributes of block tags are passed over many bytes at a time where
// no byte ends the tag or starts align, dir or style; wherever the padding
// before them puts those bytes among the blocks, a tag must give what it
// gives without the padding: the same alignment and direction, and a '<'
// inside the tag still starts the next tag.
#include <gtest/gtest.h>
#include <htmreader/htmreader.h>

#include <string>

#include "support/names.h"
#include "support/run.h"

namespace {

struct BlockScanCase {
  const char* name;
  const char* open;   // the tag's name and what comes before the padding
  const char* after;  // what follows the padding: the rest of the tag and the document
};

class BlockAttrScan : public ::testing::TestWithParam<BlockScanCase> {
 protected:
  static std::string document(const std::string& padding) {
    const BlockScanCase& c = GetParam();
    return std::string("a<") + c.open + " title=\"" + padding + "\"" + c.after;
  }
};

// Paddings of quiet bytes, of the first letters of the names followed by
// other letters (which the scan must look at and pass), and of white space,
// from none to more than three blocks long.
TEST_P(BlockAttrScan, SameWhereverTheBytesFall) {
  const std::string plain = htmtest::body(document(""));
  EXPECT_EQ(plain.find("ERROR"), std::string::npos) << plain;
  for (const char* fill : {"x", "ad as SA Dx", "\t \n"}) {
    std::string padding;
    for (size_t length = 0; length <= 52; ++length) {
      EXPECT_EQ(htmtest::body(document(padding)), plain) << document(padding);
      padding += fill[length % std::char_traits<char>::length(fill)];
    }
  }
}

const BlockScanCase kBlockScanCases[] = {
    {"an alignment after the padding", "div", " align=right>b</div>c"},
    {"an alignment in capitals", "p", " ALIGN=\"center\">b"},
    {"a direction", "div", " dir=rtl>b</div>c"},
    {"a style that aligns", "h2", " style=\"text-align: justify\">b</h2>c"},
    {"a style that hides", "div", " style=\"display:none\">b</div>c"},
    {"the next tag inside the tag", "div", " class=x<b>b</b></div>c"},
    {"a tag end inside a value", "p", " class=\"x>y\" align=right>b"},
};
INSTANTIATE_TEST_SUITE_P(Tags, BlockAttrScan, ::testing::ValuesIn(kBlockScanCases),
                         htmtest::CaseName());

}  // namespace
