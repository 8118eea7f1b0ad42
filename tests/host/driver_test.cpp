// The driver's checks, against a stand-in reader that can be made to
// misbehave: they are what every test of the real reader leans on.

#include "host/driver.h"

#include <gtest/gtest.h>
#include <htmreader/htmreader.h>

#include <cstring>
#include <string>

#include "fake_reader.h"
#include "host/listing.h"
#include "host/streams.h"
#include "token_bytes.h"

namespace {

using hosttest::concat;
using hosttest::frame;
using hosttest::Ops;
using htmhost::Host;
using htmhost::MemoryStream;
using htmhost::runDocument;
using htmhost::RunOptions;
using htmhost::RunResult;

// Each test gets its own host and a ten-byte stream, and the shared script is reset around it. A
// test that wants misbehaviour has to edit the script before it calls run(), because the fake
// reads it during the calls.
class DriverTest : public testing::Test {
 protected:
  void SetUp() override { fake::reset(); }
  void TearDown() override { fake::reset(); }

  RunResult run(const RunOptions& options = {}) {
    return runDocument(host, stream.stream(), options);
  }

  Host host;
  MemoryStream stream{"0123456789"};
};

// Builds a whole TEXT token: a code byte, a four-byte total length, a four-byte character count,
// then the characters. The total is the text plus 9, so "split" has length 14.
std::vector<uint8_t> text(const std::string& s) {
  return frame(TK_TEXT, Ops().u32(static_cast<uint32_t>(s.size())).text(s));
}

// The fake stores the arguments it is called with, so comparing them with the host's own pointers
// shows they arrive unchanged. The flag of 1 is the value the fake writes through the pointer it
// was given.
TEST_F(DriverTest, HandsTheReaderTheHostAndTheStream) {
  RunResult r = run({.flags = 0x12, .bufferSize = 4});
  fake::Script& seen = fake::script();
  EXPECT_EQ(seen.handle, host.handle());
  EXPECT_EQ(seen.notify, host.notifyCallback());
  EXPECT_EQ(seen.services, host.services());
  EXPECT_EQ(seen.flags, 0x12u);
  EXPECT_EQ(seen.stream, stream.stream());
  EXPECT_EQ(seen.totalSize, 10) << "the stream's size when none is given";
  EXPECT_EQ(seen.freeCalls, 1);
  EXPECT_EQ(r.allocFlag, 1);
  EXPECT_TRUE(r.ok()) << r.error;
}

TEST_F(DriverTest, GivesTheTotalSizeAskedFor) {
  run({.totalSize = 12345});
  EXPECT_EQ(fake::script().totalSize, 12345);
}

// The fourth call is needed because the fake cannot tell that the stream has ended until a read
// gives nothing. After the third call all ten bytes are out, yet it reports 99.
TEST_F(DriverTest, FillsUntilOneHundredPercentCarryingThePercent) {
  // The stand-in echoes the stream, at most bufferSize bytes a fill.
  RunResult r = run({.bufferSize = 4});
  EXPECT_EQ(htmhost::listing(r.tokens), "TEXT \"0123\"\nTEXT \"4567\"\nTEXT \"89\"\n");
  EXPECT_EQ(r.percents, (std::vector<int32_t>{40, 80, 99, 100}));
  // Each length is the text plus 9 bytes of token header and count: 4 + 9, 4 + 9, 2 + 9, then
  // nothing for the fill that finds the end.
  EXPECT_EQ(r.lengths, (std::vector<int32_t>{13, 13, 11, 0}));
  EXPECT_EQ(r.calls, 4u);
  // Each call sees the percent the previous one left, and the same size.
  EXPECT_EQ(fake::script().percentsSeen, (std::vector<int32_t>{0, 40, 80, 99}));
  EXPECT_EQ(fake::script().sizesSeen, (std::vector<int32_t>{4, 4, 4, 4}));
  EXPECT_TRUE(r.framingOk);
  EXPECT_TRUE(r.reserveOk);
}

// Offsets count from 0, so a room of 16 + HTM_FILL_RESERVE bytes ends at that sum less one. This
// test and the next pin the two sides of the bound.
TEST_F(DriverTest, AcceptsWritesUpToTheLastByteOfTheReserve) {
  fake::script().fills = {
      {.bytes = text("a"), .percent = 100, .strayWriteAt = 16 + HTM_FILL_RESERVE - 1}};
  RunResult r = run({.bufferSize = 16});
  EXPECT_TRUE(r.reserveOk) << r.error;
  EXPECT_TRUE(r.ok()) << r.error;
}

// The token itself is intact and well inside the buffer, so framing still passes. Only the guard
// check may fail, which keeps the two findings separate.
TEST_F(DriverTest, CatchesAWriteOneBytePastTheReserve) {
  fake::script().fills = {
      {.bytes = text("a"), .percent = 100, .strayWriteAt = 16 + HTM_FILL_RESERVE}};
  RunResult r = run({.bufferSize = 16});
  EXPECT_FALSE(r.reserveOk);
  EXPECT_TRUE(r.framingOk);
  EXPECT_NE(r.error.find("fill 1: wrote past size + reserve"), std::string::npos) << r.error;
}

// No byte is written out of bounds here. The fake only claims a length one more than the room, so
// the check has to work from the reported number.
TEST_F(DriverTest, CatchesALengthBeyondTheReserve) {
  fake::script().fills = {
      {.bytes = text("a"), .percent = 100, .reportLength = 16 + HTM_FILL_RESERVE + 1}};
  RunResult r = run({.bufferSize = 16});
  EXPECT_FALSE(r.reserveOk);
  EXPECT_NE(r.error.find("exceeds size + reserve"), std::string::npos) << r.error;
}

// A token has to be complete within its fill; the driver does not join the tail of one fill to the
// head of the next.
TEST_F(DriverTest, DecodesEachFillOnItsOwn) {
  // One token cut across two fills: each half is a framing error.
  std::vector<uint8_t> whole = text("split");
  // Seven bytes hold the code, the length and half of the count. BREAK takes the 5 bytes before
  // it, so the error is at offset 5, where a token of length 14 has only 7 bytes left.
  std::vector<uint8_t> first(whole.begin(), whole.begin() + 7);
  std::vector<uint8_t> second(whole.begin() + 7, whole.end());
  fake::script().fills = {{.bytes = concat({frame(TK_BREAK), first}), .percent = 50},
                          {.bytes = second, .percent = 100}};
  RunResult r = run();
  EXPECT_FALSE(r.framingOk);
  EXPECT_EQ(htmhost::listing(r.tokens), "BREAK\n") << "the good token before the cut is kept";
  EXPECT_NE(r.error.find("fill 1: byte offset 5: TEXT length 14 runs past the end"),
            std::string::npos)
      << r.error;
  EXPECT_NE(r.error.find("fill 2: byte offset 0"), std::string::npos) << r.error;
}

// After its one scripted fill the fake answers 50 percent with no bytes for as long as it is
// asked, so maxCalls is what ends the loop.
TEST_F(DriverTest, StopsAfterMaxCallsWithoutOneHundredPercent) {
  fake::script().fills = {{.bytes = frame(TK_BREAK), .percent = 10}};
  fake::script().percentAfterFills = 50;
  RunResult r = run({.maxCalls = 5});
  EXPECT_EQ(r.calls, 5u);
  EXPECT_NE(r.error.find("no 100 percent after 5 fills"), std::string::npos) << r.error;
  EXPECT_EQ(fake::script().freeCalls, 1) << "the context is freed all the same";
}

// The script has a single fill, and the fake's default answer after it is 100 percent, so the run
// has an end whether or not the driver goes on after the bad value.
TEST_F(DriverTest, ReportsAPercentOutsideTheRange) {
  fake::script().fills = {{.bytes = {}, .percent = 101}};
  RunResult r = run();
  EXPECT_NE(r.error.find("percent 101 is outside 0 to 100"), std::string::npos) << r.error;
}

// The results stay in call order. A nonzero one neither ends the run nor makes ok() false; the
// second fill is still made.
TEST_F(DriverTest, KeepsTheResultOfEachFill) {
  fake::script().fills = {{.bytes = {}, .percent = 50, .result = 6}, {.bytes = {}, .percent = 100}};
  RunResult r = run();
  EXPECT_EQ(r.results, (std::vector<int32_t>{6, 0}));
  EXPECT_TRUE(r.ok()) << "a result of 6 is the reader's answer, not a host check";
}

// The fake sets the result flag before it returns null, so a flag of 1 does not mean that there is
// a context. The driver must go by the pointer and make no fill.
TEST_F(DriverTest, ReportsANullContext) {
  fake::script().nullContext = true;
  RunResult r = run();
  EXPECT_FALSE(r.allocated);
  EXPECT_EQ(r.allocFlag, 1);
  EXPECT_EQ(r.calls, 0u);
  EXPECT_NE(r.error.find("allocateContext returned null"), std::string::npos) << r.error;
}

// The fake leaves the flag's storage alone, so the -1 comes from the host's side and can be told
// apart from the 1 the fake normally stores.
TEST_F(DriverTest, ShowsAResultFlagTheReaderNeverSet) {
  fake::script().leaveResultFlag = true;
  EXPECT_EQ(run().allocFlag, -1);
}

// Only fillBuffer is missing. The run still reports nothing allocated, although the
// allocateContext slot is filled.
TEST_F(DriverTest, ReportsAnIncompleteTable) {
  fake::script().nullFillSlot = true;
  RunResult r = run();
  EXPECT_FALSE(r.allocated);
  EXPECT_NE(r.error.find("slot 3 (fillBuffer) is null"), std::string::npos) << r.error;
}

// The fake takes two blocks, the context and a 16-byte one. With leakBlock set it gives back only
// the context, which leaves exactly one.
TEST_F(DriverTest, ReportsBlocksLeftAfterFree) {
  fake::script().leakBlock = true;
  RunResult r = run();
  EXPECT_FALSE(r.memoryOk);
  EXPECT_EQ(r.leakedBlocks, 1u);
  EXPECT_NE(r.error.find("1 blocks not freed"), std::string::npos) << r.error;
}

// Both blocks are released properly first, so the extra free of the context is the single bad one.
// It is counted by the host's allocator.
TEST_F(DriverTest, ReportsAFreeOfABlockNotLive) {
  fake::script().freeTwice = true;
  RunResult r = run();
  EXPECT_FALSE(r.memoryOk);
  EXPECT_EQ(r.badFrees, 1u);
}

// The first request is the one for the context, and the fake returns null before it asks for a
// second block, so none is left live. Had the second request failed, the fake would still have
// returned a context.
TEST_F(DriverTest, AFailedAllocationInTheReaderIsNotALeak) {
  host.allocator().failAt(1);
  RunResult r = run();
  EXPECT_FALSE(r.allocated);
  EXPECT_TRUE(r.memoryOk) << r.error;
}

// A token's code and length alone take 5 bytes, so a length of 4 cannot be right. RULE fills bytes
// 0 to 4, which puts the error at offset 5, and the token before it is still listed.
TEST_F(DriverTest, ListDocumentAppendsAnErrorLineWhenACheckFails) {
  fake::script().fills = {{.bytes = concat({frame(TK_RULE), {0x0D, 4, 0, 0, 0}}), .percent = 100}};
  EXPECT_EQ(htmhost::listDocument("<hr>"),
            "RULE\nERROR: fill 1: byte offset 5: BREAK length 4 is below 5\n");
}

// The fake does not parse markup. It echoes the four bytes as text, which is why the tag appears
// in the listing.
TEST_F(DriverTest, ListDocumentOfAGoodRunIsTheListingAlone) {
  EXPECT_EQ(htmhost::listDocument("<p>x"), "TEXT \"<p>x\"\n");
}

// The face is registered before the run, and the scripted FONT token carries only the id 0 and the
// size 12. The name in the listing can therefore come only from the host's record of the
// notification.
TEST_F(DriverTest, ListRunNamesFacesTheHostRegistered) {
  FontDescription d{};
  std::strcpy(d.faceName, "Arial");
  host.notifier().notify(HTM_EVENT_FONT, reinterpret_cast<uintptr_t>(&d));
  fake::script().fills = {{.bytes = frame(TK_FONT, Ops().u32(0).u32(12)), .percent = 100}};
  EXPECT_EQ(htmhost::listRun(run()), "FONT id=0 size=12 face=\"Arial\"\n");
}

TEST_F(DriverTest, SessionCallsTheQuestionsThroughTheTable) {
  htmhost::Session session(host, 0);
  ASSERT_TRUE(session.ok()) << session.error();
  session.init(stream.stream(), 10);
  htmhost::Session::Fill fill = session.fill(64);
  EXPECT_EQ(fill.tokens.size(), 1u);
  EXPECT_EQ(session.docCharset(), 7u);
  // Starts at 99, a value the fake does not write, so that reading 0 afterwards proves the pointer
  // was passed through.
  uint32_t reserved = 99;
  session.docCharset(&reserved);
  EXPECT_EQ(reserved, 0u);
  EXPECT_EQ(session.hotspotHit(3), 0);
  EXPECT_EQ(fake::script().hotspotsHit, (std::vector<int32_t>{3}));
  htmhost::Session::UrlAnswer url = session.url(0, 64);
  EXPECT_EQ(url.text, "http://example.test/");
  EXPECT_TRUE(url.terminated);
  EXPECT_FALSE(url.overran);
  EXPECT_EQ(session.free(), 0);
  // The second call gives 0 again without reaching the reader, as the count below shows.
  EXPECT_EQ(session.free(), 0);
  EXPECT_EQ(fake::script().freeCalls, 1) << "freed once only";
}

// One record for every fill: each fill's tokens and findings are its own,
// none left from the fill before, whether that one failed or not.
TEST_F(DriverTest, AFillRecordUsedAgainHoldsOnlyItsOwnFill) {
  // The order matters: a clean fill with three tokens, then one that breaks both framing and the
  // guard, then a clean one. Leftover tokens would show in the second listing, leftover errors or
  // false flags after the third.
  fake::script().fills = {
      {.bytes = concat({text("first"), frame(TK_BREAK), text("xy")}), .percent = 30},
      {.bytes = concat({frame(TK_BREAK), {TK_TEXT, 3}}),
       .percent = 60,
       .strayWriteAt = 16 + HTM_FILL_RESERVE},
      {.bytes = text("z"), .percent = 100}};
  htmhost::Session session(host, 0);
  ASSERT_TRUE(session.ok()) << session.error();
  session.init(stream.stream(), 10);
  // Declared once and passed to each call, unlike the form of fill() that returns a new record.
  htmhost::Session::Fill fill;
  session.fill(16, fill);
  EXPECT_EQ(htmhost::listing(fill.tokens), "TEXT \"first\"\nBREAK\nTEXT \"xy\"\n");
  EXPECT_TRUE(fill.error.empty()) << fill.error;
  session.fill(16, fill);
  EXPECT_FALSE(fill.framingOk);
  EXPECT_FALSE(fill.reserveOk);
  EXPECT_EQ(htmhost::listing(fill.tokens), "BREAK\n");
  session.fill(16, fill);
  EXPECT_TRUE(fill.framingOk);
  EXPECT_TRUE(fill.reserveOk);
  EXPECT_TRUE(fill.error.empty()) << fill.error;
  EXPECT_EQ(htmhost::listing(fill.tokens), "TEXT \"z\"\n");
  EXPECT_EQ(fill.percent, 100);
  EXPECT_EQ(fill.size, 16);
}

// Without kept tokens a run checks every fill as ever, and a sink reads
// the same tokens in place: up to a framing error, none after it.
TEST_F(DriverTest, TokensReadInPlaceAreTheTokensKept) {
  std::vector<uint8_t> cut = text("cut");
  // The full token is 12 bytes (9 + 3). Cut to 7, its length runs past the end of the fill, while
  // the CELL in front of it still decodes.
  cut.resize(7);
  fake::script().fills = {{.bytes = concat({text("one"), frame(TK_BREAK)}), .percent = 40},
                          {.bytes = concat({frame(TK_CELL), cut}), .percent = 70},
                          {.bytes = text("two"), .percent = 100}};
  RunResult kept = run();
  // The reset sets the fake's call counter back to 0 and also clears the fills, so the same three
  // are scripted again. The stream can be reused because scripted fills do not read it.
  fake::reset();
  fake::script().fills = {{.bytes = concat({text("one"), frame(TK_BREAK)}), .percent = 40},
                          {.bytes = concat({frame(TK_CELL), cut}), .percent = 70},
                          {.bytes = text("two"), .percent = 100}};
  std::vector<htmhost::Token> inPlace;
  size_t keptByFills = 0;
  auto sink = [&](const htmhost::Session::Fill& fill, const htmhost::FaceNames&) {
    keptByFills += fill.tokens.size();
    // Copies the operands out of each view, so the comparison after the run does not depend on the
    // fill's bytes still being there.
    htmhost::forEachToken(fill.bytes, [&](const htmhost::TokenView& t) {
      inPlace.push_back(htmhost::Token{t.code, {t.operands.begin(), t.operands.end()}});
    });
    return true;
  };
  RunOptions options;
  options.keepTokens = false;
  const htmhost::RunStatus status =
      htmhost::streamDocument(host, stream.stream(), options, htmhost::FillSink(sink));
  // With keepTokens off the fills arrive with no decoded tokens, so what was gathered came from
  // the raw bytes alone.
  EXPECT_EQ(keptByFills, 0u);
  EXPECT_EQ(inPlace, kept.tokens);
  EXPECT_EQ(htmhost::listing(inPlace), "TEXT \"one\"\nBREAK\nCELL\nTEXT \"two\"\n");
  EXPECT_FALSE(status.framingOk);
  EXPECT_EQ(status.error, kept.error);
}

// With a capacity of 8 the fake writes seven characters and a terminator at offset 7, then one
// extra byte at offset 8. The overrun is flagged and the text is still the proper cut. No document
// is needed, since the fake answers from its script.
TEST_F(DriverTest, SessionSeesAUrlWrittenPastItsCapacity) {
  fake::script().urlExtra = 1;
  htmhost::Session session(host, 0);
  htmhost::Session::UrlAnswer url = session.url(0, 8);
  EXPECT_TRUE(url.overran);
  EXPECT_EQ(url.text, "http://");
}

}  // namespace
