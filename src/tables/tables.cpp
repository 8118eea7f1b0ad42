// The table model: starting a table, its definition token, the border and
// shading records registered with the host, and the end of the input.
#include "tables/tables.h"

#include <cstring>

#include "core/context.h"
#include "core/host.h"
#include "core/tokens.h"
#include "format/colours.h"
#include "format/styles.h"
#include "input/flush.h"
#include "tables/room.h"

namespace {

// The text width of the default page in pixels: (12240 - 1440 - 1440) * 96 / 1440.
constexpr int32_t kDefaultTableWidth = 624;

}  // namespace

void resetTables(HtmContext* cx) {
  TableState& t = cx->tables;
  t.tableDepth = -1;
  t.pendingColspan = 0;
  t.borderIdCache[0] = t.borderIdCache[1] = 0;
  t.tableWidth = kDefaultTableWidth;
  t.tableDefPending = 0;
  t.borderResetPending = 0;
  t.captionPos = 0;
  t.captionAlign = 0;
  t.captionPresent = 0;
  t.captionResumePos = 0;
  t.prescanMemo = PrescanMemo{};
  cx->writer.rowAlign = 0xFF;
}

void pushTable(HtmContext* cx) {
  TableState& t = cx->tables;
  ++t.tableDepth;
  TableRecord& r = t.table;
  r.columnCount = 0;
  r.currentColumn = 1;
  r.border = t.tableBorderAttr;
  r.rowShade = 0;
  r.cellShade = 0;
}

void saveTableOutput(HtmContext* cx) {
  // Inside a tag the pending run starts at the tag's '<': nothing of it is
  // text, so it must not go out with the saved buffer.
  InputWindow& w = cx->window;
  uint8_t* const run = w.runStart;
  w.runStart = w.readPtr;
  saveChunk(cx);
  w.runStart = run;
}

void emitTableDef(HtmContext* cx) {
  TableState& t = cx->tables;
  TableRecord& r = t.table;
  std::memset(t.columnSpans, 0, sizeof t.columnSpans);
  cx->writer.lineHasText = 0;
  const int32_t n = r.columnCount;
  const uint32_t length = 30 + 4 * static_cast<uint32_t>(n);
  makeTableRoom(cx, static_cast<int32_t>(length) + 10);
  if (uint8_t* p = beginToken(cx, TK_TABLE, length)) {
    put32(p, static_cast<uint32_t>(n));
    for (int32_t k = 0; k < n; ++k) put32(p, static_cast<uint32_t>(r.columnWidths[k]));
    put32(p, 30);
    put32(p, 60);
    put32(p, 30);
    put32(p, 60);
    put32(p, static_cast<uint32_t>(cx->para.leftIndent));
    put8(p, r.border);
    endToken(cx, p);
  }
  registerBorder(cx, kAllSides);
}

void registerBorder(HtmContext* cx, uint8_t mask) {
  TableState& t = cx->tables;
  const uint32_t b = t.table.border != 0 ? 1 : 0;
  uint32_t id = 0;
  if (mask == kAllSides && t.borderIdCache[b] != 0) {
    id = t.borderIdCache[b];
  } else {
    // The record's sides are left, top, right, bottom.
    const BorderSide line = b != 0 ? BorderSide{0, 1} : BorderSide{cx->body.backgroundColour, 2};
    const BorderSide none{0, 0};
    const BorderRecord record = {
        {(mask & kSideLeft) != 0 ? line : none, (mask & kSideTop) != 0 ? line : none,
         (mask & kSideRight) != 0 ? line : none, (mask & kSideBottom) != 0 ? line : none}};
    id = static_cast<uint32_t>(
        notifyHost(cx, HTM_EVENT_BORDER, reinterpret_cast<uintptr_t>(&record)));
    // An id of 0 is not kept: the next full border asks the host again.
    if (mask == kAllSides) t.borderIdCache[b] = id;
  }
  emitBorderId(cx, id);
}

namespace {

// A colour name that ends before a byte that is not a letter is stepped
// over at once: no name holds an attribute name the attribute loop would
// act on, and none of those could start in it and run on past its end.
void passColourName(InputWindow& w, const uint8_t* nameEnd) {
  if (nameEnd == nullptr || nameEnd >= w.inputEnd || nameEnd <= w.readPtr) return;
  const uint8_t lower = static_cast<uint8_t>(*nameEnd | 0x20);
  if (lower >= 'a' && lower <= 'z') return;
  w.readPtr = const_cast<uint8_t*>(nameEnd);
}

}  // namespace

void registerShading(HtmContext* cx) {
  uint32_t colour = 0;
  const uint8_t* nameEnd = nullptr;
  if (!parseColourAt(cx, &colour, &nameEnd)) return;
  passColourName(cx->window, nameEnd);
  ShadingRecord record = {0, 100, colour, 0};
  cx->style.lastShadeId = static_cast<uint32_t>(
      notifyHost(cx, HTM_EVENT_SHADING, reinterpret_cast<uintptr_t>(&record)));
}

void closeOpenTables(HtmContext* cx) {
  while (cx->tables.tableDepth != -1) {
    if (cx->out.outPtr != nullptr && cx->out.outPtr < cx->out.outEnd) emitWord(cx, TK_TABLE, 0);
    --cx->tables.tableDepth;
  }
}
