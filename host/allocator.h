// The host allocator handed to the reader through HostServices.
//
// Every block is checked: the allocator knows each live block, counts the
// calls, and detects a free of a block it never handed out or already took
// back.  Failures can be injected at an exact call, so that a test can make
// the n-th allocation of a document fail and see the reader cope.
//
// To expose readers that rely on memory contents they never wrote, new
// blocks are filled with kFreshByte and released blocks with kFreedByte.
// Released blocks are held back (up to kQuarantine of them, and up to
// kQuarantineBytes in all) before they go to the system, so their addresses
// are not reused at once and a second free of the same block is seen as
// such.  The byte bound keeps a reader that regrows one large block from
// leaving many old copies of it held.
//
// A host that only converts documents (the benchmarks, htmread) turns the
// filling and holding back off: blocks go to and from the system as they
// would in any host, and the counts, the live-block checks and fault
// injection stay.
#pragma once

#include <htmreader/htmreader.h>

#include <cstddef>
#include <cstdint>
#include <deque>
#include <unordered_map>
#include <utility>
#include <vector>

namespace htmhost {

class Allocator {
 public:
  static constexpr uint8_t kFreshByte = 0xCD;
  static constexpr uint8_t kFreedByte = 0xDD;
  static constexpr size_t kQuarantine = 256;
  static constexpr size_t kQuarantineBytes = size_t{1} << 20;

  Allocator() = default;
  // Gives back every block still live and every held-back block.
  ~Allocator();
  Allocator(const Allocator&) = delete;
  Allocator& operator=(const Allocator&) = delete;

  // Points allocContext of `services` at this allocator and fills in the
  // four memory operations.
  void install(HostServices& services);
  // The allocator behind an allocContext address, as the callbacks get it.
  static Allocator* fromContext(void* allocContextAddress);

  // The operations themselves.  Each of allocate, reallocate and
  // allocateFlagged counts as one allocation call for failAt/failFrom.
  void* allocate(uint32_t size);
  void* allocateFlagged(uint32_t size, uint32_t flag);
  // A null block behaves as allocate.  On failure the old block stays live.
  // A successful call always moves the block.
  void* reallocate(void* block, uint32_t size);
  // A null block is ignored (and counted in nullFrees).
  void release(void* block);

  // Fault injection.  failAt(n): the n-th allocation call from now on
  // (1-based) returns null; 0 turns it off.  failFrom(n): that call and every
  // later one return null; 0 turns it off.
  void failAt(uint64_t n);
  // Whether new and released blocks are filled and released ones held back
  // (on by default).  Turning it off gives every held-back block back.
  void setChecking(bool on);
  bool checking() const { return checking_; }
  void failFrom(uint64_t n);
  void clearFailures();

  // Counters.
  uint64_t calls() const { return calls_; }        // allocation calls, all kinds
  uint64_t failures() const { return failures_; }  // calls that returned null by injection
  uint64_t frees() const { return frees_; }        // good frees (realloc moves included)
  uint64_t nullFrees() const { return nullFrees_; }
  uint64_t badFrees() const { return badFrees_; }  // unknown or already released blocks
  size_t liveBlocks() const { return live_.size(); }
  size_t liveBytes() const { return liveBytes_; }
  size_t peakBytes() const { return peakBytes_; }
  // Released blocks held back, and their bytes.
  size_t heldBlocks() const { return quarantine_.size(); }
  size_t heldBytes() const { return quarantineBytes_; }
  // The flag of every allocateFlagged call, in order.
  const std::vector<uint32_t>& flags() const { return flags_; }

  bool isLive(const void* block) const { return live_.count(const_cast<void*>(block)) != 0; }
  // The size of a live block; 0 for anything else.
  size_t blockSize(const void* block) const;

 private:
  struct Block {
    size_t size;
    bool flagged;
    uint32_t flag;
  };

  bool shouldFail();
  void* take(size_t size, bool flagged, uint32_t flag);
  void retire(void* block, size_t size);

  std::unordered_map<void*, Block> live_;
  std::deque<std::pair<void*, size_t>> quarantine_;  // block and size
  size_t quarantineBytes_ = 0;
  std::vector<uint32_t> flags_;
  uint64_t calls_ = 0;
  uint64_t failures_ = 0;
  uint64_t frees_ = 0;
  uint64_t nullFrees_ = 0;
  uint64_t badFrees_ = 0;
  uint64_t failAtCall_ = 0;    // 0: off
  uint64_t failFromCall_ = 0;  // 0: off
  size_t liveBytes_ = 0;
  size_t peakBytes_ = 0;
  bool checking_ = true;
};

}  // namespace htmhost
