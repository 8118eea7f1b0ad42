// Running table documents with a host whose border ids tell the border
// description apart: a border registration is answered with 100 + the
// side mask, + 16 when the sides are drawn in the background colour, so a
// listing line "BORDER 113" reads as top, left and right of a table with
// borders.  Shading ids stay the host's own count (1, 2, 3 ...), and the
// colours registered are kept in order.
#pragma once

#include <gtest/gtest.h>
#include <htmreader/htmreader.h>

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "core/context.h"
#include "support/run.h"
#include "tables/tables.h"

namespace tabletest {

struct BorderLog {
  HostNotify original = nullptr;
  std::vector<BorderRecord> borders;  // every border record registered
  std::vector<uint32_t> shadeColours;
  uint32_t shadings = 0;
  bool zeroBorderIds = false;  // answer every border registration with 0
};

inline BorderLog*& currentLog() {
  static BorderLog* log = nullptr;
  return log;
}

inline uint32_t maskOf(const BorderRecord& r) {
  static const uint32_t kBits[4] = {kSideLeft, kSideTop, kSideRight, kSideBottom};
  uint32_t mask = 0;
  for (int32_t s = 0; s < 4; ++s)
    if (r.side[s].kind != 0) mask |= kBits[s];
  return mask;
}

inline int32_t HTM_CALL loggingNotify(uint32_t handle, uint32_t event, uintptr_t value) {
  BorderLog* log = currentLog();
  if (event == HTM_EVENT_BORDER) {
    BorderRecord r;
    std::memcpy(&r, reinterpret_cast<const void*>(value), sizeof r);
    log->borders.push_back(r);
    if (log->zeroBorderIds) return 0;
    const bool background = r.side[0].kind == 2 || r.side[1].kind == 2;
    return static_cast<int32_t>(100 + maskOf(r) + (background ? 16 : 0));
  }
  if (event == HTM_EVENT_SHADING) {
    uint32_t record[4];
    std::memcpy(record, reinterpret_cast<const void*>(value), sizeof record);
    log->shadeColours.push_back(record[2]);
    return static_cast<int32_t>(++log->shadings);
  }
  return log->original(handle, event, value);
}

// A table document and the listing it must give after the preamble.
struct ListingCase {
  const char* name;
  const char* html;
  const char* expected;  // listing after the preamble
};

// Failure messages name the case.
inline void PrintTo(const ListingCase& c, std::ostream* os) {
  *os << c.name;
}

// The body listing of `html` read with the logging host, at a buffer size.
inline std::string tableBody(std::string_view html, int32_t bufferSize = 4096,
                             BorderLog* log = nullptr) {
  BorderLog local;
  BorderLog* used = log != nullptr ? log : &local;
  currentLog() = used;
  htmtest::Steps steps;
  steps.sizes = {bufferSize};
  steps.beforeFirstFill = [used](HtmContext* cx) {
    used->original = cx->notifyProc;
    cx->notifyProc = loggingNotify;
  };
  std::string listing = htmtest::readDocument(html, steps).body();
  currentLog() = nullptr;
  return listing;
}

// A table's listing with the borders and colours it registered.
struct Logged {
  std::string listing;
  BorderLog log;
};

inline Logged readLogged(std::string_view html) {
  Logged r;
  r.listing = tableBody(html, 4096, &r.log);
  return r;
}

// Two readings of one table alike: the same listing, the same colours
// registered in the same order, and as many borders.
inline void expectAlike(const Logged& got, const Logged& want, const std::string& what = "") {
  EXPECT_EQ(got.listing, want.listing) << what;
  EXPECT_EQ(got.log.shadeColours, want.log.shadeColours) << what;
  EXPECT_EQ(got.log.borders.size(), want.log.borders.size()) << what;
}

// html with every `marker` byte replaced by `with` (blanks that send an
// attribute down one reading or the other, long padding inside a tag).
inline std::string replaced(std::string_view html, char marker, std::string_view with) {
  std::string out;
  for (char c : html) {
    if (c == marker)
      out += with;
    else
      out += c;
  }
  return out;
}

// A table whose '%' marks stand for the blank before an attribute: read
// with one blank (the shape the quick attribute readers take) as with two
// (which sends each attribute through the attribute loop).  The table's
// first cell holds the text "a".
inline void expectQuickReadAsLoop(std::string_view html) {
  const Logged quick = readLogged(replaced(html, '%', " "));
  const Logged loop = readLogged(replaced(html, '%', "  "));
  ASSERT_NE(quick.listing.find("TEXT \"a\""), std::string::npos) << quick.listing;
  expectAlike(quick, loop);
}

// `table` read behind comments of every length from 1 to 3,099 bytes (in
// steps of `step`), so that each of its tags in turn lies whole in the
// window and crosses its end: each reading alike to `want`.
inline void expectAlikeWhereverTheWindowEnds(const std::string& table, const Logged& want,
                                             size_t step = 1) {
  for (size_t shift = 1; shift < 3100; shift += step)
    expectAlike(readLogged("<!--" + std::string(shift, ' ') + "-->" + table), want,
                "shift " + std::to_string(shift));
}

}  // namespace tabletest
