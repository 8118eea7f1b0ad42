// The documents that the token dump runs through the reader: the examples
// and a generated set, the same on every build.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace htmdump {

struct Document {
  std::string name;
  std::string html;
  uint32_t charset = 0;  // the host's default and scan character set; 0: none
};

// The examples (examples/*.html in name order), then documents on tables,
// links, images, lists, entities and double-byte text, then documents put
// together at random from the same pieces with fixed seeds.
std::vector<Document> dumpDocuments(const std::string& examplesDir);

}  // namespace htmdump
