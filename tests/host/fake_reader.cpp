/*
 * Plays the reader's side of the interface from a single shared Script, which both steers the
 * entry points and records what they were called with. A run gets the table, then allocates a
 * context, which also stores the host's services; later allocations and frees go through those.
 * Init stores the stream that the default fills read from. Each fill then either echoes that
 * stream or plays the next scripted step, and freeing the context can be told to leak or to free
 * twice. Because the state is shared, tests must reset it between runs.
 */
#include "fake_reader.h"

#include <algorithm>
#include <cstring>

namespace fake {

namespace {

Script current;

// Allocated through the host like the block it points to, so a normal run has two host blocks to
// give back.
struct FakeContext {
  void* block;  // a second block, so a leak can be left behind
};

// Uses the services stored by the latest htmAllocateContext, so it must not be called before that.
// The address of allocContext is passed, not its value.
void* hostAlloc(uint32_t size) {
  HostServices* s = current.services;
  return s->alloc(&s->allocContext, size);
}

void hostFree(void* block) {
  HostServices* s = current.services;
  s->free(&s->allocContext, block);
}

// Lowest byte first: 13 is stored as 13, 0, 0, 0.
void putU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

Script& script() {
  return current;
}
void reset() {
  current = Script{};
}

}  // namespace fake

using fake::current;

extern "C" {

HtmContext* HTM_CALL htmAllocateContext(uint32_t hostHandle, HostNotify notify, int32_t* resultFlag,
                                        HostServices* services, uint32_t flags) {
  current.handle = hostHandle;
  current.notify = notify;
  current.services = services;
  current.flags = flags;
  // Comes before the null return, so a test can see a set flag together with a null context.
  if (!current.leaveResultFlag) *resultFlag = 1;
  if (current.nullContext) return nullptr;
  auto* context = static_cast<fake::FakeContext*>(fake::hostAlloc(sizeof(fake::FakeContext)));
  if (context == nullptr) return nullptr;
  context->block = fake::hostAlloc(16);
  return reinterpret_cast<HtmContext*>(context);
}

int32_t HTM_CALL htmInitDoc(HtmContext*, void*, int32_t totalSize, HostStream* stream) {
  current.totalSize = totalSize;
  current.stream = stream;
  return 0;
}

int32_t HTM_CALL htmFillBuffer(HtmContext*, uint8_t* buffer, int32_t* length, int32_t* percent,
                               int32_t size) {
  // Size, percent and call count are recorded before either mode is chosen, so they are there for
  // echoed and scripted fills alike.
  current.sizesSeen.push_back(size);
  current.percentsSeen.push_back(*percent);
  size_t call = current.fillCalls++;
  if (current.fills.empty()) {
    // Echo the stream.
    int32_t want = std::max<int32_t>(size, 1);
    // Read into a buffer of its own because the count is not known until the read returns, and at
    // least one byte is asked for, so that a size of 0 still makes progress.
    std::vector<uint8_t> text(static_cast<size_t>(want));
    int32_t got = current.stream->read(current.stream, text.data(), want);
    if (got <= 0) {
      *length = 0;
      *percent = 100;
      return 0;
    }
    // The length counts the whole token: one code byte, two four-byte numbers and the text. Four
    // bytes read make 13.
    buffer[0] = TK_TEXT;
    fake::putU32(buffer + 1, static_cast<uint32_t>(got + 9));
    fake::putU32(buffer + 5, static_cast<uint32_t>(got));
    std::memcpy(buffer + 9, text.data(), static_cast<size_t>(got));
    *length = got + 9;
    // Held to 99 even when the last byte is out, so that 100 is reported only by the read that
    // finds nothing. The product is taken in 64 bits so it cannot overflow for a large stream.
    int32_t at = current.stream->tell(current.stream);
    *percent =
        current.totalSize > 0
            ? std::min<int32_t>(99, static_cast<int32_t>(int64_t{at} * 100 / current.totalSize))
            : 0;
    return 0;
  }
  if (call >= current.fills.size()) {
    *length = 0;
    *percent = current.percentAfterFills;
    return 0;
  }
  const fake::FillStep& step = current.fills[call];
  // Skipped for a step without bytes, which leaves the buffer as the host prepared it.
  if (!step.bytes.empty()) std::memcpy(buffer, step.bytes.data(), step.bytes.size());
  // Flipping the bits changes the byte whatever it held, so a guard value there cannot survive by
  // chance.
  if (step.strayWriteAt >= 0) buffer[step.strayWriteAt] ^= 0xFF;
  *length = step.reportLength >= 0 ? step.reportLength : static_cast<int32_t>(step.bytes.size());
  *percent = step.percent;
  return step.result;
}

int32_t HTM_CALL htmFreeContext(HtmContext* context) {
  // Counted before the null test, so calls without a context show up as well.
  ++current.freeCalls;
  if (context == nullptr) return 0;
  auto* fc = reinterpret_cast<fake::FakeContext*>(context);
  if (!current.leakBlock) fake::hostFree(fc->block);
  fake::hostFree(fc);
  if (current.freeTwice) fake::hostFree(fc);
  return 0;
}

int32_t HTM_CALL htmGetSummaryInfo(HtmContext*, SummaryRecord* record, int32_t index) {
  if (index == 0) std::memset(record, 0, sizeof *record);
  return 0;
}

int32_t HTM_CALL htmGetURL(HtmContext*, int32_t, char* buffer, int32_t capacity) {
  size_t room = static_cast<size_t>(capacity);
  // Leaves one byte for the terminator: with a capacity of 8, seven characters are copied and the
  // zero goes to offset 7. The extra bytes then start at offset 8.
  size_t n = std::min(current.url.size(), room - 1);
  std::memcpy(buffer, current.url.data(), n);
  buffer[n] = '\0';
  for (int32_t i = 0; i < current.urlExtra; ++i) buffer[room + static_cast<size_t>(i)] = 'X';
  return 0;
}

int32_t HTM_CALL htmHotspotHit(HtmContext*, int32_t hotspot, void*) {
  current.hotspotsHit.push_back(hotspot);
  return 0;
}

uint32_t HTM_CALL getDocCharset(HtmContext*, uint32_t* reserved) {
  if (reserved != nullptr) *reserved = 0;
  return 7;
}

ReaderInterface* HTM_CALL htmGetReaderInterface(ReaderInterface* table) {
  *table = ReaderInterface{};
  table->allocateContext = htmAllocateContext;
  table->freeContext = htmFreeContext;
  table->initDoc = htmInitDoc;
  // Read when the table is requested, so nullFillSlot has to be set before that.
  table->fillBuffer = current.nullFillSlot ? nullptr : htmFillBuffer;
  table->getSummaryInfo = htmGetSummaryInfo;
  table->getURL = htmGetURL;
  table->getDocCharset = getDocCharset;
  return table;
}

}  // extern "C"
