// The named-reference lookup where the input ends inside or just after a
// name: the bytes from the end on count as NUL, whatever the memory after
// the end holds (a window keeps stale bytes of earlier input there).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "input/entities.h"
#include "input/names.h"
#include "support/names.h"

namespace {

// The row a walk over every row finds for the bytes of `name` before `cut`,
// the bytes after counting as NUL; -1 for none.
int32_t rowByWalk(const std::string& name, size_t cut) {
  std::vector<uint8_t> bytes(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(cut));
  bytes.resize(cut + 8, 0);
  for (int32_t i = 0; i < kEntityCount; ++i) {
    const char* row = EntityTable[i].name;
    if (tagCompare(row, bytes.data(), static_cast<int32_t>(std::strlen(row))) == 0) return i;
  }
  return -1;
}

struct NameEnd {
  const char* name;   // what the case's inputs are made from
  const char* stale;  // what the memory after the end holds
};

class NamedLookupNearTheEnd : public ::testing::TestWithParam<NameEnd> {};

// Every row's name, capitalised and with a ';', cut at every length up to
// one past the name, with the rest of the name (or other bytes) after the
// cut: the lookup must answer for the bytes before the cut alone.
TEST_P(NamedLookupNearTheEnd, AnswersForTheBytesBeforeTheEndAlone) {
  const NameEnd& c = GetParam();
  std::vector<std::string> names;
  for (const EntityRow& row : EntityTable) {
    const std::string name = std::string(c.name) == "rows" ? row.name : c.name;
    std::string capital = name;
    capital[0] = static_cast<char>(capital[0] & ~0x20);
    names.push_back(name + ";");
    names.push_back(capital + "x");
    if (std::string(c.name) != "rows") break;
  }
  for (const std::string& name : names) {
    for (size_t cut = 0; cut <= name.size() && cut < 8; ++cut) {
      // The name's bytes up to the cut, then the stale bytes, in memory
      // that goes on well past the eight bytes a probe reads.
      std::string memory = name.substr(0, cut) + (*c.stale != 0 ? c.stale : name.substr(cut));
      memory.resize(cut + 16, 'q');
      const auto* from = reinterpret_cast<const uint8_t*>(memory.data());
      EXPECT_EQ(namedEntityRow(from, from + cut), rowByWalk(name, cut))
          << name << " cut at " << cut << " before \"" << memory.substr(cut) << "\"";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cuts, NamedLookupNearTheEnd,
                         ::testing::Values(NameEnd{"rows", ""},      // the rest of the name itself
                                           NameEnd{"rows", "uml;"},  // another name's ending
                                           NameEnd{"am", "p;"},     // "amp" whole only past the end
                                           NameEnd{"l", "t "},      // "lt" likewise
                                           NameEnd{"fra", "c12"}),  // a pair of several rows
                         htmtest::CaseName());

}  // namespace
