// Allocation, start and release of a context, and the entry-point table.
#include <gtest/gtest.h>

#include <cstring>

#include "core/context.h"
#include "host/driver.h"
#include "host/host.h"
#include "platform/cursor.h"
#include "resources/cursor.h"
#include "support/context.h"
#include "support/names.h"

namespace {

// The table is filled with 0xAB first, so a null slot proves that the call wrote null there and
// did not just skip it. The call must also hand back the pointer it was given.
TEST(Lifecycle, InterfaceTableFillsTheUsedSlotsOnly) {
  ReaderInterface table;
  std::memset(&table, 0xAB, sizeof table);
  ASSERT_EQ(htmGetReaderInterface(&table), &table);
  EXPECT_EQ(table.allocateContext, &htmAllocateContext);
  EXPECT_EQ(table.freeContext, &htmFreeContext);
  EXPECT_EQ(table.initDoc, &htmInitDoc);
  EXPECT_EQ(table.fillBuffer, &htmFillBuffer);
  EXPECT_EQ(table.slot4, nullptr);
  EXPECT_EQ(table.getSummaryInfo, &htmGetSummaryInfo);
  EXPECT_EQ(table.slot6, nullptr);
  EXPECT_EQ(table.slot7, nullptr);
  EXPECT_EQ(table.getURL, &htmGetURL);
  EXPECT_EQ(table.getDocCharset, &getDocCharset);
}

// One flags value and whether a context allocated with it should be set up for interactive use.
struct FlagCase {
  uint32_t flags;
  bool interactive;
};

class AllocationByFlags : public ::testing::TestWithParam<FlagCase> {};

// The session allocates the context with the flags under test and is never started on a document,
// so everything checked here was set by allocation alone.
TEST_P(AllocationByFlags, InteractiveUseSetsUpLinksAndTellsTheHostOnce) {
  const FlagCase c = GetParam();
  htmhost::Host host;
  htmhost::Session session(host, c.flags);
  ASSERT_TRUE(session.ok()) << session.error();
  EXPECT_EQ(session.allocFlag(), 1);
  HtmContext* cx = session.context();
  EXPECT_EQ(cx->readerFlags, c.flags);
  // An interactive context sends exactly one such event and any other sends none, so both a
  // missing and a repeated event fail.
  EXPECT_EQ(host.notifier().eventsOf(HTM_EVENT_INTERACTIVE).size(), c.interactive ? 1u : 0u);
  if (c.interactive) {
    EXPECT_EQ(cx->links.linkColour, 0x990000u);
    const CursorImage* image = cursorImage(cx->links.cursorHandle);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 32);
    EXPECT_EQ(image->height, 32);
    EXPECT_EQ(image->hotX, 16);
    // The hot spot is the middle of the image: 32 / 2 = 16 both ways.
    EXPECT_EQ(image->hotY, 16);
  } else {
    EXPECT_EQ(cx->links.linkColour, 0u);
    EXPECT_EQ(cx->links.cursorHandle, 0u);
  }
}

// 0x01 and 0x10 each turn interactive use off, alone or together as 0x11, while 0x02 and 0x40
// leave it on.
INSTANTIATE_TEST_SUITE_P(Flags, AllocationByFlags,
                         ::testing::Values(FlagCase{0x00, true}, FlagCase{0x02, true},
                                           FlagCase{0x40, true}, FlagCase{0x01, false},
                                           FlagCase{0x10, false}, FlagCase{0x11, false}),
                         htmtest::CaseName());

// The very first allocation call fails, so there is no context to return. The flag starts at 0, so
// reading 1 afterwards shows that it is written on the failure path too, and the host must have
// received no event.
TEST(Lifecycle, FailedAllocationReturnsNullAndStillSetsTheResultFlag) {
  htmhost::Host host;
  host.allocator().failAt(1);
  int32_t flag = 0;
  HtmContext* cx =
      htmAllocateContext(host.handle(), host.notifyCallback(), &flag, host.services(), 0);
  EXPECT_EQ(cx, nullptr);
  EXPECT_EQ(flag, 1);
  EXPECT_TRUE(host.notifier().events().empty());
  EXPECT_EQ(host.allocator().liveBlocks(), 0u);
}

TEST(Lifecycle, FreeingANullContextIsHarmless) {
  EXPECT_EQ(htmFreeContext(nullptr), 0);
}

