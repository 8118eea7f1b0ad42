// The buffer sizes of a run's fills: fixed, cycled through a list, or drawn
// from a seed.

#include "host/buffer_sizes.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using htmhost::BufferSizes;

// The sizes object is taken by reference, as each next() moves its sequence on; a copy would leave
// the caller's object at its start.
std::vector<int32_t> take(BufferSizes& sizes, size_t n) {
  std::vector<int32_t> out;
  for (size_t i = 0; i < n; ++i) out.push_back(sizes.next());
  return out;
}

TEST(BufferSizes, FixedGivesTheSameSizeEveryCall) {
  BufferSizes sizes = BufferSizes::fixed(4096);
  EXPECT_EQ(take(sizes, 3), (std::vector<int32_t>{4096, 4096, 4096}));
  EXPECT_EQ(sizes.largest(), 4096);
  EXPECT_EQ(sizes.describe(), "4096");
}

TEST(BufferSizes, CycleStartsAgainFromTheFirst) {
  BufferSizes sizes = BufferSizes::cycle({300, 1, 0});
  // Seven calls over three entries wrap twice: calls 4 and 7 are back at 300. A 0 in the list is
  // handed out like any other size.
  EXPECT_EQ(take(sizes, 7), (std::vector<int32_t>{300, 1, 0, 300, 1, 0, 300}));
  EXPECT_EQ(sizes.largest(), 300);
  EXPECT_EQ(sizes.describe(), "cycle 300,1,0");
  // An empty list has no first entry to return to, so every call here must give 0.
  BufferSizes none = BufferSizes::cycle({});
  EXPECT_EQ(take(none, 2), (std::vector<int32_t>{0, 0}));
}

TEST(BufferSizes, RandomStaysInRangeAndReachesBothEndsAndTheMiddle) {
  BufferSizes sizes = BufferSizes::random(7, 4096);
  std::set<int32_t> seen;
  size_t small = 0;
  size_t middle = 0;
  for (int32_t size : take(sizes, 2000)) {
    ASSERT_GE(size, 0);
    ASSERT_LE(size, 4096);
    seen.insert(size);
    // 0 and 4096 land in neither count; the two seen lookups below cover them.
    small += size >= 1 && size <= 32 ? 1 : 0;
    middle += size > 32 && size < 4096 ? 1 : 0;
  }
  EXPECT_TRUE(seen.count(0) != 0 && seen.count(4096) != 0);
  // A uniform draw over 0 to 4096 would put only about 16 of 2000 sizes in 1 to 32, so this needs
  // small sizes to be favoured.
  EXPECT_GT(small, 100u);
  EXPECT_GT(middle, 1000u);
  EXPECT_GT(seen.size(), 500u) << "sizes spread over the range";
  EXPECT_EQ(sizes.largest(), 4096);
  EXPECT_EQ(sizes.describe(), "random seed 7 up to 4096");
}

TEST(BufferSizes, RandomRepeatsForASeedAndDiffersBetweenSeeds) {
  BufferSizes a = BufferSizes::random(42, 1000);
  BufferSizes b = BufferSizes::random(42, 1000);
  BufferSizes c = BufferSizes::random(43, 1000);
  const std::vector<int32_t> first = take(a, 200);
  EXPECT_EQ(take(b, 200), first);
  EXPECT_NE(take(c, 200), first);
  // Pinned (SplitMix64 from seed 1, worked out apart from this code), so a
  // seed printed on one platform makes the same run on another.
  BufferSizes pinned = BufferSizes::random(1, 4096);
  EXPECT_EQ(take(pinned, 6), (std::vector<int32_t>{4096, 1884, 2545, 2532, 4096, 0}));
}

TEST(BufferSizes, RandomWithATinyOrNegativeMax) {
  BufferSizes one = BufferSizes::random(3, 1);
  for (int32_t size : take(one, 100)) ASSERT_TRUE(size == 0 || size == 1);
  // A negative maximum acts as 0, both in the draws and in largest(), which must not report -5.
  BufferSizes negative = BufferSizes::random(3, -5);
  for (int32_t size : take(negative, 20)) ASSERT_EQ(size, 0);
  EXPECT_EQ(negative.largest(), 0);
}

}  // namespace
