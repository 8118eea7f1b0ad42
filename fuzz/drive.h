// What the fuzz targets share: the host set up from the first bytes of the
// input, and fill calls into a buffer that ends directly before a page the
// process may not touch.
//
// Input layout (the document is everything after the first six bytes):
//   [0] option bits (the four the reader knows, taken from the byte)
//   [1] buffer sizes: low three bits pick the largest size (1 to 65536);
//       bit 3 draws every call's size from 1 to it (seeded by [1..3]),
//       otherwise every call has the largest size
//   [2] the host's default and scan character sets (lead-byte tests)
//   [3] the host's answers: bits 0-1 the image answer, bit 2 seeks fail,
//       bit 3 reads deliver at most 61 bytes, bit 4 the host has a window,
//       bits 5-7 the stream ends early (at 1/8 ... 7/8 of the document)
//   [4] allocation failure: 0 none; n < 128 the n-th call fails; n >= 128
//       the (n - 127)-th call and all after it fail
//   [5] for the query target: when the summary and character set are asked
//       for, and the capacities of the URL calls
#pragma once

#include <htmreader/htmreader.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/buffer_sizes.h"
#include "host/decoder.h"
#include "host/host.h"
#include "host/streams.h"

namespace htmfuzz {

inline constexpr size_t kHeaderBytes = 6;

[[noreturn]] inline void fail(const std::string& what) {
  std::fprintf(stderr, "check failed: %s\n", what.c_str());
  std::abort();
}

// The room of every fill call ends at the first byte of a PROT_NONE page, so
// a write past size + HTM_FILL_RESERVE faults at once, whatever the size.
class GuardedBuffer {
 public:
  explicit GuardedBuffer(size_t maxRoom) {
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    mapped_ = (maxRoom + page - 1) / page * page + page;
    void* p = mmap(nullptr, mapped_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) fail("mmap");
    base_ = static_cast<uint8_t*>(p);
    guard_ = base_ + mapped_ - page;
    if (mprotect(guard_, page, PROT_NONE) != 0) fail("mprotect");
  }
  ~GuardedBuffer() { munmap(base_, mapped_); }
  GuardedBuffer(const GuardedBuffer&) = delete;
  GuardedBuffer& operator=(const GuardedBuffer&) = delete;

  // The buffer for a call of `size` bytes: its room ends at the guard page.
  uint8_t* forSize(int32_t size) const {
    return guard_ - (static_cast<size_t>(size) + HTM_FILL_RESERVE);
  }

 private:
  uint8_t* base_ = nullptr;
  uint8_t* guard_ = nullptr;
  size_t mapped_ = 0;
};

inline constexpr int32_t kMaxSizes[] = {1, 2, 7, 64, 300, 4096, 20000, 65536};

struct Setup {
  uint32_t flags = 0;
  htmhost::BufferSizes sizes = htmhost::BufferSizes::fixed(1);
  uint8_t queries = 0;
  std::unique_ptr<htmhost::MemoryStream> stream;
  int32_t totalSize = 0;  // the document's size, whatever the stream delivers

  // The next call's size, 1 at least.
  int32_t nextSize() {
    const int32_t n = sizes.next();
    return n < 1 ? 1 : n;
  }
};

// Sets up `host` from the header (size >= kHeaderBytes) and returns the
// rest: options, sizes and the stream over the document.
inline Setup readSetup(const uint8_t* data, size_t size, htmhost::Host& host) {
  static const uint32_t kCharsets[] = {0, 1, 2, 3, 66};
  Setup s;
  s.flags =
      data[0] & (HTM_OPT_TEXT_ONLY | HTM_OPT_STRUCTURE | HTM_OPT_IMAGE_REFS | HTM_OPT_KEEP_LINKS);
  const int32_t max = kMaxSizes[data[1] & 7];
  if (data[1] & 8)
    s.sizes = htmhost::BufferSizes::random(
        uint64_t{data[1]} << 16 | uint64_t{data[2]} << 8 | data[3], max);
  else
    s.sizes = htmhost::BufferSizes::fixed(max);
  host.setDefaultCharset(kCharsets[data[2] % 5]);
  host.setScanCharset(kCharsets[(data[2] / 5) % 5]);
  host.notifier().setImageResult(data[3] & 3);
  if (data[3] & 0x10) host.window();
  if (data[4] != 0) {
    if (data[4] < 128)
      host.allocator().failAt(data[4]);
    else
      host.allocator().failFrom(data[4] - 127u);
  }
  s.queries = data[5];
  const std::string_view document(reinterpret_cast<const char*>(data + kHeaderBytes),
                                  size - kHeaderBytes);
  s.totalSize = static_cast<int32_t>(document.size());
  s.stream = std::make_unique<htmhost::MemoryStream>(document);
  if (data[3] & 4) s.stream->failSeeks(true);
  if (data[3] & 8) s.stream->maxRead(61);
  if (const int eighths = data[3] >> 5; eighths != 0)
    s.stream->limitTo(static_cast<int32_t>(document.size() * static_cast<size_t>(eighths) / 8));
  return s;
}

// One checked fill: framing, length within size + reserve.
inline int32_t checkedFill(const ReaderInterface& table, HtmContext* cx,
                           const GuardedBuffer& buffer, int32_t size, int32_t& percent) {
  uint8_t* out = buffer.forSize(size);
  int32_t length = -1;
  const int32_t result = table.fillBuffer(cx, out, &length, &percent, size);
  if (length < 0 || length > size + HTM_FILL_RESERVE) fail("length " + std::to_string(length));
  std::vector<htmhost::Token> tokens;
  std::string error;
  if (!htmhost::decodeTokens(out, static_cast<size_t>(length), tokens, error))
    fail("framing: " + error);
  if (result != 0 && result != HTM_ERR_MEMORY) fail("fill result " + std::to_string(result));
  return result;
}

// Every block given back, none freed twice.
inline void checkMemory(htmhost::Host& host) {
  if (host.allocator().liveBlocks() != 0)
    fail(std::to_string(host.allocator().liveBlocks()) + " blocks not returned");
  if (host.allocator().badFrees() != 0) fail("bad free");
}

}  // namespace htmfuzz
