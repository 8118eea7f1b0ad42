/*
 * Produces a sequence of sizes, either by walking a list or by drawing from a seeded generator.
 * The factories normalise their input so that next() and largest() need no checks of their own.
 * Each next() moves the object on by one list position or one draw, so the sequence depends on how
 * many calls came before.
 */
#include "host/buffer_sizes.h"

#include <algorithm>

namespace htmhost {

namespace {

// SplitMix64: small, fast, and the same sequence everywhere.
uint64_t splitMix(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// A value in [0, n] from a draw.
int32_t upTo(uint64_t draw, int32_t n) {
  // The sum is 64-bit, so n = INT32_MAX does not overflow; n must not be negative, since -1 would
  // make the divisor 0.
  return static_cast<int32_t>(draw % (static_cast<uint64_t>(n) + 1));
}

}  // namespace

BufferSizes::BufferSizes(Kind kind, std::vector<int32_t> sizes, uint64_t seed, int32_t max)
    : kind_(kind), sizes_(std::move(sizes)), seed_(seed), state_(seed), max_(max) {}

BufferSizes BufferSizes::fixed(int32_t size) {
  return BufferSizes(Kind::kCycle, {size}, 0, 0);
}

BufferSizes BufferSizes::cycle(std::vector<int32_t> sizes) {
  // next() takes a remainder by the list's size and largest() dereferences its maximum, so the
  // list must never be empty.
  if (sizes.empty()) sizes.push_back(0);
  return BufferSizes(Kind::kCycle, std::move(sizes), 0, 0);
}

BufferSizes BufferSizes::random(uint64_t seed, int32_t max) {
  return BufferSizes(Kind::kRandom, {}, seed, std::max<int32_t>(max, 0));
}

int32_t BufferSizes::next() {
  if (kind_ == Kind::kCycle) {
    int32_t size = sizes_[index_];
    index_ = (index_ + 1) % sizes_.size();
    return size;
  }
  const uint64_t draw = splitMix(state_);
  // The low three bits pick the case and the remaining bits give the value, so the choice does not
  // skew the size.
  switch (draw & 7) {
    case 0:
      return 0;
    case 1:
      return max_;
    case 2:
      return upTo(draw >> 3, std::min<int32_t>(max_, 32));
    default:
      return upTo(draw >> 3, max_);
  }
}

int32_t BufferSizes::largest() const {
  if (kind_ == Kind::kRandom) return max_;
  return *std::max_element(sizes_.begin(), sizes_.end());
}

std::string BufferSizes::describe() const {
  // Prints seed_, since state_ has moved on with every draw.
  if (kind_ == Kind::kRandom)
    return "random seed " + std::to_string(seed_) + " up to " + std::to_string(max_);
  if (sizes_.size() == 1) return std::to_string(sizes_[0]);
  std::string text = "cycle ";
  for (size_t i = 0; i < sizes_.size(); ++i) {
    if (i != 0) text += ",";
    text += std::to_string(sizes_[i]);
  }
  return text;
}

}  // namespace htmhost
