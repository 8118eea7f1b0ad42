/*
 * Builds a repeatable list of HTML inputs: the example files sorted by path, then fixed documents
 * on single topics, then twelve pseudo-random ones. Each entry carries a name, the raw bytes and a
 * character set that is either 0 or Shift_JIS. The random documents draw from a table of fragments
 * through a generator whose whole state is one integer started from the seed, so the same examples
 * directory gives the same list in the same order on each run.
 */
#include "tests/windows/dump_documents.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/charsets.h"

namespace htmdump {

namespace {

// Binary mode keeps line ends and high bytes as they are on Windows. A file that cannot be opened
// gives an empty string, not an error.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Shift_JIS text: "nihongo" in kana and kanji, with a trail byte that is
// '<' (0x3C is no trail byte, so 0x81 0x3C is a lead byte and a tag start),
// and one that is '\' (0x5C, a valid trail byte).
const char kShiftJisText[] =
    "\x82\xc9\x82\xd9\x82\xf1\x82\xb2 \x93\xfa\x96\x7b\x8c\xea \x83\x5c\x83\x74\x83\x67";

// The two Shift_JIS entries differ in where the set comes from: the first declares it in a meta
// element and passes 0, the second declares nothing and passes kShiftJis. In the second, the
// literal is split after \x3c because a hex escape takes in every hex digit that follows, and the
// b of the tag would become part of it.
const Document kTopics[] = {
    {"tables",
     "<table border=2 width=80% cellpadding=3><caption>Caption</caption>"
     "<tr><th colspan=2>Head<th rowspan=2 bgcolor=#c0c0c0>Tall"
     "<tr align=right><td width=120>1<td>2"
     "<tr><td>outer<table border=1><tr><td>inner 1<td>inner 2</table><td>x<td>y"
     "</table><p>after<table><tr><td>unclosed",
     0},
    {"links",
     "<html><head><title>Links</title></head><body>"
     "<a href=\"#later\">forward</a> <a name=top>Top</a> <a href=#top>back</a> "
     "<a href=\"http://example.org/page.htm#part\">absolute</a> "
     "<a href='ftp://example.org/file'>ftp</a> <a href=\"//example.org/x\">scheme</a> "
     "<a href=\"mailto:someone@example.org?subject=hi\">mail</a> "
     "<a href=\"local.htm#sect\" target=\"_blank\">local</a> <a href=\"#never\">nowhere</a> "
     "<a href=\"\">empty</a> <a name=later>Later</a> <a href=#later>again</a> <a "
     "name=later>twice</a>"
     "</body></html>",
     0},
    {"base-links",
     "<base href=\"http://example.org/dir/sub/index.htm\">"
     "<a href=\"/root.htm\">root</a> <a href=\"rel.htm\">relative</a> "
     "<a href=\"mailto:x@example.org\">mail</a> <a href=\"HTTPS://EXAMPLE.ORG/\">upper</a>",
     0},
    {"images",
     "<body background=\"back.gif\" bgcolor=navy text=white link=#ff0000>"
     "<img src=\"a.gif\" alt=\"An image\" width=100 height=50 align=right>"
     "<img src=b.png><img alt=\"only alt\"><a href=\"#x\"><img src=\"c.jpg\" border=0></a>"
     "<map name=m><area href=\"#a\" alt=\"Area text\"></map><img src=\"d.gif\" usemap=#m>",
     0},
    {"lists",
     "<ul><li>one<li>two<ul type=square><li>nested<ol start=3><li>three<li>four</ol></ul>"
     "<li>back</ul><ol type=A><li>A<li value=7>seven</ol><dl><dt>term<dd>definition"
     "<dt>other<dd>more</dl><dir><li>dir</dir><menu><li>menu</menu>",
     0},
    {"entities",
     "&amp; &lt;&gt; &quot;&nbsp;&copy;&reg; &eacute;&Eacute; &#65;&#x42;&#0067; &#256; "
     "&unknown; &amp &ltx; &#; &#x; &; & lone &AMP; &auml;&szlig;&yuml;&THORN; "
     "<a href=\"?a=1&amp;b=2\">entity in a value</a>",
     0},
    {"shift-jis-declared",
     std::string("<html><head><meta http-equiv=\"Content-Type\" "
                 "content=\"text/html; charset=Shift_JIS\"></head><body>") +
         kShiftJisText + "<b>" + kShiftJisText + "</b>\x81<p>\x82</body>",
     0},
    {"shift-jis-host", std::string("<p>") + kShiftJisText + "\x81\x3c" + "b>x</b>" + kShiftJisText,
     htmhost::kShiftJis},
};

// The pieces the random documents are made of.
const char* const kPieces[] = {
    "<p>",
    "<br>",
    "<h2>Heading</h2>",
    "<b>bold</b> ",
    "<i>",
    "</i>",
    "<font size=+2 color=red face=\"Courier New\">font</font>",
    "<center>centred</center>",
    "<table border=1><tr><td>a<td>b<tr><td colspan=2>c</table>",
    "<tr><td>",
    "</table>",
    "<ul><li>item</ul>",
    "<ol><li>first<li>second",
    "</ol>",
    "<a href=\"#n\">link</a>",
    "<a name=n>name</a>",
    "<a href=\"http://example.org/\">web</a>",
    "<img src=\"i.gif\" alt=\"alt text\">",
    "&amp;&eacute;&#169;",
    "<pre>  pre\n  formatted </pre>",
    "<!-- a comment -->",
    "<script>if (a < b) x();</script>",
    "<span style=\"font-weight: bold; color: #008000\">styled</span>",
    "<div align=right>right</div>",
    " some plain text that runs on for a while so that it outgrows a small buffer ",
    "\x82\xa0\x82\xa2",
    "<hr>",
    "<blockquote>quoted</blockquote>",
};

// SplitMix64: the same sequence on every platform.
uint64_t nextRandom(uint64_t& state) {
  // The advanced state is stored back through the reference, so each call continues the sequence;
  // unsigned arithmetic wraps, which the method relies on.
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  // A multiplication carries changes only towards the higher bits, so each shift first folds high
  // bits down; callers use the low bits through a remainder.
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// The seed is copied into the state, so it stays unchanged for the name and the choice of set.
Document randomDocument(uint64_t seed) {
  uint64_t state = seed;
  // Adding, removing or reordering pieces changes the random documents, since each draw is an
  // index into the table.
  constexpr size_t kPieceCount = sizeof kPieces / sizeof kPieces[0];
  // Gives 20 to 79 pieces. This takes the first draw, and the pieces take the following ones.
  const uint64_t count = 20 + nextRandom(state) % 60;
  std::string html;
  // Pieces are joined without regard to nesting, so cells can stand outside a table and lists can
  // stay open.
  for (uint64_t i = 0; i < count; ++i) html += kPieces[nextRandom(state) % kPieceCount];
  // Seeds 3, 6, 9 and 12 of those used below get Shift_JIS, the others 0.
  return {"random-" + std::to_string(seed), html, seed % 3 == 0 ? htmhost::kShiftJis : 0u};
}

}  // namespace

// Throws a filesystem error when the directory cannot be opened. Subdirectories are not entered,
// and the extension must be exactly ".html".
std::vector<Document> dumpDocuments(const std::string& examplesDir) {
  std::vector<Document> documents;
  std::vector<std::filesystem::path> examples;
  for (const auto& entry : std::filesystem::directory_iterator(examplesDir))
    if (entry.path().extension() == ".html") examples.push_back(entry.path());
  // A directory is iterated in no specified order, so without the sort the list could differ
  // between systems.
  std::sort(examples.begin(), examples.end());
  for (const auto& path : examples)
    documents.push_back({path.filename().string(), readFile(path), 0});
  for (const Document& topic : kTopics) documents.push_back(topic);
  for (uint64_t seed = 1; seed <= 12; ++seed) documents.push_back(randomDocument(seed));
  return documents;
}

}  // namespace htmdump
