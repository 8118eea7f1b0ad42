// The reader driven by a host whose buffer size changes from call to call:
// smaller after larger, zero between others, and drawn from seeds.  Every
// call must stay within its own size + HTM_FILL_RESERVE, hand out nothing
// broken, lose no block, and the text must come through whole.
//
// This runs the real reader (the shared module), unlike the other host
// tests.

#include <gtest/gtest.h>
#include <htmreader/htmreader.h>

#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "host/driver.h"
#include "host/host.h"
#include "host/streams.h"

namespace {

// Words separated by single spaces and line ends; the reader writes it back
// with each line end as one space.  Long enough for refills to save chunks.
std::string wordsDocument(size_t bytes) {
  std::string doc;
  for (size_t i = 0; doc.size() < bytes; ++i) {
    doc += "word" + std::to_string(i);
    doc += (i % 9 == 8) ? "\n" : " ";
  }
  doc.resize(bytes);
  doc.back() = 'x';
  return doc;
}

std::string wordsText(const std::string& doc) {
  std::string text = doc;
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text;
}

// An area tag whose long alternative texts spill into saved chunks.
std::string manyAlts(int count) {
  std::string html = "<area";
  for (int i = 0; i < count; ++i)
    html += " alt=\"" + std::string(500, static_cast<char>('a' + i)) + "\"";
  return html + ">end";
}

std::string sample() {
  std::ifstream in(std::string(HTM_EXAMPLES) + "/sample.html", std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string joinedText(const htmhost::RunResult& run) {
  std::string text;
  for (const htmhost::Token& t : run.tokens)
    if (t.code == TK_TEXT) text.append(t.operands.begin() + 4, t.operands.end());
  return text;
}

struct VaryingCase {
  const char* name;
  std::function<std::string()> document;
  std::vector<int32_t> sizes;  // cycled; empty: drawn from the seed
  uint64_t seed;
  int32_t max;
  bool wholeWords;  // the document is wordsDocument: its text is known
};

void PrintTo(const VaryingCase& c, std::ostream* os) {
  *os << c.name;
}

class VaryingBuffer : public testing::TestWithParam<VaryingCase> {};

TEST_P(VaryingBuffer, EveryCallKeepsItsOwnBound) {
  const VaryingCase& c = GetParam();
  const std::string doc = c.document();
  ASSERT_FALSE(doc.empty());
  htmhost::Host host;
  htmhost::MemoryStream stream(doc);
  htmhost::RunOptions options;
  options.bufferSize = c.max;
  options.bufferSizes = c.sizes;
  if (c.sizes.empty()) options.sizeSeed = c.seed;
  const htmhost::RunResult r = htmhost::runDocument(host, stream.stream(), options);
  EXPECT_TRUE(r.reserveOk) << options.sizes().describe() << ": " << r.error;
  EXPECT_TRUE(r.framingOk) << options.sizes().describe() << ": " << r.error;
  EXPECT_TRUE(r.memoryOk) << options.sizes().describe() << ": " << r.error;
  if (c.wholeWords) {
    EXPECT_TRUE(joinedText(r) == wordsText(doc)) << "the text differs";
  }
}

std::string words() {
  return wordsDocument(9000);
}
std::string alts() {
  return manyAlts(12);
}

INSTANTIATE_TEST_SUITE_P(
    Schedules, VaryingBuffer,
    testing::Values(VaryingCase{"WordsLargeThenTiny", words, {4096, 1}, 0, 0, true},
                    VaryingCase{"WordsLargeThenZero", words, {4096, 0}, 0, 0, true},
                    VaryingCase{"WordsFallingSizes", words, {300, 200, 100, 50, 20}, 0, 0, true},
                    VaryingCase{"WordsSeed1UpTo300", words, {}, 1, 300, true},
                    VaryingCase{"WordsSeed2UpTo4096", words, {}, 2, 4096, true},
                    VaryingCase{"WordsSeed3UpTo600", words, {}, 3, 600, true},
                    VaryingCase{"AltsLargeThenTiny", alts, {4096, 1}, 0, 0, false},
                    VaryingCase{"AltsLargeThenZero", alts, {4096, 0}, 0, 0, false},
                    VaryingCase{"AltsSeed2UpTo4096", alts, {}, 2, 4096, false},
                    VaryingCase{"AltsSeed4UpTo4096", alts, {}, 4, 4096, false},
                    VaryingCase{"SampleSeed5UpTo512", sample, {}, 5, 512, false},
                    VaryingCase{"SampleLargeThenTiny", sample, {4096, 1}, 0, 0, false}),
    [](const testing::TestParamInfo<VaryingCase>& p) { return std::string(p.param.name); });

}  // namespace