// Nothing has been filled yet, so startPending is still 1. Empty is -1 for the list and table
// depths but 0 for the font, size, colour, attribute and alignment depths; at depth 0 the size
// stack already holds its base entry, 3.
TEST(Lifecycle, StartLeavesEveryStackEmptyAndLoadsTheTwoFallbackFonts) {
  htmtest::Started doc("text");
  ASSERT_NE(doc.cx, nullptr);
  EXPECT_EQ(doc.initResult, 0);
  const HtmContext* cx = doc.cx;
  EXPECT_EQ(cx->startPending, 1);
  EXPECT_EQ(cx->para.listDepth, -1);
  EXPECT_EQ(cx->tables.tableDepth, -1);
  EXPECT_EQ(cx->fonts.fontDepth, 0);
  EXPECT_EQ(cx->fonts.sizeDepth, 0);
  EXPECT_EQ(cx->fonts.sizeStack[0], 3);
  EXPECT_EQ(cx->fonts.colourDepth, 0);
  EXPECT_EQ(cx->writer.attrDepth, 0);
  EXPECT_EQ(cx->writer.alignDepth, 0);
  EXPECT_EQ(cx->writer.rowAlign, 0xFF);
  EXPECT_EQ(cx->tables.tableWidth, 624);
  EXPECT_EQ(cx->body.backgroundColour, 0xFFFFFFu);
  // Setting 14 (Arial) first, then setting 13 (Times New Roman).
  const auto fonts = doc.host.notifier().eventsOf(HTM_EVENT_FONT);
  ASSERT_EQ(fonts.size(), 2u);
  EXPECT_EQ(fonts[0].text, "Arial");
  EXPECT_EQ(fonts[1].text, "Times New Roman");
  EXPECT_EQ(cx->fonts.settings[HeadingFallbackFont].pointSize, 14);
  EXPECT_EQ(cx->fonts.settings[HeadingFallbackFont].styleFlags, 1);
  EXPECT_EQ(cx->fonts.faceCount, 2);
}

// Result 6 from the start is not fatal: the context remains usable, startPending is set as usual,
// and one fill still reads the document to 100 percent.
TEST(Lifecycle, RefusedFallbackFontGivesResultSixButTheDocumentStillStarts) {
  htmhost::Host host;
  host.notifier().refuseFace("Arial");
  htmhost::MemoryStream stream("hello");
  htmhost::Session session(host, 0);
  EXPECT_EQ(session.init(stream.stream(), 5), 6);
  EXPECT_EQ(session.context()->startPending, 1);
  const auto fill = session.fill(4096);
  EXPECT_TRUE(fill.error.empty()) << fill.error;
  EXPECT_EQ(fill.percent, 100);
}

// The second init comes without a free in between, after a fill has let the first document take
// what it needs. The inner block ends the session before the allocator is checked, so a block left
// over from either start would show as live, and one released twice as a bad free.
TEST(Lifecycle, StartingTwiceGivesBackWhatTheFirstStartOwned) {
  htmhost::Host host;
  htmhost::MemoryStream first("first document");
  htmhost::MemoryStream second("second");
  {
    htmhost::Session session(host, 0);
    session.init(first.stream(), 14);
    session.fill(4096);
    session.init(second.stream(), 6);
    const auto fill = session.fill(4096);
    ASSERT_TRUE(fill.error.empty()) << fill.error;
    std::string text;
    // The text of a TEXT token starts after four operand bytes, hence the offset and the shortened
    // length.
    for (const auto& t : fill.tokens)
      if (t.code == TK_TEXT) text += t.bytes(4, t.operands.size() - 4);
    EXPECT_EQ(text, "second");
  }
  EXPECT_EQ(host.allocator().liveBlocks(), 0u);
  EXPECT_EQ(host.allocator().badFrees(), 0u);
}

TEST(Lifecycle, QuestionsBeforeAnyLinkGiveEmptyAnswers) {
  htmtest::Started doc("plain");
  const auto url = doc.session.url(0, 16);
  EXPECT_EQ(url.text, "");
  EXPECT_TRUE(url.terminated);
  EXPECT_FALSE(url.overran);
  EXPECT_EQ(doc.session.url(-5, 16).text, "");
  EXPECT_EQ(doc.session.hotspotHit(0), 0);
  // Starts at a nonzero value so that the 0 read back must have been written by the call.
  uint32_t reserved = 77;
  EXPECT_EQ(doc.session.docCharset(&reserved), 0u);
  EXPECT_EQ(reserved, 0u);
  SummaryRecord record;
  // Both summary calls return 0, so the return value cannot tell them apart. The 0x5A pattern
  // does: index 1 leaves it in place, while index 0 replaces it with null pointers.
  std::memset(&record, 0x5A, sizeof record);
  EXPECT_EQ(doc.session.summary(record, 1), 0);
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&record)[0], 0x5A);  // index 1 copies nothing
  EXPECT_EQ(doc.session.summary(record, 0), 0);
  EXPECT_EQ(record.title, nullptr);
  EXPECT_EQ(record.customProps, nullptr);
}

}  // namespace
