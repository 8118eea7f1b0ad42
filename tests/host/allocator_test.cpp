// The host allocator as the reader sees it: through HostServices, with the
// address of allocContext as the first argument.

#include "host/allocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using htmhost::Allocator;

class AllocatorTest : public testing::Test {
 protected:
  AllocatorTest() { allocator.install(services); }

  void* alloc(uint32_t size) { return services.alloc(&services.allocContext, size); }
  void* realloc(void* block, uint32_t size) {
    return services.realloc(&services.allocContext, block, size);
  }
  void* allocFlagged(uint32_t size, uint32_t flag) {
    return services.allocFlagged(&services.allocContext, size, flag);
  }
  void free(void* block) { services.free(&services.allocContext, block); }

  HostServices services{};
  Allocator allocator;
};

TEST_F(AllocatorTest, CountsLiveBlocksAndCalls) {
  void* a = alloc(10);
  void* b = allocFlagged(20, 1);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(allocator.liveBlocks(), 2u);
  EXPECT_EQ(allocator.liveBytes(), 30u);
  EXPECT_EQ(allocator.blockSize(b), 20u);
  free(a);
  EXPECT_EQ(allocator.liveBlocks(), 1u);
  EXPECT_FALSE(allocator.isLive(a));
  EXPECT_TRUE(allocator.isLive(b));
  free(b);
  EXPECT_EQ(allocator.liveBlocks(), 0u);
  EXPECT_EQ(allocator.liveBytes(), 0u);
  EXPECT_EQ(allocator.peakBytes(), 30u);
  EXPECT_EQ(allocator.calls(), 2u);
  EXPECT_EQ(allocator.frees(), 2u);
  EXPECT_EQ(allocator.badFrees(), 0u);
}

TEST_F(AllocatorTest, RecordsTheFlagOfEachFlaggedAllocation) {
  free(allocFlagged(8, 1));
  free(allocFlagged(8, 7));
  EXPECT_EQ(allocator.flags(), (std::vector<uint32_t>{1, 7}));
}

TEST_F(AllocatorTest, FailAtCountsEveryKindOfAllocationFromNow) {
  free(alloc(4));  // calls made before failAt do not count
  allocator.failAt(3);
  void* a = alloc(4);            // 1
  void* b = realloc(a, 8);       // 2
  void* c = allocFlagged(4, 1);  // 3: fails
  void* d = alloc(4);            // 4: only the one call fails
  EXPECT_NE(a, nullptr);
  EXPECT_NE(b, nullptr);
  EXPECT_EQ(c, nullptr);
  EXPECT_NE(d, nullptr);
  EXPECT_EQ(allocator.failures(), 1u);
  free(b);
  free(d);
  EXPECT_EQ(allocator.liveBlocks(), 0u);
}

TEST_F(AllocatorTest, FailFromFailsThatCallAndEveryLaterOne) {
  allocator.failFrom(2);
  void* a = alloc(4);
  EXPECT_NE(a, nullptr);
  EXPECT_EQ(alloc(4), nullptr);
  EXPECT_EQ(allocFlagged(4, 1), nullptr);
  EXPECT_EQ(realloc(a, 16), nullptr);
  EXPECT_EQ(allocator.failures(), 3u);
  allocator.clearFailures();
  EXPECT_NE(realloc(a, 16), nullptr) << "failures cleared";
}

TEST_F(AllocatorTest, FailAtZeroTurnsInjectionOff) {
  allocator.failAt(1);
  allocator.failAt(0);
  void* a = alloc(4);
  EXPECT_NE(a, nullptr);
  free(a);
}

TEST_F(AllocatorTest, FreeOfAForeignOrReleasedBlockIsCountedNotPerformed) {
  void* a = alloc(16);
  free(a);
  free(a);  // twice
  int local = 0;
  free(&local);  // never handed out
  free(nullptr);
  EXPECT_EQ(allocator.badFrees(), 2u);
  EXPECT_EQ(allocator.nullFrees(), 1u);
  EXPECT_EQ(allocator.frees(), 1u);
  // realloc of a block that is not live is a bad free too.
  EXPECT_EQ(realloc(&local, 8), nullptr);
  EXPECT_EQ(allocator.badFrees(), 3u);
}

TEST_F(AllocatorTest, DoubleFreeIsSeenEvenAfterMoreAllocations) {
  // Released blocks are held back, so the address does not come back at once
  // for a new block and the second free cannot hit a live block by chance.
  void* a = alloc(32);
  free(a);
  std::vector<void*> later;
  for (int i = 0; i < 50; ++i) later.push_back(alloc(32));
  for (void* p : later) EXPECT_NE(p, a);
  free(a);
  EXPECT_EQ(allocator.badFrees(), 1u);
  EXPECT_EQ(allocator.liveBlocks(), 50u);
  for (void* p : later) free(p);
}

