// Running table documents with a host whose border ids tell the border
// description apart: a border registration is answered with 100 + the
// side mask, + 16 when the sides are drawn in the background colour, so a
// listing line "BORDER 113" reads as top, left and right of a table with
// borders.  Shading ids stay the host's own count (1, 2, 3 ...), and the
// colours registered are kept in order.
#pragma once

#include <htmreader/htmreader.h>

#include <cstdint>
#include <cstring>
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

}  // namespace tabletest
