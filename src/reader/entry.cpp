// The module's entry points and the life of one document: allocate a
// context, start it on a stream, fill buffers (fill.cpp), answer questions
// about hotspots and properties, and free it.
#include <cstring>

#include "core/context.h"
#include "core/host.h"
#include "input/skip.h"
#include "links/activation.h"
#include "links/hotspots.h"
#include "links/links.h"
#include "platform/cursor.h"
#include "reader/module.h"
#include "tables/tables.h"

namespace {

constexpr uint32_t kInteractiveLinkColour = 0x990000;
constexpr uint32_t kHandCursorId = 1;

// Either option alone is enough to make the context non-interactive; both bits must be clear.
bool interactive(uint32_t flags) {
  return (flags & (HTM_OPT_TEXT_ONLY | HTM_OPT_IMAGE_REFS)) == 0;
}

// Returns every block the document owns, in the order the context keeps
// them: base address, faces, anchors, hotspots, properties, saved chunks.
void releaseDocument(HtmContext* cx) {
  hostRelease(cx, reinterpret_cast<void**>(&cx->links.baseAddress));
  freeFaces(cx);
  freeLinks(cx);
  freeSummary(cx);
  freeChunks(cx);
}

// The flag is set even when gatherSummary gives up early, for example on a null stream, so each
// document gets one attempt and later calls return whatever the record then holds. htmInitDoc
// clears the flag.
void ensureSummary(HtmContext* cx) {
  if (cx->props.summaryGathered != 1) gatherSummary(cx);
  cx->props.summaryGathered = 1;
}

}  // namespace

