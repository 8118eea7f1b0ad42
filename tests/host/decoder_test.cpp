// Framing checks of the token decoder.

#include "host/decoder.h"

#include <gtest/gtest.h>
#include <htmreader/htmreader.h>

#include <ostream>
#include <string>
#include <vector>

#include "token_bytes.h"

namespace {

using hosttest::concat;
using hosttest::frame;
using hosttest::frameWithLength;
using hosttest::imageOps;
using hosttest::Ops;
using htmhost::decodeTokens;
using htmhost::Token;

// One input buffer that must decode without a fault. The buffer may hold several tokens back to
// back, or none at all.
struct FramingCase {
  const char* name;
  std::vector<uint8_t> bytes;
  size_t tokens;  // expected count when well formed
};

// The case's name where the test name shows its parameter.
void PrintTo(const FramingCase& c, std::ostream* os) {
  *os << c.name;
}

// A fixture of its own for each parameter type: a TEST_P suite takes its cases from one type, so
// these cannot share a suite with the malformed ones.
class WellFormed : public testing::TestWithParam<FramingCase> {};

// Takes each buffer through three routes that must agree: decoding into owned tokens, encoding
// those again, and walking the bytes in place. A token kind whose operands were dropped or
// reordered in one of them shows up as a difference here.
TEST_P(WellFormed, DecodesEveryToken) {
  const FramingCase& c = GetParam();
  std::vector<Token> out;
  std::string error;
  // Stops the case on failure, since everything below compares against out.
  ASSERT_TRUE(decodeTokens(c.bytes.data(), c.bytes.size(), out, error)) << error;
  EXPECT_EQ(out.size(), c.tokens);
  EXPECT_TRUE(error.empty());
  // Decoding and encoding again gives the same bytes.
  std::vector<uint8_t> again;
  for (const Token& t : out) {
    // encodeToken gives one framed token, header included, so the pieces joined in order must
    // equal the whole input, not just its operands.
    auto bytes = htmhost::encodeToken(t);
    again.insert(again.end(), bytes.begin(), bytes.end());
  }
  EXPECT_EQ(again, c.bytes);
  // Checked and read in place, the bytes give the same tokens.
  EXPECT_EQ(htmhost::checkTokens(c.bytes.data(), c.bytes.size(), error), c.bytes.size());
  // The walk comes after checkTokens has accepted the full size. Each view's operands are copied
  // into an owned Token, so that the list can be compared with out directly.
  std::vector<Token> inPlace;
  htmhost::forEachToken(c.bytes, [&](const htmhost::TokenView& t) {
    inPlace.push_back(Token{t.code, {t.operands.begin(), t.operands.end()}});
  });
  EXPECT_EQ(inPlace, out);
}

// A well-formed TABS token: a count, then n entries of one byte and one 32-bit value. With the
// 5-byte header that makes 9 + 5n bytes, so 15 entries take 84 and none take 9.
std::vector<uint8_t> tabs(uint32_t n) {
  Ops ops;
  ops.u32(n);
  for (uint32_t k = 0; k < n; ++k) ops.u8(0).u32(720 * k);
  return frame(TK_TABS, ops);
}

// A TABLE token with n widths, then five 32-bit values and a closing byte: 30 + 4n bytes, so 42
// for three widths. Use it only with n of at least 1. A count of 0 marks the table end, which is 9
// bytes long and has none of the trailing fields; TableEnd below builds that form by hand.
std::vector<uint8_t> table(uint32_t n) {
  Ops ops;
  ops.u32(n);
  for (uint32_t k = 0; k < n; ++k) ops.u32(1440);
  ops.u32(30).u32(60).u32(30).u32(60).u32(0).u8(1);
  return frame(TK_TABLE, ops);
}

// For LINK, COLOR and STRUCT the first operand byte selects the layout, so each accepted op has
// its own entry: LINK is 6, 22 or 10 bytes long for ops 0, 1 and 2, and STRUCT is 6, 7, 7 or 11
// for ops 0 to 3. An IMAGE is 83 bytes plus its reference, so "a.gif" gives 88 and the empty
// reference exactly the minimum. A new token kind or op needs an entry here to get the round trip
// checked.
INSTANTIATE_TEST_SUITE_P(
    Catalogue, WellFormed,
    testing::Values(
        FramingCase{"Empty", {}, 0},
        FramingCase{"TextOfOne", frame(TK_TEXT, Ops().u32(1).text("x")), 1},
        FramingCase{"EmptyText", frame(TK_TEXT, Ops().u32(0)), 1},
        FramingCase{"Para", frame(TK_PARA, Ops().u32(0).u32(0).u32(0).u8(2)), 1},
        FramingCase{"FifteenTabs", tabs(15), 1}, FramingCase{"NoTabs", tabs(0), 1},
        FramingCase{"Tab", frame(TK_TAB, Ops().u8(0)), 1},
        FramingCase{"Attr", frame(TK_ATTR, Ops().u32(0x8001)), 1},
        FramingCase{"TableOfThree", table(3), 1},
        FramingCase{"TableEnd", frame(TK_TABLE, Ops().u32(0)), 1},
        FramingCase{"NoOperandTokens",
                    concat({frame(TK_CELL), frame(TK_PAGEBREAK), frame(TK_BREAK), frame(TK_RULE)}),
                    4},
        FramingCase{"Font", frame(TK_FONT, Ops().u32(0).u32(12)), 1},
        FramingCase{"Page",
                    frame(TK_PAGE, Ops()
                                       .u8(2)
                                       .u32(12240)
                                       .u32(15840)
                                       .u32(1440)
                                       .u32(1308)
                                       .u32(1440)
                                       .u32(1440)
                                       .u32(~0u)
                                       .u32(~0u)),
                    1},
        FramingCase{"LinkOps",
                    concat({frame(TK_LINK, Ops().u8(0)),
                            frame(TK_LINK, Ops().u8(1).u32(0).u32(0x990000).u32(1).u32(0)),
                            frame(TK_LINK, Ops().u8(2).u32(3))}),
                    3},
        FramingCase{"DocStart", frame(TK_DOCSTART, Ops().u8(0)), 1},
        FramingCase{"ColorOps",
                    concat({frame(TK_COLOR, Ops().u8(0).u32(0xFF)), frame(TK_COLOR, Ops().u8(2))}),
                    2},
        FramingCase{"Image", frame(TK_IMAGE, imageOps("a.gif", 750, 300)), 1},
        FramingCase{"ImageWithEmptyReference", frame(TK_IMAGE, imageOps("", 0, 0)), 1},
        FramingCase{"Merge", frame(TK_MERGE, Ops().u32(2).u8(0).u8(0).u8(0)), 1},
        FramingCase{
            "ShadeBorder",
            concat({frame(TK_SHADE, Ops().u8(1).u32(3)), frame(TK_BORDER, Ops().u8(1).u32(~0u))}),
            2},
        FramingCase{"HeadingCharsetDirection",
                    concat({frame(TK_HEADING, Ops().u32(1)), frame(TK_CHARSET, Ops().u32(7)),
                            frame(TK_DIRECTION, Ops().u32(0x8002))}),
                    3},
        FramingCase{"StructOps",
                    concat({frame(TK_STRUCT, Ops().u8(0)), frame(TK_STRUCT, Ops().u8(1).u8(0)),
                            frame(TK_STRUCT, Ops().u8(2).u8(5)),
                            frame(TK_STRUCT, Ops().u8(3).u32(5).u8(1))}),
                    4}),
    [](const testing::TestParamInfo<FramingCase>& p) { return std::string(p.param.name); });

// One input with a single fault, possibly after good tokens. The message is compared as a whole,
// so a change to the decoder's wording, its offset or its numbers must be made here too.
struct MalformedCase {
  const char* name;
  std::vector<uint8_t> bytes;
  std::string error;  // the whole message
  // Tokens that decode before the fault; they must still be in the output although the call
  // returns false.
  size_t tokensBefore;
};

// Must stay in the same namespace as MalformedCase: googletest finds it by argument-dependent
// lookup and would otherwise print the case in its own generic form.
void PrintTo(const MalformedCase& c, std::ostream* os) {
  *os << c.name;
}

class Malformed : public testing::TestWithParam<MalformedCase> {};

// Runs both entry points over the same bytes, so that a check added to one but not to the other
// fails here.
TEST_P(Malformed, IsRejectedAtItsOffset) {
  const MalformedCase& c = GetParam();
  std::vector<Token> out;
  std::string error;
  EXPECT_FALSE(decodeTokens(c.bytes.data(), c.bytes.size(), out, error));
  EXPECT_EQ(error, c.error);
  // The tokens before the fault are kept.
  EXPECT_EQ(out.size(), c.tokensBefore);
  // Checking alone finds the same fault, after the same tokens.
  std::string checked;
  // On a fault checkTokens returns how many bytes were framed correctly, which is also the offset
  // of the bad token. After one BREAK that is 5.
  const size_t framed = htmhost::checkTokens(c.bytes.data(), c.bytes.size(), checked);
  EXPECT_EQ(checked, c.error);
  size_t before = 0;
  // length() includes the 5-byte header, so the sum is a distance in the input and not a count of
  // operand bytes.
  for (const Token& t : out) before += t.length();
  EXPECT_EQ(framed, before);
}

// Put in front of some faults so that the bad token starts at 5. A message that always said 0, or
// counted from the token's own start, would pass the other cases but not these.
const std::vector<uint8_t> kBreak = frame(TK_BREAK);

// frameWithLength writes the stated length even where the operands disagree with it. In
// LengthPastTheEnd the FONT claims 13 bytes but only 9 follow the BREAK. Expected lengths come
// from the count in the operands: TABS with 2 entries needs 9 + 2 * 5 = 19. TextCountOverflowing
// needs that sum in more than 32 bits: 9 + 4294967295 is 4294967304, while a 32-bit sum would wrap
// to 8. A reference's size is the IMAGE length less 83, hence 3 bytes for length 86.
INSTANTIATE_TEST_SUITE_P(
    Framing, Malformed,
    testing::Values(
        MalformedCase{"TruncatedHeader",
                      {TK_BREAK, 5, 0},
                      "byte offset 0: truncated token header (3 bytes left)",
                      0},
        MalformedCase{"TrailingBytes", concat({kBreak, {0x00}}),
                      "byte offset 5: truncated token header (1 bytes left)", 1},
        MalformedCase{"LengthBelowFive", frameWithLength(TK_BREAK, 4, Ops().u8(0)),
                      "byte offset 0: BREAK length 4 is below 5", 0},
        MalformedCase{"LengthZeroWouldLoopForever", concat({kBreak, frameWithLength(TK_CELL, 0)}),
                      "byte offset 5: CELL length 0 is below 5", 1},
        MalformedCase{"LengthPastTheEnd",
                      concat({kBreak, frameWithLength(TK_FONT, 13, Ops().u32(0))}),
                      "byte offset 5: FONT length 13 runs past the end (9 bytes left)", 1},
        MalformedCase{"UnknownCode", concat({kBreak, frameWithLength(0x05, 5)}),
                      "byte offset 5: unknown token code 0x5", 1},
        MalformedCase{"WrongFixedLength", frameWithLength(TK_FONT, 14, Ops().u32(0).u32(12).u8(0)),
                      "byte offset 0: FONT length 14, expected 13", 0},
        MalformedCase{"BreakWithOperand", frameWithLength(TK_BREAK, 6, Ops().u8(0)),
                      "byte offset 0: BREAK length 6, expected 5", 0},
        MalformedCase{"TextCountTooLarge", frameWithLength(TK_TEXT, 10, Ops().u32(2).text("x")),
                      "byte offset 0: TEXT length 10, expected 11", 0},
        MalformedCase{"TextCountTooSmall", frameWithLength(TK_TEXT, 11, Ops().u32(1).text("xy")),
                      "byte offset 0: TEXT length 11, expected 10", 0},
        MalformedCase{"TextWithoutCount", frameWithLength(TK_TEXT, 7, Ops().u8(0).u8(0)),
                      "byte offset 0: TEXT length 7: needs at least 9 bytes", 0},
        MalformedCase{"TextCountOverflowing", frameWithLength(TK_TEXT, 9, Ops().u32(0xFFFFFFFF)),
                      "byte offset 0: TEXT length 9, expected 4294967304", 0},
        MalformedCase{"TabsCountDisagrees", frameWithLength(TK_TABS, 14, Ops().u32(2).u8(0).u32(0)),
                      "byte offset 0: TABS length 14, expected 19", 0},
        MalformedCase{"TableEndWithWidths",
                      frameWithLength(TK_TABLE, 30, Ops().u32(0).text(std::string(21, '\0'))),
                      "byte offset 0: TABLE length 30, expected 9", 0},
        MalformedCase{
            "TableMissingBorderByte",
            frameWithLength(TK_TABLE, 33,
                            Ops().u32(1).u32(1440).u32(30).u32(60).u32(30).u32(60).u32(0)),
            "byte offset 0: TABLE length 33, expected 34", 0},
        MalformedCase{"LinkStartTooShort", frameWithLength(TK_LINK, 10, Ops().u8(1).u32(0)),
                      "byte offset 0: LINK length 10, expected 22", 0},
        MalformedCase{"LinkUnknownOp", frameWithLength(TK_LINK, 6, Ops().u8(3)),
                      "byte offset 0: LINK length 6: unknown op 3", 0},
        MalformedCase{"LinkWithoutOp", frameWithLength(TK_LINK, 5),
                      "byte offset 0: LINK length 5: needs at least 6 bytes", 0},
        MalformedCase{"ColorEndWithValue", frameWithLength(TK_COLOR, 10, Ops().u8(2).u32(0)),
                      "byte offset 0: COLOR length 10, expected 6", 0},
        MalformedCase{"ColorOpOne", frameWithLength(TK_COLOR, 10, Ops().u8(1).u32(0)),
                      "byte offset 0: COLOR length 10: unknown op 1", 0},
        MalformedCase{"StructNumberTooShort", frameWithLength(TK_STRUCT, 7, Ops().u8(3).u8(0)),
                      "byte offset 0: STRUCT length 7, expected 11", 0},
        MalformedCase{"StructUnknownOp", frameWithLength(TK_STRUCT, 6, Ops().u8(4)),
                      "byte offset 0: STRUCT length 6: unknown op 4", 0},
        MalformedCase{"ImageTooShort",
                      frameWithLength(TK_IMAGE, 82, Ops().text(std::string(77, '\0'))),
                      "byte offset 0: IMAGE length 82: needs at least 83 bytes", 0},
        MalformedCase{"ImageReferenceWithoutNul",
                      // One byte too many for "ab": the length puts the NUL
                      // where the width's first byte is.
                      frame(TK_IMAGE, imageOps("ab", 750, 300).u8(0)),
                      "byte offset 0: IMAGE length 86: reference of 3 bytes has no NUL after it",
                      0},
        MalformedCase{"PageOneShort",
                      frameWithLength(TK_PAGE, 37, Ops().text(std::string(32, '\0'))),
                      "byte offset 0: PAGE length 37, expected 38", 0},
        MalformedCase{"ShadeWithoutId", frameWithLength(TK_SHADE, 6, Ops().u8(1)),
                      "byte offset 0: SHADE length 6, expected 10", 0}),
    [](const testing::TestParamInfo<MalformedCase>& p) { return std::string(p.param.name); });

// Tokens made from recycled ones are those a fresh decode gives: no
// operand byte, count or code of the earlier fill is left in them, and their
// storage is the recycled storage rather than new.
TEST(SpareTokens, DecodeLikeFreshTokensAndReuseTheirStorage) {
  // The operand sizes of both lists matter. Paired from the last token of this list backwards, the
  // second list puts 5 bytes into storage for 6, none into the BREAK's, 17 into storage for 19 and
  // 9 into storage for 15. Nothing has to grow, so every old address can survive; keep such a fit
  // when changing the tokens.
  const std::vector<uint8_t> first =
      concat({frame(TK_TEXT, Ops().u32(11).text("eleven char")), tabs(3), frame(TK_BREAK),
              frame(TK_TEXT, Ops().u32(2).text("ab"))});
  const std::vector<uint8_t> second =
      concat({frame(TK_TEXT, Ops().u32(1).text("z")), frame(TK_CELL),
              frame(TK_LINK, Ops().u8(1).u32(0).u32(0x990000).u32(1).u32(0)),
              frame(TK_TEXT, Ops().u32(5).text("fifth")), frame(TK_RULE), tabs(1)});
  std::vector<Token> tokens;
  std::vector<Token> spare;
  std::string error;
  ASSERT_TRUE(decodeTokens(first.data(), first.size(), tokens, error, &spare)) << error;
  std::vector<const uint8_t*> storage;
  // The BREAK never had operands and owns no storage. Its pointer is left out, as it could equal
  // that of another empty token and spoil the count below.
  for (const Token& t : tokens)
    if (t.operands.capacity() > 0) storage.push_back(t.operands.data());
  htmhost::recycleTokens(tokens, spare);
  EXPECT_TRUE(tokens.empty());
  EXPECT_EQ(spare.size(), 4u);

  // Six tokens are needed and four are spare, so the spare list must end up empty and the other
  // two tokens are made new.
  ASSERT_TRUE(decodeTokens(second.data(), second.size(), tokens, error, &spare)) << error;
  std::vector<Token> fresh;
  ASSERT_TRUE(decodeTokens(second.data(), second.size(), fresh, error)) << error;
  EXPECT_EQ(tokens, fresh);
  EXPECT_TRUE(spare.empty());
  // Live tokens cannot share storage, so each old address matches at most one of them. Equality
  // with storage.size() therefore means that all of them were taken over. The old pointers are
  // only compared, never read through.
  size_t reused = 0;
  for (const Token& t : tokens)
    for (const uint8_t* old : storage) reused += t.operands.data() == old ? 1 : 0;
  EXPECT_EQ(reused, storage.size());
}

// What is kept between fills stays small: large operand storage is
// released, and no more than kSpareTokens are held.
TEST(SpareTokens, KeepOnlySmallStorageAndABoundedCount) {
  // Ten tokens above the bound, so some must be dropped, while the emptied input list shows that
  // none stay behind.
  std::vector<Token> tokens(htmhost::kSpareTokens + 10, Token{TK_BREAK, {}});
  // One byte over the limit is the smallest size that has to be released.
  tokens.front().operands.resize(htmhost::kSpareOperandBytes + 1);
  tokens.back().operands.resize(8);
  std::vector<Token> spare;
  htmhost::recycleTokens(tokens, spare);
  EXPECT_TRUE(tokens.empty());
  EXPECT_EQ(spare.size(), htmhost::kSpareTokens);
  // Capacity is checked rather than size, because clearing a vector keeps its allocation and would
  // hide the memory still held.
  for (const Token& t : spare) EXPECT_LE(t.operands.capacity(), htmhost::kSpareOperandBytes);
}

TEST(TokenOperands, ReadLittleEndianAndRefuseToReadPastTheEnd) {
  // The operands are the bytes 04 03 02 01 FE FF FF FF. Offsets count from the first of them, not
  // from the header, so the last valid u32 is at 4.
  Token t = hosttest::token(TK_FONT, Ops().u32(0x01020304).u32(0xFFFFFFFE));
  const htmhost::TokenView view{t.code, t.operands};
  EXPECT_EQ(view.u8(0), 0x04);
  EXPECT_EQ(view.u32(4), 0xFFFFFFFEu);
  // Starts inside the operands but needs bytes 5 to 8, and 8 is one past the end. Checking only
  // the start offset would let this through.
  EXPECT_THROW(view.u32(5), std::out_of_range);
  EXPECT_THROW(view.u8(8), std::out_of_range);
  EXPECT_EQ(t.u8(0), 0x04);
  EXPECT_EQ(t.u32(0), 0x01020304u);
  // The same four bytes that read as 0xFFFFFFFE unsigned.
  EXPECT_EQ(t.i32(4), -2);
  EXPECT_EQ(t.length(), 13u);
  EXPECT_THROW(t.u32(5), std::out_of_range);
  EXPECT_THROW(t.u8(8), std::out_of_range);
  // 6 + 3 is 9, one more than the 8 operand bytes.
  EXPECT_THROW(t.bytes(6, 3), std::out_of_range);
}

TEST(TokenNames, CoverEveryCodeOfTheCatalogueAndNothingElse) {
  // Each code is listed once. The test relies on that: a duplicate would raise std::size(known)
  // above the number of distinct names.
  const uint8_t known[] = {TK_TEXT,     TK_PARA,      TK_TABS,   TK_TAB,     TK_ATTR,     TK_TABLE,
                           TK_CELL,     TK_PAGEBREAK, TK_BREAK,  TK_FONT,    TK_PAGE,     TK_LINK,
                           TK_DOCSTART, TK_COLOR,     TK_IMAGE,  TK_MERGE,   TK_RULE,     TK_SHADE,
                           TK_BORDER,   TK_HEADING,   TK_STRUCT, TK_CHARSET, TK_DIRECTION};
  size_t named = 0;
  // The counter is an int because a uint8_t wraps from 255 to 0 and would never end the loop.
  for (int code = 0; code < 256; ++code) {
    if (htmhost::tokenName(static_cast<uint8_t>(code)) != nullptr) ++named;
  }
  // Together with the loop below this proves the two sets equal: every listed code has a name, and
  // no further code has one.
  EXPECT_EQ(named, std::size(known));
  for (uint8_t code : known) EXPECT_NE(htmhost::tokenName(code), nullptr) << int{code};
  EXPECT_STREQ(htmhost::tokenName(TK_DIRECTION), "DIRECTION");
  EXPECT_EQ(htmhost::tokenName(0x1C), nullptr);
}

}  // namespace
