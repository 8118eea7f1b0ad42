// A plain cell, one that spans nothing and enters an uncovered column,
// writes its cell token and its shading when that changed.  The step asks
// for room before each, saving the host's buffer as a chunk where the
// reserve would not hold what follows; when both asks would find the room
// it frames the tokens at once.  From every distance to the end of the
// reserve around the point where the asks start to save, it must write and
// save exactly what the two asks and the two tokens do one after the other.
#include "tables/advance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/context.h"
#include "support/context.h"
#include "tables/room.h"

namespace {

// A started context inside the laid-out table, its first cell written,
// with the host's buffer attached and outPtr `left` bytes before the end
// of the reserve.
struct InTable {
  explicit InTable(int32_t left) : doc("") {
    cx = doc.cx;
    TableState& t = cx->tables;
    t.tableDepth = 0;
    t.pendingColspan = 0;
    t.tableDefPending = 0;
    t.borderResetPending = 0;
    for (ColumnSpan& s : t.columnSpans) s = ColumnSpan{};
    t.table.columnCount = 4;
    t.table.currentColumn = 1;
    t.table.cellShade = 0x01020304u;
    cx->window.runStart = cx->window.readPtr;  // no pending text
    for (size_t k = 0; k < buffer.size(); ++k) buffer[k] = static_cast<uint8_t>(k * 7);
    cx->out.outStart = buffer.data();
    cx->out.outEnd = buffer.data() + kSize;
    cx->out.outLimit = cx->out.outEnd + HTM_FILL_RESERVE;
    cx->out.outPtr = cx->out.outLimit - left;
  }

  // Each chunk saved, then the output written after the last of them: its
  // length and its last bytes, which hold whatever the cell wrote.
  std::string output() const {
    std::string all;
    const ChunkQueue& q = cx->chunks;
    for (int32_t k = 0; k < q.chunkCount; ++k)
      all += tail(q.chunkData[k], q.chunkLength[k]) + " | ";
    return all + tail(cx->out.outStart, static_cast<int32_t>(cx->out.outPtr - cx->out.outStart));
  }
  static std::string tail(const uint8_t* bytes, int32_t n) {
    std::string text = std::to_string(n) + " bytes, ending";
    for (int32_t k = n > 24 ? n - 24 : 0; k < n; ++k) text += " " + std::to_string(bytes[k]);
    return text;
  }

  static constexpr int32_t kSize = 256;
  htmtest::Started doc;
  HtmContext* cx;
  std::vector<uint8_t> buffer = std::vector<uint8_t>(kSize + HTM_FILL_RESERVE);
};

TEST(PlainCell, WritesAndSavesWhatTheAsksAndTokensDoInTurn) {
  for (int32_t left = 0; left <= 40; ++left) {
    for (const bool shadeChanged : {false, true}) {
      SCOPED_TRACE("left " + std::to_string(left) + (shadeChanged ? " shaded" : ""));
      InTable fast(left);
      InTable steps(left);
      advanceCell(fast.cx, 0, 0, shadeChanged);

      HtmContext* cx = steps.cx;
      makeTableRoom(cx, 5 + 10);
      emitCell(cx);
      ++cx->tables.table.currentColumn;
      makeTableRoom(cx, 12 + 10);
      if (shadeChanged) emitShade(cx, cx->tables.table.cellShade);

      EXPECT_EQ(fast.cx->chunks.chunkCount, steps.cx->chunks.chunkCount);
      EXPECT_EQ(fast.output(), steps.output());
      EXPECT_EQ(fast.cx->out.lastCode, steps.cx->out.lastCode);
      EXPECT_EQ(fast.cx->tables.table.currentColumn, 2);
      EXPECT_EQ(steps.cx->tables.table.currentColumn, 2);
    }
  }
}

// The first cell after a span, which gets the full border again, is
// otherwise plain: with the border's id known it too is framed at once where
// enterCell's asks would find the room.  From every distance to the end of
// the reserve, with the id known and not, it must write and save what
// enterCell does.
TEST(PlainCell, AfterASpanWritesWhatEnterCellDoes) {
  for (const uint32_t knownId : {0u, 77u}) {
    for (int32_t left = 0; left <= 60; ++left) {
      for (const bool shadeChanged : {false, true}) {
        SCOPED_TRACE("left " + std::to_string(left) + (shadeChanged ? " shaded" : "") +
                     (knownId != 0 ? " id known" : ""));
        InTable fast(left);
        InTable steps(left);
        for (InTable* in : {&fast, &steps}) {
          TableState& t = in->cx->tables;
          t.borderResetPending = 1;
          t.table.border = 1;
          t.borderIdCache[0] = 0;
          t.borderIdCache[1] = knownId;
        }
        advanceCell(fast.cx, 0, 0, shadeChanged);
        enterCell(steps.cx, 0, 0, shadeChanged);

        EXPECT_EQ(fast.cx->chunks.chunkCount, steps.cx->chunks.chunkCount);
        EXPECT_EQ(fast.output(), steps.output());
        EXPECT_EQ(fast.cx->out.lastCode, steps.cx->out.lastCode);
        EXPECT_EQ(fast.cx->tables.table.currentColumn, steps.cx->tables.table.currentColumn);
        EXPECT_EQ(fast.cx->tables.borderResetPending, 0u);
        EXPECT_EQ(steps.cx->tables.borderResetPending, 0u);
        EXPECT_EQ(fast.cx->tables.borderIdCache[1], steps.cx->tables.borderIdCache[1]);
      }
    }
  }
}

// A caller that asks for room after the step (the cell's alignment) lets
// the step tell it when the room is known to be there: the step then
// answers true only where the ask would do nothing.  From every distance
// to the end of the reserve, a plain cell and the first after a span, the
// step and the ask it leaves out must write and save what the step and
// the ask do in turn.
TEST(PlainCell, RoomAfterIsKnownOnlyWhereTheAskWouldDoNothing) {
  constexpr int32_t kAfter = 36;
  for (const bool afterSpan : {false, true}) {
    for (int32_t left = 0; left <= 120; ++left) {
      for (const bool shadeChanged : {false, true}) {
        SCOPED_TRACE("left " + std::to_string(left) + (shadeChanged ? " shaded" : "") +
                     (afterSpan ? " after a span" : ""));
        InTable fast(left);
        InTable steps(left);
        for (InTable* in : {&fast, &steps}) {
          TableState& t = in->cx->tables;
          t.borderResetPending = afterSpan ? 1 : 0;
          t.table.border = 1;
          t.borderIdCache[1] = 77;
        }
        const bool known = advanceCell<kAfter>(fast.cx, 0, 0, shadeChanged);
        if (known) {
          EXPECT_GE(fast.cx->out.outLimit - fast.cx->out.outPtr, kAfter);
        } else {
          makeTableRoom(fast.cx, kAfter);
        }
        advanceCell(steps.cx, 0, 0, shadeChanged);
        makeTableRoom(steps.cx, kAfter);

        EXPECT_EQ(fast.cx->chunks.chunkCount, steps.cx->chunks.chunkCount);
        EXPECT_EQ(fast.output(), steps.output());
        EXPECT_EQ(fast.cx->out.lastCode, steps.cx->out.lastCode);
        EXPECT_EQ(fast.cx->tables.table.currentColumn, steps.cx->tables.table.currentColumn);
        // Well away from the reserve's end the room is known.
        if (left >= 5 + 10 + 12 + 10 + kAfter) {
          EXPECT_TRUE(known);
        }
      }
    }
  }
}

}  // namespace
