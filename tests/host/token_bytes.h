// Building token bytes by hand for the decoder and listing tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "host/decoder.h"

namespace hosttest {

// Operand bytes, little-endian.
class Ops {
 public:
  Ops& u8(uint8_t v) {
    bytes.push_back(v);
    return *this;
  }
  Ops& u32(uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  Ops& text(std::string_view s) {
    bytes.insert(bytes.end(), s.begin(), s.end());
    return *this;
  }
  std::vector<uint8_t> bytes;
};

inline htmhost::Token token(uint8_t code, const Ops& ops = {}) {
  return htmhost::Token{code, ops.bytes};
}

// The framed bytes of a token with a correct length field.
inline std::vector<uint8_t> frame(uint8_t code, const Ops& ops = {}) {
  return htmhost::encodeToken(token(code, ops));
}

// A token header with any length field, followed by the operands.
inline std::vector<uint8_t> frameWithLength(uint8_t code, uint32_t length, const Ops& ops = {}) {
  std::vector<uint8_t> bytes{code};
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(length >> (8 * i)));
  bytes.insert(bytes.end(), ops.bytes.begin(), ops.bytes.end());
  return bytes;
}

inline std::vector<uint8_t> concat(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A TK_IMAGE with the usual constant fields.
inline Ops imageOps(std::string_view ref, uint32_t width, uint32_t height) {
  Ops ops;
  ops.text(ref).u8(0).u32(width).u32(height);
  for (uint32_t c : {0u, 0u, 100u, 100u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 0u, 180u, 0u, 180u, 0u}) {
    ops.u32(c);
  }
  ops.u8(0xFF).u8(0).u8(0).u8(0).u8(0);
  return ops;
}

}  // namespace hosttest
