/*
 * Drives a document through one reader session and gathers what the run produced, then turns that
 * record into text for tests to compare. readDocument sets up host, faults and stream, allocates a
 * session, starts it and fills until the session is done or the call limit is hit. Tokens and
 * per-call figures collect in a RunResult, from which listing, body and text are derived without
 * running the reader again.
 */
#include "support/run.h"

#include <fstream>
#include <sstream>
#include <vector>

#include "host/listing.h"
#include "host/streams.h"

namespace htmtest {

Read readDocument(std::string_view html, const Steps& steps) {
  Read out;
  htmhost::Host host;
  if (steps.charset != 0) {
    host.setDefaultCharset(steps.charset);
    host.setScanCharset(steps.charset);
  }
  if (steps.prepareHost) steps.prepareHost(host);
  // Armed after prepareHost but before the session exists, so the context's own allocation can be
  // the one that fails.
  if (steps.failAt != 0) host.allocator().failAt(steps.failAt);
  if (steps.failFrom != 0) host.allocator().failFrom(steps.failFrom);
  htmhost::MemoryStream stream(html);
  if (steps.prepareStream) steps.prepareStream(stream);
  htmhost::RunResult& run = out.run;
  {
    // The session lives in an inner block so that it is destroyed before the live blocks are
    // counted below; counted earlier, its own memory would show as leaked.
    htmhost::Session session(host, steps.flags);
    run.allocFlag = session.allocFlag();
    if (!session.ok()) {
      out.memoryError = true;
      run.error = session.error();
      return out;
    }
    out.started = run.allocated = true;
    // A failed start is recorded but does not return: the hook still runs, and session.done()
    // decides whether any fill follows.
    run.initResult = session.init(stream.stream(), static_cast<int32_t>(html.size()));
    if (run.initResult == HTM_ERR_MEMORY) out.memoryError = true;
    if (steps.beforeFirstFill) steps.beforeFirstFill(session.context());
    int call = 0;
    for (; !session.done() && call < steps.maxCalls; ++call) {
      if (steps.beforeFill) steps.beforeFill(session, call);
      // The list must not be empty, as its size is the divisor. With sizes {4096, 0}, calls 0, 1
      // and 2 ask for 4096, 0 and 4096.
      const int32_t size = steps.sizes[static_cast<size_t>(call) % steps.sizes.size()];
      const htmhost::Session::Fill fill = session.fill(size);
      if (!fill.error.empty()) {
        if (!run.error.empty()) run.error += "; ";
        run.error +=
            "fill " + std::to_string(call) + " of size " + std::to_string(size) + ": " + fill.error;
      }
      if (fill.result == HTM_ERR_MEMORY) out.memoryError = true;
      // Once a fill fails a check the flag stays false for the whole run.
      run.framingOk = run.framingOk && fill.framingOk;
      run.reserveOk = run.reserveOk && fill.reserveOk;
      run.tokens.insert(run.tokens.end(), fill.tokens.begin(), fill.tokens.end());
      run.sizes.push_back(size);
      run.percents.push_back(fill.percent);
      run.results.push_back(fill.result);
      run.lengths.push_back(fill.length);
    }
    // Here call equals the number of fills made, also when the loop stopped at maxCalls.
    if (steps.beforeFill) steps.beforeFill(session, call);
    run.calls = static_cast<size_t>(call);
    out.ended = session.done();
    if (!out.ended) {
      if (!run.error.empty()) run.error += "; ";
      run.error += "no end after " + std::to_string(call) + " fills";
    }
    run.faces = host.notifier().faces();
  }
  out.leakedBlocks = host.allocator().liveBlocks();
  out.allocationCalls = host.allocator().calls();
  out.streamBytes = stream.bytesDelivered();
  run.leakedBlocks = out.leakedBlocks;
  run.badFrees = host.allocator().badFrees();
  run.memoryOk = out.leakedBlocks == 0 && run.badFrees == 0;
  if (!run.memoryOk) {
    if (!run.error.empty()) run.error += "; ";
    run.error += std::to_string(out.leakedBlocks) + " blocks not returned, " +
                 std::to_string(run.badFrees) + " bad frees";
  }
  return out;
}

std::string Read::listing() const {
  return htmhost::listRun(run);
}

std::string Read::body() const {
  return withoutPreamble(listing());
}

std::string Read::text() const {
  return joinedText(run);
}

std::string withoutPreamble(const std::string& listing) {
  static const char* const kPreamble[] = {"FONT ",    "PAGE ",    "BREAK",
                                          "DOCSTART", "CHARSET ", "TABS "};
  std::istringstream in(listing);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  if (lines.size() < 6) return listing;
  // All six prefixes must match in this order; a single mismatch returns the listing untouched.
  for (size_t i = 0; i < 6; ++i)
    if (lines[i].rfind(kPreamble[i], 0) != 0) return listing;
  std::string rest;
  for (size_t i = 6; i < lines.size(); ++i) rest += lines[i] + "\n";
  return rest;
}

std::string body(std::string_view html, uint32_t flags, int32_t bufferSize) {
  Steps steps;
  steps.flags = flags;
  steps.sizes = {bufferSize};
  return readDocument(html, steps).body();
}

std::string joinedText(const htmhost::RunResult& run) {
  std::string text;
  // The first four operand bytes are skipped, so each TK_TEXT token must hold at least four.
  for (const htmhost::Token& t : run.tokens)
    if (t.code == TK_TEXT) text.append(t.operands.begin() + 4, t.operands.end());
  return text;
}

std::string firstDifference(const std::string& got, const std::string& want) {
  // Stops at the shorter text's end, where substr still gives an empty string: "ab" against "abc"
  // reports byte 2 of 3, got "", want "c".
  size_t i = 0;
  while (i < got.size() && i < want.size() && got[i] == want[i]) ++i;
  if (i == got.size() && i == want.size()) return "same";
  return "at byte " + std::to_string(i) + " of " + std::to_string(want.size()) + ": got \"" +
         got.substr(i, 40) + "\", want \"" + want.substr(i, 40) + "\"";
}

std::string fixture(std::string_view relativePath) {
  // Binary mode keeps line ends as stored. A file that cannot be opened yields an empty string,
  // not an error.
  std::ifstream in(std::string(HTM_TEST_FIXTURES) + "/" + std::string(relativePath),
                   std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

}  // namespace htmtest
