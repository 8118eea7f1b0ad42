// The one way the reader's tests run a document: through the entry points,
// with the reference host and every host-side check on, call by call, with
// hooks where a test needs to step in.  Each case then keeps to its input
// and its expectation:
//
//   EXPECT_EQ(htmtest::body("<b>x</b>"), "ATTR +bold\nTEXT \"x\"\nATTR -bold\n");
//
//   htmtest::Steps steps;
//   steps.sizes = {4096, 0};                      // sizes of successive fills, cycled
//   steps.failAt = 7;                             // the 7th allocation fails
//   steps.beforeFill = [](htmhost::Session& s, int call) { ... };
//   const htmtest::Read read = htmtest::readDocument(html, steps);
#pragma once

#include <htmreader/htmreader.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/driver.h"
#include "host/host.h"
#include "host/streams.h"

namespace htmtest {

struct Steps {
  uint32_t flags = 0;                // option bits at allocation
  std::vector<int32_t> sizes{4096};  // buffer size of each fill, from the first again when used up
  uint32_t charset = 0;              // the host's default and scan character sets, when not 0
  uint64_t failAt = 0;               // this allocation call (1-based) fails; 0: none
  uint64_t failFrom = 0;             // this allocation call and all later ones fail; 0: none
  int64_t maxCalls = 1000000;        // fills before the run counts as stuck
  std::function<void(htmhost::Host&)> prepareHost;            // before allocation
  std::function<void(htmhost::MemoryStream&)> prepareStream;  // faults to inject, before the start
  std::function<void(HtmContext*)> beforeFirstFill;           // after htmInitDoc
  std::function<void(htmhost::Session&, int)> beforeFill;     // before every fill, with its number;
                                                              // also once after the last
};

struct Read {
  htmhost::RunResult run;        // tokens, per-call figures and the host-side checks
  bool started = false;          // the context was allocated
  bool ended = false;            // a fill reported 100 percent
  bool memoryError = false;      // the allocation gave null, or a start or fill returned 6
  size_t leakedBlocks = 0;       // blocks still live after the context was freed
  uint64_t allocationCalls = 0;  // calls of the host's allocator, failed ones included
  uint64_t streamBytes = 0;      // bytes the stream delivered, look-aheads and rereads included

  // Every token, one per line, with the host's face names and an "ERROR:"
  // line when a check failed; body() leaves out the six preamble tokens.
  std::string listing() const;
  std::string body() const;
  // The bytes of every TK_TEXT token, joined.
  std::string text() const;
  const std::string& error() const { return run.error; }
};

Read readDocument(std::string_view html, const Steps& steps = {});

// The listing of `html` after the six preamble tokens of the first fill
// (FONT, PAGE, BREAK, DOCSTART, CHARSET, TABS).  When the preamble is not
// there, or a host-side check failed, the whole listing comes back, so the
// comparison fails visibly.
std::string body(std::string_view html, uint32_t flags = 0, int32_t bufferSize = 4096);

// Drops the preamble lines from a listing made by htmhost::listRun.
std::string withoutPreamble(const std::string& listing);

// The bytes of every TK_TEXT token of a run, joined.
std::string joinedText(const htmhost::RunResult& run);

// Where two texts first differ, for a failure message that stays short.
std::string firstDifference(const std::string& got, const std::string& want);

// Reads a fixture file below tests/.
std::string fixture(std::string_view relativePath);

}  // namespace htmtest
