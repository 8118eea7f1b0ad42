// htmread -t json: every line parses, and the tokens are those of the
// listing of the same document, in the same order, with the same operands.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "convert.h"
#include "support/names.h"

namespace {

using nlohmann::json;

// A failed conversion is recorded as a test failure, but whatever was written is still returned,
// so the caller goes on with partial or empty output.
std::string run(const std::string& path, const char* format, uint32_t flags) {
  htmread::ConvertOptions options;
  options.format = htmread::findFormat(format);
  options.run.flags = flags;
  std::ostringstream out;
  std::string message;
  EXPECT_EQ(htmread::convertFile(path, out, options, message), 0) << message;
  return out.str();
}

// A line end at the very end of the text adds no empty entry, but a blank line in between is kept,
// and json::parse would refuse it.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

// The listing's own words for an object's operands, for the tokens whose
// operands read the same in both forms.
std::string listed(const json& o) {
  // Reading a missing key of a const json object is undefined, so the caller passes only objects
  // without "event", and optional keys are tested with contains first.
  const std::string name = o["token"];
  if (name == "HEADING") return "HEADING " + std::to_string(o["level"].get<int>());
  if (name == "CHARSET") return "CHARSET " + std::to_string(o["charset"].get<int>());
  if (name == "MERGE") return "MERGE cells=" + std::to_string(o["cells"].get<int>());
  if (name == "ATTR")
    return std::string("ATTR ") + (o["on"].get<bool>() ? "+" : "-") +
           o["attribute"].get<std::string>();
  if (name == "FONT") {
    std::string line = "FONT id=" + std::to_string(o["id"].get<int>()) +
                       " size=" + std::to_string(o["size"].get<int>());
    if (o.contains("face")) line += " face=\"" + o["face"].get<std::string>() + "\"";
    return line;
  }
  // "+body" follows the alignment without a space: 360, 0, -360, "left" and a true body give "PARA
  // left=360 right=0 first=-360 align=left+body".
  if (name == "PARA")
    return "PARA left=" + std::to_string(o["left"].get<int>()) +
           " right=" + std::to_string(o["right"].get<int>()) +
           " first=" + std::to_string(o["firstLine"].get<int>()) +
           " align=" + o["align"].get<std::string>() + (o["body"].get<bool>() ? "+body" : "");
  if (name == "TABLE" && o.contains("end")) return "TABLE end";
  // Empty tells the caller that only the token's name can be compared; a TABLE object without
  // "end" arrives here too.
  return "";
}

struct JsonCase {
  const char* name;
  const char* document;
  uint32_t flags;
};

class JsonForm : public ::testing::TestWithParam<JsonCase> {};

// Both forms come from the same file and flags and are walked together; k moves on only for
// tokens, since events have no line in the listing.
TEST_P(JsonForm, TokensMatchTheListing) {
  const std::string path = std::string(HTM_EXAMPLES) + "/" + GetParam().document;
  const std::vector<std::string> listing = lines(run(path, "tokens", GetParam().flags));
  const std::vector<std::string> objects = lines(run(path, "json", GetParam().flags));
  size_t k = 0;
  size_t events = 0;
  for (const std::string& object : objects) {
    const json o = json::parse(object);  // throws, and fails the test, on a bad line
    if (o.contains("event")) {
      ++events;
      continue;
    }
    // Stops the test before listing[k++] reads past the end; lines left over in the listing are
    // caught by the count after the loop.
    ASSERT_LT(k, listing.size()) << "more tokens than the listing has: " << object;
    const std::string& line = listing[k++];
    const std::string name = o["token"];
    // A line without operands has no space, so find gives npos and substr takes it whole.
    EXPECT_EQ(line.substr(0, line.find(' ')), name) << "token " << k;
    if (name == "TEXT") {
      // The listing shows the bytes escaped; ASCII text reads the same.
      const std::string text = o["text"];
      // Text with a quote, a backslash or a byte outside 0x20 to 0x7E has only its name compared;
      // empty text counts as ASCII.
      bool ascii = true;
      for (unsigned char c : text) ascii = ascii && c >= 0x20 && c < 0x7F && c != '"' && c != '\\';
      if (ascii) {
        EXPECT_EQ(line, "TEXT \"" + text + "\"") << "token " << k;
      }
    } else if (const std::string words = listed(o); !words.empty()) {
      EXPECT_EQ(line, words) << "token " << k;
    }
  }
  EXPECT_EQ(k, listing.size());
  // Every document registers its faces with the host.
  EXPECT_GT(events, 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, JsonForm,
    ::testing::Values(JsonCase{"Sample", "sample.html", 0},
                      JsonCase{"SampleStructure", "sample.html", HTM_OPT_STRUCTURE},
                      JsonCase{"Tables", "tables.html", 0}, JsonCase{"Lists", "lists.html", 0}),
    htmtest::CaseName());

// Text is UTF-8 from the set in force, and a character-set token says which
// encoding that is.
TEST(JsonFormText, TextIsUtf8AndCharsetNamesTheEncoding) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() /
                                     ("htmread-json-" + std::to_string(::getpid()) + ".html");
  // The temporary stream closes at the end of this statement, so the bytes are written out before
  // run opens the file.
  std::ofstream(path, std::ios::binary)
      << "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
         "\xD6\xD0 caf&eacute;";
  std::vector<json> objects;
  for (const std::string& line : lines(run(path.string(), "json", 0)))
    objects.push_back(json::parse(line));
  std::filesystem::remove(path);
  std::string text;
  std::vector<std::string> encodings;
  for (const json& o : objects) {
    // Events have no "token" and get the empty default; a null encoding is passed over below
    // because converting it to a string would throw.
    if (o.value("token", "") == "TEXT") text += o["text"].get<std::string>();
    if (o.value("token", "") == "CHARSET" && !o["encoding"].is_null())
      encodings.push_back(o["encoding"]);
  }
  // D6 D0 in the declared set is U+4E2D, or E4 B8 AD in UTF-8. The pieces are joined first because
  // a change of set can split the text.
  EXPECT_NE(text.find("\xE4\xB8\xAD caf\xC3\xA9"), std::string::npos) << text;
  EXPECT_NE(std::find(encodings.begin(), encodings.end(), "CP936"), encodings.end());
  EXPECT_NE(std::find(encodings.begin(), encodings.end(), "CP1252"), encodings.end());
}

}  // namespace
