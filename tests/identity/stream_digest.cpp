// stream_digest FILE...: reads each file through the reader with the
// reference host, in conversion use at several buffer sizes, and
// with the structure bit and in interactive use at one, and prints one line per run:
//
//   FOLDER/NAME FLAGS SIZE FILLS DIGEST
//
// DIGEST is FNV-1a 64 over everything the host was given: per fill the
// result, length and percent and the token bytes as written, then the host
// events of that fill with what they carried (the records' bytes, the
// paths' text, the values).  The link-start token's
// cursor handle is the system's own value, so only whether there is one
// enters the digest.  Two readers that print the same lines wrote the same
// bytes, call for call.
#include <htmreader/htmreader.h>

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/driver.h"
#include "host/host.h"
#include "host/streams.h"

namespace {

class Fnv1a64 {
 public:
  void bytes(const void* data, size_t n) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < n; ++i) {
      state_ ^= p[i];
      state_ *= 0x100000001b3ULL;
    }
  }
  void u32(uint32_t v) {
    const uint8_t b[4] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8),
                          static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 24)};
    bytes(b, 4);
  }
  void text(const std::string& s) {
    u32(static_cast<uint32_t>(s.size()));
    bytes(s.data(), s.size());
  }
  uint64_t value() const { return state_; }

 private:
  uint64_t state_ = 0xcbf29ce484222325ULL;
};

// The operand offset of the cursor handle in a link-start token.
constexpr size_t kLinkCursorAt = 9;

void addTokens(Fnv1a64& digest, const std::vector<htmhost::Token>& tokens) {
  for (htmhost::Token t : tokens) {
    if (t.code == TK_LINK && t.operands.size() >= kLinkCursorAt + 4 && t.u8(0) == 1) {
      const bool cursor = t.u32(kLinkCursorAt) != 0;
      for (size_t i = 0; i < 4; ++i) t.operands[kLinkCursorAt + i] = 0;
      t.operands[kLinkCursorAt] = cursor ? 1 : 0;
    }
    digest.bytes(&t.code, 1);
    digest.u32(static_cast<uint32_t>(t.length()));
    digest.bytes(t.operands.data(), t.operands.size());
  }
}

void addEvents(Fnv1a64& digest, const std::vector<htmhost::Event>& events, size_t& seen) {
  for (; seen < events.size(); ++seen) {
    const htmhost::Event& e = events[seen];
    digest.u32(e.event);
    digest.u32(static_cast<uint32_t>(e.result));
    switch (e.event) {
      case HTM_EVENT_FONT:
      case HTM_EVENT_SHADING:
      case HTM_EVENT_BORDER:
        digest.bytes(e.record.data(), e.record.size());
        break;
      case HTM_EVENT_BACKGROUND_IMAGE:
      case HTM_EVENT_IMAGE:
        digest.text(e.text);
        break;
      default:
        digest.u32(static_cast<uint32_t>(e.value));
    }
  }
}

struct Run {
  uint32_t flags;
  int32_t size;
};
constexpr Run kRuns[] = {{HTM_OPT_TEXT_ONLY, 7},    {HTM_OPT_TEXT_ONLY, 300},
                         {HTM_OPT_TEXT_ONLY, 4096}, {HTM_OPT_TEXT_ONLY, 65536},
                         {HTM_OPT_STRUCTURE, 4096}, {0, 4096}};

bool digestRun(const std::string& name, const std::string& html, const Run& run) {
  htmhost::Host host;
  htmhost::MemoryStream stream(html);
  htmhost::RunOptions options;
  options.flags = run.flags;
  options.bufferSize = run.size;
  options.maxCalls = 100000000;
  Fnv1a64 digest;
  size_t seen = 0;
  const std::vector<htmhost::Event>& events = host.notifier().events();
  uint64_t fills = 0;
  const htmhost::RunStatus status =
      htmhost::streamDocument(host, stream.stream(), options,
                              [&](const htmhost::Session::Fill& fill, const htmhost::FaceNames&) {
                                ++fills;
                                digest.u32(static_cast<uint32_t>(fill.result));
                                digest.u32(static_cast<uint32_t>(fill.length));
                                digest.u32(static_cast<uint32_t>(fill.percent));
                                addTokens(digest, fill.tokens);
                                addEvents(digest, events, seen);
                                // Keep the host's record of events from growing with the document.
                                if (seen > 4096) {
                                  host.notifier().clearEvents();
                                  seen = 0;
                                }
                                return true;
                              });
  addEvents(digest, events, seen);
  std::printf("%s %" PRIu32 " %" PRId32 " %" PRIu64 " %016" PRIx64 "\n", name.c_str(), run.flags,
              run.size, fills, digest.value());
  if (!status.ok()) {
    std::fprintf(stderr, "stream_digest: %s flags %" PRIu32 " size %" PRId32 ": %s\n", name.c_str(),
                 run.flags, run.size, status.error.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: stream_digest FILE...\n");
    return 2;
  }
  bool ok = true;
  for (int i = 1; i < argc; ++i) {
    std::ifstream in(argv[i], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "stream_digest: cannot read %s\n", argv[i]);
      return 2;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::filesystem::path path(argv[i]);
    const std::string name =
        path.parent_path().filename().string() + "/" + path.filename().string();
    for (const Run& run : kRuns) ok = digestRun(name, bytes.str(), run) && ok;
  }
  return ok ? 0 : 1;
}
