// The pre-scan's own state, shared by its loop (prescan.cpp), which reads
// ahead wherever the window ends, and its fast scan on window bytes
// (prescan_window.cpp).
#pragma once

#include <array>
#include <cstdint>

#include "core/context.h"
#include "tables/tables.h"

inline constexpr int32_t kSpanStackSize = 21;
inline constexpr int64_t kValueCap = 100000000;  // as the tag reader caps its values
inline constexpr int32_t kCellsCap = 1 << 24;    // far above the widest definition

struct SpanEntry {
  uint8_t rowsLeft;  // rows still covered below
  uint8_t colspan;   // columns covered
};

struct PrescanState {
  HtmContext* cx;
  uint8_t side[kWindowSize + kWindowGuard];
  int32_t tally = 0;                  // minus the bytes read ahead by this scan
  int32_t endPos = -1;                // stream position of inputEnd; -1 unknown
  bool streamDone = false;            // a read ahead found no more input
  bool moved = false;                 // the stream has been read or moved
  int32_t widths[kSpanColumns] = {};  // pixels
  int32_t cellsInRow = 0;
  int32_t maxCols = 0;
  bool inComment = false;
  int32_t result = 1;
  SpanEntry stack[kSpanStackSize] = {};
  int32_t top = -1;
  // Where the memo would start: after the last '<', lead byte or comment
  // end outside a comment; inside a comment, after its start or the last
  // lead byte in it.
  int32_t quietFrom = -1;
  int32_t commentFrom = -1;
  // A later quietFrom, kept as a window pointer until the window moves or
  // the memo is written: most are replaced at the next tag.
  const uint8_t* quietAt = nullptr;
};

inline int32_t positionOf(const PrescanState& s, const uint8_t* p) {
  return positionInStream(s.cx->window, s.endPos, p);
}

inline int32_t clampWidth(int64_t v) {
  return v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
}

// Gives a cell's width to the columns it covers.
void noteCellWidth(PrescanState& s, int32_t colspan, int32_t width);

// The bytes of a cell tag that the cell readers act on: the first letters of
// width, colspan and rowspan in either case, '<' and '>'.
constexpr std::array<uint8_t, 256> cellStops() {
  std::array<uint8_t, 256> stops{};
  for (uint8_t b : {'w', 'W', 'c', 'C', 'r', 'R', '<', '>'}) stops[b] = 1;
  return stops;
}
inline constexpr std::array<uint8_t, 256> kCellStops = cellStops();

// What a cell tag says that the column count and widths depend on.
struct CellAttrs {
  int32_t colspan = 1;
  int32_t rowsExtra = 0;
  int32_t width = 0;  // pixels; 0 none
};

inline int32_t percentWidth(const PrescanState& s, int32_t v) {
  return clampWidth(static_cast<int64_t>(s.cx->tables.table.availableWidth) * v / 100);
}

// Counts a cell read to its end or to a '<'.
[[gnu::always_inline]] inline void countCell(PrescanState& s, const CellAttrs& a) {
  const int32_t colspan = a.colspan;
  s.cellsInRow = s.cellsInRow > kCellsCap - colspan ? kCellsCap : s.cellsInRow + colspan;
  if (a.width != 0 && s.cellsInRow < kCellsCap) {
    // A cell of one column gives its width to that column alone.
    if (colspan == 1) {
      const int32_t last = s.cellsInRow - 1;
      if (last < kSpanColumns) s.widths[last] = a.width;
    } else {
      noteCellWidth(s, colspan, a.width);
    }
  }
  // Kept to one byte as the real pass keeps it, so that both agree on
  // which cells span rows.
  const uint8_t rows = a.rowsExtra > 0 ? static_cast<uint8_t>(a.rowsExtra) : 0;
  if (rows > 0) {
    if (s.top < kSpanStackSize - 1) ++s.top;
    s.stack[s.top] = SpanEntry{rows, static_cast<uint8_t>(colspan)};
  }
}

// A row tag: the cells of the rows above that still cover columns of this
// one come first.
inline void countRow(PrescanState& s) {
  if (s.cellsInRow > s.maxCols) s.maxCols = s.cellsInRow;
  s.cellsInRow = 0;
  for (int32_t i = s.top; i >= 0; --i) {
    s.cellsInRow += s.stack[i].colspan;
    if (s.stack[i].rowsLeft == 1) {
      s.stack[i] = s.stack[s.top];
      --s.top;
    } else {
      --s.stack[i].rowsLeft;
    }
  }
}

// How a tag leaves the pre-scan: going on, at the table's end, or given up
// (a '<' inside a cell tag).
enum PrescanOutcome { kGoOn, kEnded, kGivenUp };

// Runs the fast scan from readPtr, outside a comment, as far as it can:
// readPtr is left where the loop goes on.
PrescanOutcome scanWindowBytes(PrescanState& s);
