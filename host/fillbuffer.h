// The host buffer of the fill calls, with a guard region behind each call's
// room.
//
// The reader may write up to HTM_FILL_RESERVE bytes past the size it is
// given, never more.  A call of size n therefore has n + HTM_FILL_RESERVE
// bytes of room, and every byte behind that room holds a known pattern; a
// fill that touches the pattern wrote past its reserve.
//
// One buffer serves calls of any size up to its capacity.  A call smaller
// than the capacity gets a longer guard region, so a reader that writes for
// the size of an earlier, larger call is caught in the buffer's own bytes
// rather than in someone else's memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "host/decoder.h"

namespace htmhost {

class FillBuffer {
 public:
  // The guard behind the room of a call of the full capacity.
  static constexpr size_t kCanaryBytes = 64;
  // Every byte of the room before a fill, so bytes the reader leaves alone
  // are recognisable in a dump.
  static constexpr uint8_t kUnwrittenByte = 0xA5;

  // Room for calls of up to `capacity` bytes, armed for a call of that size.
  // A negative capacity counts as 0.
  explicit FillBuffer(int32_t capacity);

  int32_t capacity() const { return capacity_; }
  // The nominal size of the call the buffer is armed for, as passed to the
  // reader (it may be negative), and that call's room.
  int32_t size() const { return size_; }
  size_t room() const { return room_; }
  uint8_t* data() { return bytes_.data(); }
  const uint8_t* data() const { return bytes_.data(); }

  // Readies the buffer for a call of `size` bytes (at most the capacity; a
  // negative size counts as 0 for the room): fills the room, and puts the
  // guard pattern on every byte behind it.
  void arm(int32_t size);
  // Readies it again for the size it is armed for.
  void arm() { arm(size_); }
  // The offset (from the start of the buffer) of the first guard byte that
  // changed, or -1 when the guard is intact.
  long changedGuard() const;

 private:
  static uint8_t guardByte(size_t i) { return static_cast<uint8_t>(0x5B + 37 * i); }

  int32_t capacity_;
  int32_t size_;
  size_t room_;
  std::vector<uint8_t> bytes_;
};

struct FillCheck {
  std::vector<Token> tokens;
  // The well-framed bytes of the fill where the reader wrote them (up to a
  // framing error), for reading with forEachToken; valid until the buffer
  // is armed again.
  std::span<const uint8_t> bytes;
  bool framingOk = true;  // the output decodes and ends on a token boundary
  bool reserveOk = true;  // length and writes stayed within size + reserve
  std::string error;      // empty when both hold
};

// Checks the buffer after a fill that reported `length` bytes, and decodes
// them.
FillCheck checkFill(const FillBuffer& buffer, int32_t length);
// The same into `check`, whose tokens must be empty; the tokens are made
// from those on `spare` while it has any (see decodeTokens).  With `decode`
// false the framing is checked all the same, and the tokens are left in
// `bytes` only.
void checkFill(const FillBuffer& buffer, int32_t length, FillCheck& check,
               std::vector<Token>* spare, bool decode = true);

}  // namespace htmhost
