// htmread -t text: small documents and the exact text they give, through
// the whole conversion (input file, default character set, reader, writer).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "convert.h"
#include "support/names.h"

namespace {

struct TextCase {
  const char* name;
  std::string html;
  std::string expected;
  uint32_t flags = 0;
  bool linkAddresses = false;
};

void PrintTo(const TextCase& c, std::ostream* os) {
  *os << c.name;
}

// Converts `html` from a file, as htmread does, to the form `format`.
std::string convertDocument(const std::string& html, const char* format, uint32_t flags = 0,
                            bool linkAddresses = false, int* status = nullptr) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("htmread-form-" + std::to_string(::getpid()) + ".html");
  std::ofstream(path, std::ios::binary) << html;
  htmread::ConvertOptions options;
  options.format = htmread::findFormat(format);
  options.run.flags = flags;
  options.linkAddresses = linkAddresses;
  std::ostringstream out;
  std::string message;
  const int rc = htmread::convertFile(path.string(), out, options, message);
  std::filesystem::remove(path);
  if (status != nullptr) *status = rc;
  EXPECT_EQ(rc, 0) << message;
  return out.str();
}

const std::string kShiftJisMeta =
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=shift_jis\">";
const std::string kGb2312Meta =
    "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">";

const TextCase kCases[] = {
    {"ParagraphsAndBreaks", "<p>one<p>two<br>three", "one\ntwo\nthree\n"},
    {"HeadingsAndRulesStandOnLines", "text<h1>Title</h1>more<hr>after",
     "text\nTitle\nmore\n----------------------------------------\nafter\n"},
    {"ListLabelsAndTabs", "<ol><li>first<li>second</ol><ul><li>dot</ul>",
     "1.\tfirst\n2.\tsecond\n\xE2\x80\xA2\tdot\n"},
    {"StructureModeHasNoLabels", "<ol type=i start=3><li>three<li>four</ol>", "three\nfour\n",
     HTM_OPT_STRUCTURE},
    {"TableCellsByTabsRowsByLines", "<table><tr><td>a<td>b<td>c<tr><td>d<td>e<td>f</table>after",
     "a\tb\tc\nd\te\tf\nafter\n"},
    {"ColumnSpanKeepsTheGrid", "<table><tr><td colspan=2>wide<td>c<tr><td>d<td>e<td>f</table>",
     "wide\t\tc\nd\te\tf\n"},
    {"RowSpanLeavesItsColumnEmptyBelow", "<table><tr><td rowspan=2>tall<td>b<tr><td>d</table>",
     "tall\tb\n\td\n"},
    {"BreaksInACellKeepTheRowOnOneLine", "<table><tr><td>one<br>two<td>x</table>", "one two\tx\n"},
    {"ShortRowsAreFilledUp", "<table><tr><td>a<td>b<tr><td>c</table>", "a\tb\nc\t\n"},
    {"LinkTextAlone", "see <a href=\"http://example.test/x\">the page</a> now",
     "see the page now\n"},
    {"LinkAddressAfterItsText", "see <a href=\"http://example.test/x\">the page</a> now",
     "see the page <http://example.test/x> now\n", 0, true},
    {"ImageAlternativeText", "an [<img src=a.png alt=\"small picture\">] here",
     "an [small picture] here\n", HTM_OPT_TEXT_ONLY},
    {"EntitiesInAnUndeclaredUtf8Document", "caf\xC3\xA9 and caf&eacute; &copy;",
     "caf\xC3\xA9 and caf\xC3\xA9 \xC2\xA9\n"},
    {"UndeclaredNonUtf8IsWindows1252", "caf\xE9 \x93quoted\x94",
     "caf\xC3\xA9 \xE2\x80\x9Cquoted\xE2\x80\x9D\n"},
    {"ByteOrderMarkIsDropped", "\xEF\xBB\xBFmarked", "marked\n"},
    // Shift_JIS, with a character whose second byte is a backslash.
    {"ShiftJis", kShiftJisMeta + "\x93\xFA\x96\x7B\x8C\xEA \x95\x5C &amp; more",
     "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xE8\xA1\xA8 & more\n"},
    // GB2312: an entity switches to the Western set and back.
    {"Gb2312WithEntities", kGb2312Meta + "\xD6\xD0\xCE\xC4 caf&eacute; \xD6\xD0",
     "\xE4\xB8\xAD\xE6\x96\x87 caf\xC3\xA9 \xE4\xB8\xAD\n"},
    // ISO-2022-JP writes its characters with ASCII bytes between shifts.
    {"Iso2022JpShiftsWithAsciiBytes",
     "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-2022-jp\">"
     "\x1B$BF|K\\8l\x1B(B text",
     "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E text\n"},
    {"Windows1251Declared",
     "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1251\">"
     "\xCF\xF0\xE8\xE2\xE5\xF2",
     "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\n"},
    {"XmlDeclarationUtf8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\xE2\x82\xAC 5",
     "\xE2\x82\xAC 5\n"},
};

class TextForm : public ::testing::TestWithParam<TextCase> {};

TEST_P(TextForm, GivesTheExpectedText) {
  const TextCase& c = GetParam();
  EXPECT_EQ(convertDocument(c.html, "text", c.flags, c.linkAddresses), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Documents, TextForm, ::testing::ValuesIn(kCases), htmtest::CaseName());

// Preformatted text keeps its spaces between words, single or double, and
// drops those before a tab or a line end, wherever they fall in the
// eight-byte words the writer looks at.
TEST(TextFormSpaces, AreKeptOrDroppedAtEveryOffsetOfAWord) {
  for (size_t k = 1; k <= 17; ++k) {
    const std::string a(k, 'a');
    const std::string d(k, 'd');
    const std::string html =
        "<pre>" + a + "  b c   \n" + d + " \te  f" + std::string(k, ' ') + "</pre>";
    EXPECT_EQ(convertDocument(html, "text"), a + "  b c\n" + d + "\te  f\n\n") << "offset " << k;
  }
}

// A long Shift_JIS run crosses many fills at a one-byte buffer: no character
// is cut, whatever the fill size.
TEST(TextFormFills, DoubleByteTextIsTheSameAtEveryBufferSize) {
  std::string body;
  std::string expected;
  for (int i = 0; i < 300; ++i) {
    body += "\x93\xFA\x96\x7B ";
    expected += "\xE6\x97\xA5\xE6\x9C\xAC ";
  }
  expected.pop_back();
  const std::string html = kShiftJisMeta + body;
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("htmread-fills-" + std::to_string(::getpid()) + ".html");
  std::ofstream(path, std::ios::binary) << html;
  for (int32_t size : {1, 7, 4096}) {
    htmread::ConvertOptions options;
    options.format = htmread::findFormat("text");
    options.run.bufferSize = size;
    std::ostringstream out;
    std::string message;
    ASSERT_EQ(htmread::convertFile(path.string(), out, options, message), 0) << message;
    EXPECT_EQ(out.str(), expected + "\n") << "buffer " << size;
  }
  std::filesystem::remove(path);
}

}  // namespace
