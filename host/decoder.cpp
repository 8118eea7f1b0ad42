/*
 * Splits a byte stream into tokens, each a code byte, a 32-bit little-endian length that counts
 * the whole token, and operands. checkTokens and decodeTokens share one loop shape: checkToken
 * validates the token at the current offset and its length gives the next offset. The length is
 * first held against the bytes left, then against what the code and leading operands call for.
 * Decoded tokens own copies of their operands, and recycleTokens lets a later decode reuse those
 * buffers.
 */
#include "host/decoder.h"

#include <htmreader/htmreader.h>

#include <cstdio>
#include <stdexcept>

namespace htmhost {

namespace {

// Puts the value together byte by byte, so neither alignment nor the machine's byte order matters:
// 2C 01 00 00 gives 300. The casts come before the shifts because a byte promoted to int could
// overflow when shifted by 24.
uint32_t readU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

std::string hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%llX", static_cast<unsigned long long>(value));
  return text;
}

// Fixed parts of TK_IMAGE after the reference text: its NUL, width, height,
// 16 more u32 fields and 5 bytes.
constexpr size_t kImageFixed = 83;

// The length a token must have, judged from its code and leading operands
// (which are inside the token: callers pass the token's own bytes).  Returns
// 0 with `why` set when the token cannot be right at any length.
uint64_t expectedLength(const uint8_t* token, uint32_t length, std::string& why) {
  const uint8_t code = token[0];
  const uint8_t* ops = token + 5;
  // Needs length >= 5, which checkToken ensures; a smaller one would wrap to a huge count and
  // defeat needOps.
  const uint32_t opCount = length - 5;
  auto needOps = [&](uint32_t n) {
    if (opCount >= n) return true;
    why = "needs at least " + std::to_string(n + 5) + " bytes";
    return false;
  };
  switch (code) {
    case TK_TEXT:
      if (!needOps(4)) return 0;
      // The text's byte count follows the 5-byte header, so 9 bytes precede the text itself.
      return 9ull + readU32(ops);
    case TK_PARA:
      return 18;
    case TK_TABS:
      if (!needOps(4)) return 0;
      // Each entry takes 5 bytes, so two entries give 19. The 64-bit product matters: a count of
      // 0x33333334 times 5 would wrap to 4 in 32 bits, and a 13-byte token would pass.
      return 9ull + 5ull * readU32(ops);
    case TK_TAB:
    case TK_DOCSTART:
      return 6;
    case TK_ATTR:
    case TK_HEADING:
    case TK_CHARSET:
    case TK_DIRECTION:
      return 9;
    case TK_TABLE: {
      if (!needOps(4)) return 0;
      uint32_t n = readU32(ops);
      // A zero count stands alone with no further fields; a count of 3 gives 30 + 12 = 42.
      return n == 0 ? 9ull : 30ull + 4ull * n;
    }
    case TK_CELL:
    case TK_PAGEBREAK:
    case TK_BREAK:
    case TK_RULE:
      return 5;
    case TK_FONT:
      return 13;
    case TK_PAGE:
      return 38;
    case TK_LINK:
      if (!needOps(1)) return 0;
      switch (ops[0]) {
        case 0:
          return 6;
        case 1:
          return 22;
        case 2:
          return 10;
      }
      why = "unknown op " + std::to_string(ops[0]);
      return 0;
    case TK_COLOR:
      if (!needOps(1)) return 0;
      switch (ops[0]) {
        case 0:
          return 10;
        case 2:
          return 6;
      }
      why = "unknown op " + std::to_string(ops[0]);
      return 0;
    case TK_IMAGE:
      if (length < kImageFixed) {
        why = "needs at least 83 bytes";
        return 0;
      }
      // The 83 fixed bytes include the 5-byte header, so the text has length - 83 bytes and its
      // NUL sits at that operand index. A 90-byte token has 7 bytes of text and the NUL at ops[7].
      if (ops[length - kImageFixed] != 0) {
        why = "reference of " + std::to_string(length - kImageFixed) + " bytes has no NUL after it";
        return 0;
      }
      // The text carries no count of its own, so the stated length is taken as right once the NUL
      // is in place.
      return length;
    case TK_MERGE:
      return 12;
    case TK_SHADE:
    case TK_BORDER:
      return 10;
    case TK_STRUCT:
      if (!needOps(1)) return 0;
      switch (ops[0]) {
        case 0:
          return 6;
        case 1:
        case 2:
          return 7;
        case 3:
          return 11;
      }
      why = "unknown op " + std::to_string(ops[0]);
      return 0;
  }
  why = "unknown token code " + hex(code);
  return 0;
}

}  // namespace

uint8_t Token::u8(size_t i) const {
  return operands.at(i);
}

uint32_t Token::u32(size_t i) const {
  // The second test catches an index so large that i + 4 wraps round to a small number and slips
  // past the first.
  if (i + 4 > operands.size() || i + 4 < i) throw std::out_of_range("Token::u32");
  return readU32(operands.data() + i);
}

int32_t Token::i32(size_t i) const {
  return static_cast<int32_t>(u32(i));
}

std::string Token::bytes(size_t i, size_t n) const {
  if (i + n > operands.size() || i + n < i) throw std::out_of_range("Token::bytes");
  return std::string(reinterpret_cast<const char*>(operands.data() + i), n);
}

