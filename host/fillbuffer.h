// The host buffer of one fill call, with a guard region behind it.
//
// The reader may write up to HTM_FILL_RESERVE bytes past the size it is
// given, never more.  The buffer therefore has size + HTM_FILL_RESERVE bytes
// of room, followed by kCanaryBytes of a known pattern; a fill that touches
// the pattern wrote past its reserve.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "host/decoder.h"

namespace htmhost {

class FillBuffer {
 public:
  static constexpr size_t kCanaryBytes = 64;
  // Every byte of the room before a fill, so bytes the reader leaves alone
  // are recognisable in a dump.
  static constexpr uint8_t kUnwrittenByte = 0xA5;

  // `size` is the nominal size passed to the reader; a negative size counts
  // as 0 for the room.
  explicit FillBuffer(int32_t size);

  int32_t size() const { return size_; }
  size_t room() const { return room_; }
  uint8_t* data() { return bytes_.data(); }
  const uint8_t* data() const { return bytes_.data(); }

  // Fills the room and the guard region for the next call.
  void arm();
  // The offset (from the start of the buffer) of the first guard byte that
  // changed, or -1 when the guard is intact.
  long changedGuard() const;

 private:
  static uint8_t guardByte(size_t i) { return static_cast<uint8_t>(0x5B + 37 * i); }

  int32_t size_;
  size_t room_;
  std::vector<uint8_t> bytes_;
};

struct FillCheck {
  std::vector<Token> tokens;
  bool framingOk = true;  // the output decodes and ends on a token boundary
  bool reserveOk = true;  // length and writes stayed within size + reserve
  std::string error;      // empty when both hold
};

// Checks the buffer after a fill that reported `length` bytes, and decodes
// them.
FillCheck checkFill(const FillBuffer& buffer, int32_t length);

}  // namespace htmhost
