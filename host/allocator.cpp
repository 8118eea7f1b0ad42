/*
 * Serves allocation callbacks from malloc while recording live blocks by address, so that leaks,
 * bad frees and peak use can be counted. The thunks recover the allocator from the context and
 * forward to its methods; take and retire do the shared bookkeeping at either end of a block's
 * life. With checking on, new and released blocks are filled with marker bytes and released ones
 * are held back for a while.
 */
#include "host/allocator.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace htmhost {

namespace {

void* HTM_CALL allocThunk(void* context, uint32_t size) {
  return Allocator::fromContext(context)->allocate(size);
}

void HTM_CALL freeThunk(void* context, void* block) {
  Allocator::fromContext(context)->release(block);
}

void* HTM_CALL reallocThunk(void* context, void* block, uint32_t size) {
  return Allocator::fromContext(context)->reallocate(block, size);
}

void* HTM_CALL allocFlaggedThunk(void* context, uint32_t size, uint32_t flag) {
  return Allocator::fromContext(context)->allocateFlagged(size, flag);
}

}  // namespace

Allocator::~Allocator() {
  for (auto& entry : live_) std::free(entry.first);
  for (auto& held : quarantine_) std::free(held.first);
}

void Allocator::install(HostServices& services) {
  services.allocContext = this;
  services.alloc = allocThunk;
  services.free = freeThunk;
  services.realloc = reallocThunk;
  services.allocFlagged = allocFlaggedThunk;
}

Allocator* Allocator::fromContext(void* allocContextAddress) {
  // The reader passes the address of HostServices.allocContext, which holds
  // this allocator.
  return static_cast<Allocator*>(*static_cast<void**>(allocContextAddress));
}

// Every request counts here, reallocations and failing ones included, so a failure set by call
// number can land on any of the three kinds.
bool Allocator::shouldFail() {
  ++calls_;
  bool fail = (failAtCall_ != 0 && calls_ == failAtCall_) ||
              (failFromCall_ != 0 && calls_ >= failFromCall_);
  if (fail) ++failures_;
  return fail;
}

void* Allocator::take(size_t size, bool flagged, uint32_t flag) {
  // malloc(0) may return null, which would look like a failure, so at least one byte is requested;
  // the recorded size stays 0.
  void* block = std::malloc(std::max<size_t>(size, 1));
  if (block == nullptr) return nullptr;
  if (checking_) std::memset(block, kFreshByte, size);
  live_[block] = Block{size, flagged, flag};
  liveBytes_ += size;
  peakBytes_ = std::max(peakBytes_, liveBytes_);
  return block;
}

void Allocator::retire(void* block, size_t size) {
  if (!checking_) {
    std::free(block);
    return;
  }
  std::memset(block, kFreedByte, size);
  // While a block is held, malloc cannot hand out its address again, so a second release is not
  // found in live_ and counts as bad.
  quarantine_.emplace_back(block, size);
  quarantineBytes_ += size;
  // Oldest go first. A block larger than kQuarantineBytes empties the queue, itself included.
  while (quarantine_.size() > kQuarantine || quarantineBytes_ > kQuarantineBytes) {
    std::free(quarantine_.front().first);
    quarantineBytes_ -= quarantine_.front().second;
    quarantine_.pop_front();
  }
}

void* Allocator::allocate(uint32_t size) {
  if (shouldFail()) return nullptr;
  return take(size, false, 0);
}

void* Allocator::allocateFlagged(uint32_t size, uint32_t flag) {
  flags_.push_back(flag);
  if (shouldFail()) return nullptr;
  return take(size, true, flag);
}

void* Allocator::reallocate(void* block, uint32_t size) {
  if (shouldFail()) return nullptr;
  if (block == nullptr) return take(size, false, 0);
  auto found = live_.find(block);
  if (found == live_.end()) {
    ++badFrees_;
    return nullptr;
  }
  Block old = found->second;
  // The block always moves, and both copies count for a moment: growing a lone 100-byte block to
  // 150 raises the peak to 250. On failure the old block stays live.
  void* moved = take(size, old.flagged, old.flag);
  if (moved == nullptr) return nullptr;
  std::memcpy(moved, block, std::min<size_t>(old.size, size));
  live_.erase(block);
  liveBytes_ -= old.size;
  ++frees_;
  retire(block, old.size);
  return moved;
}

void Allocator::release(void* block) {
  if (block == nullptr) {
    ++nullFrees_;
    return;
  }
  auto found = live_.find(block);
  if (found == live_.end()) {
    ++badFrees_;
    return;
  }
  size_t size = found->second.size;
  live_.erase(found);
  liveBytes_ -= size;
  ++frees_;
  retire(block, size);
}

void Allocator::setChecking(bool on) {
  checking_ = on;
  if (on) return;
  for (auto& held : quarantine_) std::free(held.first);
  quarantine_.clear();
  quarantineBytes_ = 0;
}

void Allocator::failAt(uint64_t n) {
  // Counts from now: after 10 calls, failAt(1) stores 11, the next call; 0 switches it off.
  failAtCall_ = n == 0 ? 0 : calls_ + n;
}

void Allocator::failFrom(uint64_t n) {
  failFromCall_ = n == 0 ? 0 : calls_ + n;
}

void Allocator::clearFailures() {
  failAtCall_ = 0;
  failFromCall_ = 0;
}

// Gives 0 for an unknown address as well as for a live block of size 0.
size_t Allocator::blockSize(const void* block) const {
  auto found = live_.find(const_cast<void*>(block));
  return found == live_.end() ? 0 : found->second.size;
}

}  // namespace htmhost
