#include "host/fillbuffer.h"

#include <htmreader/htmreader.h>

#include <algorithm>
#include <cstring>

namespace htmhost {

FillBuffer::FillBuffer(int32_t size)
    : size_(size),
      room_(static_cast<size_t>(std::max<int32_t>(size, 0)) + HTM_FILL_RESERVE),
      bytes_(room_ + kCanaryBytes) {
  arm();
}

void FillBuffer::arm() {
  std::memset(bytes_.data(), kUnwrittenByte, room_);
  for (size_t i = 0; i < kCanaryBytes; ++i) bytes_[room_ + i] = guardByte(i);
}

long FillBuffer::changedGuard() const {
  for (size_t i = 0; i < kCanaryBytes; ++i) {
    if (bytes_[room_ + i] != guardByte(i)) return static_cast<long>(room_ + i);
  }
  return -1;
}

FillCheck checkFill(const FillBuffer& buffer, int32_t length) {
  FillCheck check;
  auto addError = [&check](const std::string& what) {
    if (!check.error.empty()) check.error += "; ";
    check.error += what;
  };
  long guard = buffer.changedGuard();
  if (guard >= 0) {
    check.reserveOk = false;
    addError("wrote past size + reserve (" + std::to_string(buffer.room()) +
             " bytes): guard byte at offset " + std::to_string(guard) + " changed");
  }
  if (length < 0) {
    check.framingOk = false;
    addError("negative length " + std::to_string(length));
  } else if (static_cast<size_t>(length) > buffer.room()) {
    check.reserveOk = false;
    addError("length " + std::to_string(length) + " exceeds size + reserve (" +
             std::to_string(buffer.room()) + ")");
  } else {
    std::string error;
    if (!decodeTokens(buffer.data(), static_cast<size_t>(length), check.tokens, error)) {
      check.framingOk = false;
      addError(error);
    }
  }
  return check;
}

}  // namespace htmhost
