// Decoding the reader's output: a byte stream of tokens, each one code byte,
// a 32-bit little-endian length of the whole token, then its operands.
//
// decodeTokens checks the framing as strictly as the token catalogue allows:
// every length at least 5 and inside the data, the tokens ending exactly at
// the end, a known code, and the length that the code (and, for tokens with
// an op byte or a count, its op or count) calls for.  Operand values beyond
// those are not judged here; the listing shows unusual ones.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace htmhost {

struct Token {
  uint8_t code = 0;
  std::vector<uint8_t> operands;  // the bytes after the 5-byte header

  // Little-endian reads at operand offset i; std::out_of_range past the end.
  uint8_t u8(size_t i) const;
  uint32_t u32(size_t i) const;
  int32_t i32(size_t i) const;
  // The whole token's length, header included.
  size_t length() const { return operands.size() + 5; }
  // The operand bytes [i, i + n) as a string.
  std::string bytes(size_t i, size_t n) const;

  bool operator==(const Token&) const = default;
};

// The name of a token code without its TK_ prefix ("TEXT"), or null for a
// code the reader never writes.
const char* tokenName(uint8_t code);

// A token read where it stands, in a fill's buffer: valid as long as those
// bytes are.
struct TokenView {
  uint8_t code = 0;
  std::span<const uint8_t> operands;

  // As Token's.
  uint8_t u8(size_t i) const;
  uint32_t u32(size_t i) const;
};

// Calls f(TokenView) for each token of bytes that decodeTokens or
// checkTokens has found well framed, in order.
template <typename F>
void forEachToken(std::span<const uint8_t> bytes, F&& f) {
  size_t at = 0;
  while (at + 5 <= bytes.size()) {
    const size_t length = static_cast<size_t>(bytes[at + 1]) | size_t{bytes[at + 2]} << 8 |
                          size_t{bytes[at + 3]} << 16 | size_t{bytes[at + 4]} << 24;
    f(TokenView{bytes[at], bytes.subspan(at + 5, length - 5)});
    at += length;
  }
}

// Checks the framing of data[0, n) as decodeTokens does, keeping nothing.
// Returns the count of bytes that hold whole, well-framed tokens: n, or the
// offset of the bad token with `error` naming it.
size_t checkTokens(const uint8_t* data, size_t n, std::string& error);

// Appends the tokens in data[0, n) to `out`.  On a framing error returns
// false, with `error` naming the byte offset of the bad token; the tokens
// before it are appended all the same.  With `spare`, each token is made
// from one taken off the end of `spare` while there is one, so its operand
// storage is used again rather than allocated.
bool decodeTokens(const uint8_t* data, size_t n, std::vector<Token>& out, std::string& error,
                  std::vector<Token>* spare = nullptr);

// Moves the tokens of `tokens` onto `spare`, operand storage and all, and
// leaves `tokens` empty: what a host that decodes fill after fill keeps
// between fills.  Tokens with more than kSpareOperandBytes of storage, and
// those beyond kSpareTokens on `spare`, are released instead, so what is
// kept stays small whatever the fills held.
constexpr size_t kSpareOperandBytes = 256;
constexpr size_t kSpareTokens = 4096;
void recycleTokens(std::vector<Token>& tokens, std::vector<Token>& spare);

// The encoded form of a token, for building test data and for round trips.
std::vector<uint8_t> encodeToken(const Token& token);

}  // namespace htmhost
