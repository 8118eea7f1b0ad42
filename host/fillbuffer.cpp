/*
 * Prepares the buffer for a fill call and judges what the reader left in it. arm() sets the room
 * and guard pattern before the call; checkFill afterwards tests the guard, then the reported
 * length, and reads tokens only when that length lies inside the room. The caller must therefore
 * arm, fill and check in that order.
 */
#include "host/fillbuffer.h"

#include <htmreader/htmreader.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace htmhost {

namespace {

// A negative size still gets the reserve, so its room is HTM_FILL_RESERVE bytes.
size_t roomFor(int32_t size) {
  return static_cast<size_t>(std::max<int32_t>(size, 0)) + HTM_FILL_RESERVE;
}

}  // namespace

FillBuffer::FillBuffer(int32_t capacity)
    : capacity_(std::max<int32_t>(capacity, 0)),
      size_(capacity),
      room_(roomFor(capacity)),
      bytes_(roomFor(capacity) + kCanaryBytes) {
  arm(capacity);
}

void FillBuffer::arm(int32_t size) {
  if (size > capacity_) {
    throw std::invalid_argument("fill size " + std::to_string(size) + " is above the capacity " +
                                std::to_string(capacity_));
  }
  size_ = size;
  room_ = roomFor(size);
  std::memset(bytes_.data(), kUnwrittenByte, room_);
  // The guard runs to the end of the storage: with capacity 100 and size 10 it covers 90 + 64 =
  // 154 bytes.
  for (size_t i = room_; i < bytes_.size(); ++i) bytes_[i] = guardByte(i - room_);
}

long FillBuffer::changedGuard() const {
  for (size_t i = room_; i < bytes_.size(); ++i) {
    if (bytes_[i] != guardByte(i - room_)) return static_cast<long>(i);
  }
  return -1;
}

FillCheck checkFill(const FillBuffer& buffer, int32_t length) {
  FillCheck check;
  checkFill(buffer, length, check, nullptr);
  return check;
}

void checkFill(const FillBuffer& buffer, int32_t length, FillCheck& check,
               std::vector<Token>* spare, bool decode) {
  check.framingOk = true;
  check.reserveOk = true;
  check.error.clear();
  check.bytes = {};
  auto addError = [&check](const std::string& what) {
    if (!check.error.empty()) check.error += "; ";
    check.error += what;
  };
  auto bound = [&buffer]() {
    return std::to_string(std::max<int32_t>(buffer.size(), 0)) + " + " +
           std::to_string(HTM_FILL_RESERVE) + " bytes";
  };
  long guard = buffer.changedGuard();
  if (guard >= 0) {
    check.reserveOk = false;
    addError("wrote past size + reserve (" + bound() + "): guard byte at offset " +
             std::to_string(guard) + " changed");
  }
  if (length < 0) {
    check.framingOk = false;
    // On a bad length neither tokens nor bytes are filled in.
    addError("negative length " + std::to_string(length));
  } else if (static_cast<size_t>(length) > buffer.room()) {
    check.reserveOk = false;
    addError("length " + std::to_string(length) + " exceeds size + reserve (" + bound() + ")");
  } else {
    std::string error;
    const auto n = static_cast<size_t>(length);
    size_t framed = n;
    if (!decode) {
      framed = checkTokens(buffer.data(), n, error);
    } else if (!decodeTokens(buffer.data(), n, check.tokens, error, spare)) {
      framed = 0;
      // Decoding stopped at a bad token, so the lengths of those before it add up to its offset.
      // This is why check.tokens must be empty on entry.
      for (const Token& t : check.tokens) framed += t.length();
    }
    check.bytes = std::span<const uint8_t>(buffer.data(), framed);
    if (framed < n) {
      check.framingOk = false;
      addError(error);
    }
  }
}

}  // namespace htmhost
