// The buffer size of each fill call of a run.
//
// A host may pass a different size on every call.  A schedule gives one
// fixed size, a list of sizes taken in turn (and again from the first when
// the list runs out), or sizes drawn from [0, max] by a seeded generator, so
// a run that fails can be made again from its seed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace htmhost {

class BufferSizes {
 public:
  // Every call gets `size`.
  static BufferSizes fixed(int32_t size);
  // Call k gets sizes[k % sizes.size()]; an empty list means fixed(0).
  static BufferSizes cycle(std::vector<int32_t> sizes);
  // Sizes in [0, max] (a negative max counts as 0) from a generator seeded
  // with `seed`.  One draw in eight is 0, one in eight is max, one in eight
  // is at most 32, the rest spread evenly over the range, so the edges come
  // up in short runs as well as long ones.  The same seed gives the same
  // sizes on every platform.
  static BufferSizes random(uint64_t seed, int32_t max);

  // The size of the next call.
  int32_t next();
  // The largest size next() can give.
  int32_t largest() const;
  // A few words for messages: "4096", "cycle 4096,1", "random seed 7 up to 4096".
  std::string describe() const;

 private:
  enum class Kind { kCycle, kRandom };
  BufferSizes(Kind kind, std::vector<int32_t> sizes, uint64_t seed, int32_t max);

  Kind kind_;
  std::vector<int32_t> sizes_;
  size_t index_ = 0;
  uint64_t seed_;
  uint64_t state_;
  int32_t max_;
};

}  // namespace htmhost
