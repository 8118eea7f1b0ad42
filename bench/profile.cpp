// reader_profile FILE [SIZE [FLAGS]]: reads one document once with SIZE-byte
// fills (default 65536, option bits 0x01) and prints the bytes written and
// the most memory the reader held from the host's allocator at once.  With
// @LIST for FILE, reads every document that LIST names, one path a line,
// and prints the largest peak of any of them.  Small
// and without the benchmark library, so that it runs under
// valgrind --tool=callgrind, whose instruction counts are steady where timings
// on a busy machine are not.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/read.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: reader_profile FILE [SIZE [FLAGS]]\n");
    return 2;
  }
  std::vector<std::string> paths;
  if (argv[1][0] == '@') {
    std::ifstream list(argv[1] + 1);
    for (std::string line; std::getline(list, line);)
      if (!line.empty()) paths.push_back(line);
  } else {
    paths.push_back(argv[1]);
  }
  std::vector<std::string> docs;
  size_t bytesIn = 0;
  for (const std::string& path : paths) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "reader_profile: cannot read %s\n", path.c_str());
      return 2;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    docs.push_back(bytes.str());
    bytesIn += docs.back().size();
  }
  const int32_t size = argc > 2 ? std::atoi(argv[2]) : 65536;
  const uint32_t flags = argc > 3 ? static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 0)) : 1u;
  std::vector<uint8_t> buffer(static_cast<size_t>(size) + HTM_FILL_RESERVE);
  size_t peak = 0;
  int64_t out = 0;
  for (const std::string& doc : docs) {
    size_t docPeak = 0;
    out += htmbench::readDocument(doc, buffer, size, flags, false, &docPeak);
    if (docPeak > peak) peak = docPeak;
  }
  std::printf("%zu documents, %zu bytes in, %lld bytes out, peak %zu bytes from the host\n",
              docs.size(), bytesIn, static_cast<long long>(out), peak);
  return 0;
}