// checkToken takes null to mean an unknown code, so a new code needs a case both here and in
// expectedLength before it decodes.
const char* tokenName(uint8_t code) {
  switch (code) {
    case TK_TEXT:
      return "TEXT";
    case TK_PARA:
      return "PARA";
    case TK_TABS:
      return "TABS";
    case TK_TAB:
      return "TAB";
    case TK_ATTR:
      return "ATTR";
    case TK_TABLE:
      return "TABLE";
    case TK_CELL:
      return "CELL";
    case TK_PAGEBREAK:
      return "PAGEBREAK";
    case TK_BREAK:
      return "BREAK";
    case TK_FONT:
      return "FONT";
    case TK_PAGE:
      return "PAGE";
    case TK_LINK:
      return "LINK";
    case TK_DOCSTART:
      return "DOCSTART";
    case TK_COLOR:
      return "COLOR";
    case TK_IMAGE:
      return "IMAGE";
    case TK_MERGE:
      return "MERGE";
    case TK_RULE:
      return "RULE";
    case TK_SHADE:
      return "SHADE";
    case TK_BORDER:
      return "BORDER";
    case TK_HEADING:
      return "HEADING";
    case TK_STRUCT:
      return "STRUCT";
    case TK_CHARSET:
      return "CHARSET";
    case TK_DIRECTION:
      return "DIRECTION";
  }
  return nullptr;
}

uint8_t TokenView::u8(size_t i) const {
  if (i >= operands.size()) throw std::out_of_range("TokenView::u8");
  return operands[i];
}

uint32_t TokenView::u32(size_t i) const {
  if (i + 4 > operands.size() || i + 4 < i) throw std::out_of_range("TokenView::u32");
  return readU32(operands.data() + i);
}

namespace {

// Checks the token at data[at, n), which holds at least one byte; returns
// its length, or 0 with `error` set.
uint32_t checkToken(const uint8_t* data, size_t n, size_t at, std::string& error) {
  // Returns 0, which no valid token can have as its length, so callers can return the result
  // directly.
  auto fail = [&](const std::string& what) {
    error = "byte offset " + std::to_string(at) + ": " + what;
    return 0u;
  };
  const size_t left = n - at;
  if (left < 5) {
    return fail("truncated token header (" + std::to_string(left) + " bytes left)");
  }
  const uint8_t* token = data + at;
  const char* name = tokenName(token[0]);
  if (name == nullptr) return fail("unknown token code " + hex(token[0]));
  const uint32_t length = readU32(token + 1);
  auto label = [&]() { return std::string(name) + " length " + std::to_string(length); };
  if (length < 5) return fail(label() + " is below 5");
  // Must precede expectedLength, which reads operands on the strength of length alone.
  if (length > left) {
    return fail(label() + " runs past the end (" + std::to_string(left) + " bytes left)");
  }
  std::string why;
  const uint64_t expected = expectedLength(token, length, why);
  if (expected == 0) return fail(label() + ": " + why);
  if (expected != length) return fail(label() + ", expected " + std::to_string(expected));
  return length;
}

}  // namespace

// Returns the offset of the first bad token, or n when every token passes; error is written only
// on failure.
size_t checkTokens(const uint8_t* data, size_t n, std::string& error) {
  size_t at = 0;
  while (at < n) {
    const uint32_t length = checkToken(data, n, at, error);
    if (length == 0) break;
    at += length;
  }
  return at;
}

// On failure the tokens before the bad one stay in out. Tokens are appended, so out is not cleared
// first.
bool decodeTokens(const uint8_t* data, size_t n, std::vector<Token>& out, std::string& error,
                  std::vector<Token>* spare) {
  size_t at = 0;
  while (at < n) {
    const uint32_t length = checkToken(data, n, at, error);
    if (length == 0) return false;
    const uint8_t* token = data + at;
    if (spare != nullptr && !spare->empty()) {
      // A spare token brings its operand buffer along, which assign below can refill without
      // allocating when it is large enough. Its old code and operands are both overwritten.
      out.push_back(std::move(spare->back()));
      spare->pop_back();
    } else {
      out.emplace_back();
    }
    Token& decoded = out.back();
    decoded.code = token[0];
    decoded.operands.assign(token + 5, token + length);
    at += length;
  }
  return true;
}

void recycleTokens(std::vector<Token>& tokens, std::vector<Token>& spare) {
  for (Token& t : tokens) {
    if (spare.size() >= kSpareTokens) break;
    // Oversized buffers are not kept, so one huge token does not pin its memory; clear() below
    // destroys whatever was not moved out.
    if (t.operands.capacity() <= kSpareOperandBytes) spare.push_back(std::move(t));
  }
  tokens.clear();
}

std::vector<uint8_t> encodeToken(const Token& token) {
  std::vector<uint8_t> bytes;
  const uint32_t length = static_cast<uint32_t>(token.length());
  bytes.push_back(token.code);
  // Writes the length low byte first, the order readU32 expects.
  for (int shift = 0; shift < 32; shift += 8)
    bytes.push_back(static_cast<uint8_t>(length >> shift));
  bytes.insert(bytes.end(), token.operands.begin(), token.operands.end());
  return bytes;
}

}  // namespace htmhost
