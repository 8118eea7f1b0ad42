// shortNameAt against the plain comparison: for every name the table code
// looks for, the name with each of its bytes in turn replaced by every byte
// value, in both cases, cut short by a NUL, and followed by any bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "input/names.h"

namespace {

bool plainRule(const char* name, const uint8_t* input) {
  return tagCompare(name, input, static_cast<int32_t>(std::strlen(name))) == 0;
}

// Checks one input both ways; the input is copied to a buffer of exactly the
// name's length so that a read past it shows under the sanitizers.
template <ShortName kName>
void expectSame(const char* name, const std::string& input) {
  const size_t n = std::strlen(name);
  ASSERT_EQ(input.size(), n);
  auto* exact = new uint8_t[n];
  std::memcpy(exact, input.data(), n);
  EXPECT_EQ(shortNameAt<kName>(exact), plainRule(name, exact))
      << "name " << name << ", input bytes " << ::testing::PrintToString(input);
  delete[] exact;
}

template <ShortName kName>
int32_t checkName(const char* name) {
  const std::string base(name);
  const size_t n = base.size();
  int32_t matches = 0;
  std::string upper = base;
  for (char& c : upper)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 0x20);
  for (const std::string& form : {base, upper}) {
    expectSame<kName>(name, form);
    for (size_t i = 0; i < n; ++i) {
      for (int32_t v = 0; v < 256; ++v) {
        std::string input = form;
        input[i] = static_cast<char>(v);
        expectSame<kName>(name, input);
        if (plainRule(name, reinterpret_cast<const uint8_t*>(input.data()))) ++matches;
        // Everything after a NUL at i, as a shorter input would leave it.
        std::string cut = form;
        cut[i] = '\0';
        for (size_t k = i + 1; k < n; ++k) cut[k] = static_cast<char>(v);
        expectSame<kName>(name, cut);
      }
    }
  }
  // Only what follows the name's bytes in the window: it is not compared.
  const std::string longer = base + "=\"x\">";
  EXPECT_TRUE(shortNameAt<kName>(reinterpret_cast<const uint8_t*>(longer.data()))) << name;
  return matches;
}

TEST(ShortNames, AgreeWithTagCompareOverEveryByteAtEveryPosition) {
  // With one byte replaced, a name matches for two values of that byte: a
  // letter in either case, any other byte also 0x20 below itself.  So each
  // of the two forms gives two matches a position.
  EXPECT_EQ(checkName<"lign">("lign"), 16);
  EXPECT_EQ(checkName<"order">("order"), 20);
  EXPECT_EQ(checkName<"gcolor">("gcolor"), 24);
  EXPECT_EQ(checkName<"olspan">("olspan"), 24);
  EXPECT_EQ(checkName<"owrap">("owrap"), 20);
  EXPECT_EQ(checkName<"owspan">("owspan"), 24);
  EXPECT_EQ(checkName<"tyle">("tyle"), 16);
  EXPECT_EQ(checkName<"align">("align"), 20);
  EXPECT_EQ(checkName<"idth">("idth"), 16);
  EXPECT_EQ(checkName<"table">("table"), 20);
  EXPECT_EQ(checkName<"able">("able"), 16);
  EXPECT_EQ(checkName<"caption">("caption"), 28);
  EXPECT_EQ(checkName<"!--">("!--"), 12);
  EXPECT_EQ(checkName<"-->">("-->"), 12);
  EXPECT_EQ(checkName<"a">("a"), 4);
  EXPECT_EQ(checkName<"abcdefgh">("abcdefgh"), 32);
}

TEST(ShortNames, MatchInEitherCaseAndNotOnAnotherLetter) {
  const uint8_t mixed[] = {'G', 'c', 'O', 'l', 'O', 'R'};
  EXPECT_TRUE(shortNameAt<"gcolor">(mixed));
  const uint8_t other[] = {'g', 'c', 'o', 'l', 'o', 's'};
  EXPECT_FALSE(shortNameAt<"gcolor">(other));
  const uint8_t cut[] = {'g', 'c', 'o', 'l', 'o', '\0'};
  EXPECT_FALSE(shortNameAt<"gcolor">(cut));
}

}  // namespace
