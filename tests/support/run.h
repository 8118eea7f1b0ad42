// Shortcuts for tests that run a document through the reader with the
// reference host and compare token listings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/driver.h"

namespace htmtest {

// The listing of `html` after the six preamble tokens of the first fill
// (FONT, PAGE, BREAK, DOCSTART, CHARSET, TABS).  When the preamble is not
// there, or a host-side check failed, the whole listing comes back, so the
// comparison fails visibly.
std::string body(std::string_view html, uint32_t flags = 0, int32_t bufferSize = 4096);

// Drops the preamble lines from a listing made by htmhost::listRun.
std::string withoutPreamble(const std::string& listing);

// The bytes of every TK_TEXT token of a run, joined.
std::string joinedText(const htmhost::RunResult& run);

// Reads a fixture file below tests/.
std::string fixture(std::string_view relativePath);

}  // namespace htmtest