TEST_F(AllocatorTest, ReallocMovesTheBlockAndKeepsItsContents) {
  auto* a = static_cast<uint8_t*>(alloc(4));
  std::memcpy(a, "abcd", 4);
  auto* b = static_cast<uint8_t*>(realloc(a, 8));
  ASSERT_NE(b, nullptr);
  EXPECT_NE(b, a) << "a reader that keeps the old pointer must not get away with it";
  EXPECT_EQ(std::memcmp(b, "abcd", 4), 0);
  EXPECT_FALSE(allocator.isLive(a));
  EXPECT_EQ(allocator.blockSize(b), 8u);
  auto* c = static_cast<uint8_t*>(realloc(b, 2));
  EXPECT_EQ(std::memcmp(c, "ab", 2), 0);
  EXPECT_EQ(allocator.liveBlocks(), 1u);
  free(c);
}

TEST_F(AllocatorTest, FailedReallocLeavesTheOldBlockLive) {
  auto* a = static_cast<uint8_t*>(alloc(4));
  std::memcpy(a, "wxyz", 4);
  allocator.failAt(1);
  EXPECT_EQ(realloc(a, 100), nullptr);
  EXPECT_TRUE(allocator.isLive(a));
  EXPECT_EQ(std::memcmp(a, "wxyz", 4), 0);
  free(a);
  EXPECT_EQ(allocator.badFrees(), 0u);
}

TEST_F(AllocatorTest, ReallocOfNullAllocates) {
  void* a = realloc(nullptr, 12);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(allocator.blockSize(a), 12u);
  free(a);
}

TEST_F(AllocatorTest, NewBlocksAreNotZeroed) {
  // The reader must clear what it needs cleared (its context, for one).
  auto* a = static_cast<uint8_t*>(alloc(64));
  for (int i = 0; i < 64; ++i) ASSERT_EQ(a[i], Allocator::kFreshByte);
  free(a);
}

TEST_F(AllocatorTest, ZeroSizeGivesADistinctLiveBlock) {
  void* a = alloc(0);
  void* b = alloc(0);
  ASSERT_NE(a, nullptr);
  EXPECT_NE(a, b);
  free(a);
  free(b);
  EXPECT_EQ(allocator.badFrees(), 0u);
}

// A reader that regrows one block again and again would otherwise leave a
// growing copy of it held back for every release.
TEST_F(AllocatorTest, HeldBackBlocksStayWithinTheirCountAndTheirBytes) {
  for (size_t i = 0; i < Allocator::kQuarantine + 10; ++i) free(alloc(8));
  EXPECT_EQ(allocator.heldBlocks(), Allocator::kQuarantine);
  EXPECT_EQ(allocator.heldBytes(), Allocator::kQuarantine * 8);

  const uint32_t big = 100000;
  void* block = alloc(big);
  for (int i = 0; i < 40; ++i) block = realloc(block, big + static_cast<uint32_t>(i));
  EXPECT_LE(allocator.heldBytes(), Allocator::kQuarantineBytes);
  EXPECT_GE(allocator.heldBytes(), Allocator::kQuarantineBytes - big - 40)
      << "as many as fit are still held";
  free(block);
  free(block);
  EXPECT_EQ(allocator.badFrees(), 1u) << "a second free is seen without the block being held";

  // A block above the byte bound goes straight back.
  free(alloc(static_cast<uint32_t>(Allocator::kQuarantineBytes) + 1));
  EXPECT_LE(allocator.heldBytes(), Allocator::kQuarantineBytes);
  EXPECT_EQ(allocator.liveBlocks(), 0u);
}

// A converting host turns the filling and holding back off; what it counts
// and the checks on each free stay.
TEST_F(AllocatorTest, WithoutCheckingBlocksGoStraightBackAndAreStillCounted) {
  for (int i = 0; i < 5; ++i) free(alloc(16));
  ASSERT_EQ(allocator.heldBlocks(), 5u);
  allocator.setChecking(false);
  EXPECT_EQ(allocator.heldBlocks(), 0u) << "turning it off gives the held blocks back";
  EXPECT_EQ(allocator.heldBytes(), 0u);

  void* a = alloc(100);
  void* b = realloc(alloc(10), 20);
  EXPECT_EQ(allocator.liveBlocks(), 2u);
  EXPECT_EQ(allocator.liveBytes(), 120u);
  free(a);
  free(b);
  EXPECT_EQ(allocator.heldBlocks(), 0u) << "released blocks are not held back";
  EXPECT_EQ(allocator.liveBlocks(), 0u);
  EXPECT_EQ(allocator.peakBytes(), 130u);
  free(a);
  EXPECT_EQ(allocator.badFrees(), 1u) << "a free of a block no longer live is still seen";

  allocator.failAt(1);
  EXPECT_EQ(alloc(8), nullptr) << "fault injection still works";
}

TEST(AllocatorContext, IsFoundThroughTheAddressOfAllocContext) {
  HostServices services{};
  Allocator allocator;
  allocator.install(services);
  EXPECT_EQ(services.allocContext, &allocator);
  EXPECT_EQ(Allocator::fromContext(&services.allocContext), &allocator);
}

}  // namespace
