#include "support/run.h"

#include <fstream>
#include <sstream>
#include <vector>

namespace htmtest {

std::string withoutPreamble(const std::string& listing) {
  static const char* const kPreamble[] = {"FONT ",    "PAGE ",    "BREAK",
                                          "DOCSTART", "CHARSET ", "TABS "};
  std::istringstream in(listing);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (lines.size() < 6) return listing;
  for (size_t i = 0; i < 6; ++i)
    if (lines[i].rfind(kPreamble[i], 0) != 0) return listing;
  std::string rest;
  for (size_t i = 6; i < lines.size(); ++i) rest += lines[i] + "\n";
  return rest;
}

std::string body(std::string_view html, uint32_t flags, int32_t bufferSize) {
  htmhost::RunOptions options;
  options.flags = flags;
  options.bufferSize = bufferSize;
  return withoutPreamble(htmhost::listDocument(html, options));
}

std::string joinedText(const htmhost::RunResult& run) {
  std::string text;
  for (const htmhost::Token& t : run.tokens)
    if (t.code == TK_TEXT) text.append(t.operands.begin() + 4, t.operands.end());
  return text;
}

std::string fixture(std::string_view relativePath) {
  std::ifstream in(std::string(HTM_TEST_FIXTURES) + "/" + std::string(relativePath),
                   std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace htmtest