extern "C" {

HTM_EXPORT ReaderInterface* HTM_CALL htmGetReaderInterface(ReaderInterface* table) {
  if (table == nullptr) return nullptr;
  table->allocateContext = htmAllocateContext;
  table->freeContext = htmFreeContext;
  table->initDoc = htmInitDoc;
  table->fillBuffer = htmFillBuffer;
  // Slots 4, 6 and 7 have no function behind them, so a host must not call them.
  table->slot4 = nullptr;
  table->getSummaryInfo = htmGetSummaryInfo;
  table->slot6 = nullptr;
  table->slot7 = nullptr;
  table->getURL = htmGetURL;
  table->getDocCharset = getDocCharset;
  return table;
}

HTM_EXPORT HtmContext* HTM_CALL htmAllocateContext(uint32_t hostHandle, HostNotify notify,
                                                   int32_t* resultFlag, HostServices* services,
                                                   uint32_t flags) {
  HtmContext* cx = nullptr;
  if (services != nullptr && services->alloc != nullptr)
    cx = static_cast<HtmContext*>(services->alloc(&services->allocContext, sizeof(HtmContext)));
  if (cx != nullptr) {
    // The zero fill lets releaseDocument run on a context that never held a document: freeSummary,
    // for one, finds customProps null and skips the table.
    std::memset(cx, 0, sizeof *cx);
    cx->notifyProc = notify;
    cx->hostHandle = hostHandle;
    // Kept by pointer, not copied: the host's table must stay valid until htmFreeContext has taken
    // its free function from it.
    cx->services = services;
    cx->readerFlags = flags;
    if (interactive(flags)) {
      cx->links.linkColour = kInteractiveLinkColour;
      cx->links.cursorHandle = loadModuleCursor(moduleHandle(), kHandCursorId);
      notifyHost(cx, HTM_EVENT_INTERACTIVE, 0);
    }
  }
  if (resultFlag != nullptr) *resultFlag = 1;
  return cx;
}

HTM_EXPORT int32_t HTM_CALL htmInitDoc(HtmContext* cx, void* reserved, int32_t totalSize,
                                       HostStream* stream) {
  (void)reserved;
  if (cx == nullptr) return 0;
  // A second start on the same context gives back what the first one owned.
  releaseDocument(cx);
  cx->emitEnabled = 1;
  cx->stream = stream;
  // Makes the first htmFillBuffer write the preamble before it scans.
  cx->startPending = 1;
  cx->body.backgroundColour = 0xFFFFFF;
  WriterState& w = cx->writer;
  w.paraFlags = 0;
  w.charAttrs = 0;
  w.alignByte = 0;
  w.attrDepth = 0;
  w.alignDepth = 0;
  w.lineHasText = 0;
  w.addressMode = 0;
  cx->para.leftIndent = cx->para.rightIndent = cx->para.firstLineIndent = 0;
  cx->para.extraIndent = 0;
  cx->para.listDepth = -1;
  cx->para.overflowLevels = 0;
  resetTables(cx);
  resetSkips(cx);
  cx->scan = ScanState{};
  cx->style.savedEmitEnabled = 1;
  cx->style.hidden = HiddenScope{};
  // This must follow releaseDocument, because clearing the record first would lose the text
  // pointers and leak their blocks.
  std::memset(&cx->props.summary, 0, sizeof cx->props.summary);
  cx->props.summaryGathered = 0;
  // The preamble writes docCharset as it stands and doesn't start the summary pass, so only a host
  // that asks for the summary or charset before the first fill has the head read by then.
  cx->docCharset = 0;
  resetFonts(cx);
  cx->chunks = ChunkQueue{};

  // The window starts empty, as the last block, so the first fill reads a
  // fresh window with nothing carried.
  InputWindow& win = cx->window;
  win.readPtr = win.inputEnd = win.runStart = win.refillMark = win.inputBuffer;
  win.lookBehindLength = 0;
  sealWindow(win);
  cx->comments = CommentMemo{};

  // A failed font load is only noted. The set-up below still runs to its end, and a later success
  // doesn't clear the error.
  int32_t result = 0;
  if (!loadFontSetting(cx, HeadingFallbackFont)) result = HTM_ERR_MEMORY;
  if (!loadFontSetting(cx, FallbackFont)) result = HTM_ERR_MEMORY;
  win.carryCount = 0;
  cx->totalSize = totalSize;
  cx->body.pageMargins[0] = 1440;  // left
  cx->body.pageMargins[1] = 1308;  // top
  cx->body.pageMargins[2] = 1440;  // right
  cx->body.pageMargins[3] = 1440;  // bottom
  cx->out.outPtr = nullptr;
  win.bytesRead = 0;
  resetLinks(cx);
  const uint32_t f = cx->readerFlags;
  // With neither option, tokens and alternative texts are both on. Text-only alone turns tokens
  // off and keeps the texts; image references, with or without text-only, give tokens on and texts
  // off.
  cx->links.imageTokensOn = (f & HTM_OPT_TEXT_ONLY) == 0 || (f & HTM_OPT_IMAGE_REFS) != 0;
  cx->links.imageAltOn = (f & HTM_OPT_IMAGE_REFS) == 0;
  return result;
}

HTM_EXPORT int32_t HTM_CALL htmFreeContext(HtmContext* cx) {
  if (cx == nullptr) return 0;
  releaseDocument(cx);
  // Fetched first because the pointer lives inside the block about to be freed.
  HostServices* s = cx->services;
  s->free(&s->allocContext, cx);
  return 0;
}

HTM_EXPORT int32_t HTM_CALL htmGetSummaryInfo(HtmContext* cx, SummaryRecord* record,
                                              int32_t index) {
  // Refused arguments leave the record untouched and also return 0, so the result can't tell the
  // host whether it was filled.
  if (cx == nullptr || record == nullptr || index != 0) return 0;
  ensureSummary(cx);
  // The copy shares its text pointers with the context, so they go stale at the next htmInitDoc or
  // htmFreeContext. The host must not free them.
  std::memcpy(record, &cx->props.summary, sizeof *record);
  return 0;
}

HTM_EXPORT int32_t HTM_CALL htmGetURL(HtmContext* cx, int32_t hotspot, char* buffer,
                                      int32_t capacity) {
  if (cx == nullptr || buffer == nullptr || capacity < 1) return 0;
  copyHotspotUrl(cx, hotspot, buffer, capacity);
  return 0;
}

// Reached by its exported name only, since the interface table has no slot for it.
HTM_EXPORT int32_t HTM_CALL htmHotspotHit(HtmContext* cx, int32_t hotspot, void* reserved) {
  (void)reserved;
  if (cx != nullptr) hotspotHit(cx, hotspot);
  return 0;
}

uint32_t HTM_CALL getDocCharset(HtmContext* cx, uint32_t* reserved) {
  if (reserved != nullptr) *reserved = 0;
  if (cx == nullptr) return 0;
  // This may read the head from the stream, but gatherSummary puts the window and stream position
  // back, so asking between two fills doesn't disturb the scan.
  ensureSummary(cx);
  return cx->docCharset;
}

}  // extern "C"
