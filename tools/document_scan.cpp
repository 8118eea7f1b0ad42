#include "document_scan.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "host/host.h"

namespace htmread {

namespace {

// Colours past this many are not told apart: a table of them would be no
// use to a word processor, and the set must not grow with the document.
constexpr size_t kMaxColours = 4096;

class ColourSet {
 public:
  explicit ColourSet(std::vector<uint32_t>& colours) : colours_(colours) {}
  void add(uint32_t colour) {
    colour &= 0x00FFFFFFu;
    if (colours_.size() >= kMaxColours || !seen_.insert(colour).second) return;
    colours_.push_back(colour);
  }

 private:
  std::vector<uint32_t>& colours_;
  std::unordered_set<uint32_t> seen_;
};

}  // namespace

std::optional<DocumentScan> scanDocument(HostStream* stream, const htmhost::RunOptions& options,
                                         uint32_t defaultCharset) {
  if (stream->seek(stream, 0, 0) == -1) return std::nullopt;
  DocumentScan scan;
  ColourSet colours(scan.colours);
  htmhost::Host host;
  host.allocator().setChecking(false);  // blocks are neither filled nor held back
  host.setDefaultCharset(defaultCharset);
  host.notifier().keepEvents(false);
  host.notifier().observe([&colours](const htmhost::Event& e) {
    if (e.event == HTM_EVENT_SHADING && e.record.size() >= 12) {
      uint32_t colour;
      std::memcpy(&colour, e.record.data() + 8, 4);
      colours.add(colour);
    }
  });
  auto sink = [&colours](const htmhost::Session::Fill& fill, const htmhost::FaceNames&) {
    for (const htmhost::Token& t : fill.tokens) {
      if (t.code == TK_COLOR && t.u8(0) == 0) colours.add(t.u32(1));
      if (t.code == TK_LINK && t.u8(0) == 1) colours.add(t.u32(5));
    }
    return true;
  };
  const htmhost::RunStatus status = htmhost::streamDocument(host, stream, options, sink);
  scan.faces = status.faces;
  if (stream->seek(stream, 0, 0) == -1) return std::nullopt;
  return scan;
}

}  // namespace htmread
