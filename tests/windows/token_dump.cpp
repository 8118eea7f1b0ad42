// token_dump EXAMPLES_DIR OUTPUT: runs the dump documents through the reader
// with every option set and buffer size of the comparison, and writes what
// the reader gave the host: each fill's figures and token bytes, the host
// events with what they carried, the hotspots' URLs and what a hit on each
// of them did, and the character set.  Built for Linux and for Windows, it
// writes the same file for both when their readers behave alike.
//
// Pointers differ between runs, so an event shows the text or record it
// points to instead; the cursor handle of a link-start token is the
// system's own value, so the dump says only whether there is one (1) or
// not (0).  Mail hotspots are not hit: they would start a mail
// program.
#include <htmreader/htmreader.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "host/driver.h"
#include "host/host.h"
#include "host/streams.h"
#include "tests/windows/dump_documents.h"

namespace {

constexpr uint32_t kFlags[] = {0, HTM_OPT_STRUCTURE, HTM_OPT_TEXT_ONLY, HTM_OPT_IMAGE_REFS,
                               HTM_OPT_IMAGE_REFS | HTM_OPT_KEEP_LINKS};
constexpr int32_t kBufferSizes[] = {1, 7, 4096};
// Hotspots asked about in every document.
constexpr int32_t kHotspots = 40;
constexpr int64_t kMaxFills = 1000000;

std::string hex(const uint8_t* bytes, size_t n) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  text.reserve(2 * n);
  for (size_t i = 0; i < n; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

std::string quoted(const std::string& text) {
  return "\"" + hex(reinterpret_cast<const uint8_t*>(text.data()), text.size()) + "\"";
}

// The operand offset of the cursor handle in a link-start token.
constexpr size_t kLinkCursorAt = 9;

// The tokens of one fill, framed again as the reader wrote them.
std::string tokenBytes(const std::vector<htmhost::Token>& tokens) {
  std::string text;
  for (htmhost::Token t : tokens) {
    if (t.code == TK_LINK && t.operands.size() >= kLinkCursorAt + 4 && t.u8(0) == 1) {
      const bool cursor = t.u32(kLinkCursorAt) != 0;
      std::fill_n(t.operands.begin() + kLinkCursorAt, 4, uint8_t{0});
      t.operands[kLinkCursorAt] = cursor ? 1 : 0;
    }
    const uint32_t length = static_cast<uint32_t>(t.length());
    const uint8_t head[5] = {t.code, static_cast<uint8_t>(length),
                             static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length >> 16),
                             static_cast<uint8_t>(length >> 24)};
    text += hex(head, 5);
    text += hex(t.operands.data(), t.operands.size());
  }
  return text;
}

void writeEvents(std::ofstream& out, const std::vector<htmhost::Event>& events, size_t& seen) {
  for (; seen < events.size(); ++seen) {
    const htmhost::Event& e = events[seen];
    out << "event " << e.event << ' ';
    switch (e.event) {
      case HTM_EVENT_FONT:
        out << hex(e.record.data(), e.record.size());
        break;
      case HTM_EVENT_BACKGROUND_IMAGE:
      case HTM_EVENT_IMAGE:
        out << quoted(e.text);
        break;
      case HTM_EVENT_SHADING:
      case HTM_EVENT_BORDER:
        out << "record";
        break;
      default:
        out << e.value;
    }
    out << " result " << e.result << '\n';
  }
}

bool isMail(const std::string& url) {
  static const char kMail[] = "mailto";
  if (url.size() < 6) return false;
  for (size_t i = 0; i < 6; ++i)
    if ((url[i] | 0x20) != kMail[i]) return false;
  return true;
}

// The host's answers: the reference host's own, or a host that can use no
// image and refuses one of the fixed-pitch faces.
enum class Answers { kDefault, kRefusing };

void dumpRun(std::ofstream& out, const htmdump::Document& document, uint32_t flags, int32_t size,
             Answers answers) {
  out << "document " << document.name << " flags " << flags << " size " << size
      << (answers == Answers::kRefusing ? " refusing" : "") << '\n';
  htmhost::Host host;
  if (answers == Answers::kRefusing) {
    host.notifier().setImageResult(0);
    host.notifier().refuseFace("Courier New");
  }
  if (document.charset != 0) {
    host.setDefaultCharset(document.charset);
    host.setScanCharset(document.charset);
  }
  const std::vector<htmhost::Event>& events = host.notifier().events();
  size_t seen = 0;
  htmhost::MemoryStream stream(document.html);
  htmhost::Session session(host, flags);
  out << "alloc " << session.allocFlag() << ' ' << (session.ok() ? "ok" : session.error()) << '\n';
  writeEvents(out, events, seen);
  if (!session.ok()) return;
  out << "init " << session.init(stream.stream(), static_cast<int32_t>(document.html.size()))
      << '\n';
  writeEvents(out, events, seen);
  for (int64_t calls = 0; !session.done() && calls < kMaxFills; ++calls) {
    const htmhost::Session::Fill fill = session.fill(size);
    out << "fill " << fill.result << ' ' << fill.length << ' ' << fill.percent << ' '
        << tokenBytes(fill.tokens) << '\n';
    if (!fill.error.empty()) out << "error " << fill.error << '\n';
    writeEvents(out, events, seen);
  }
  size_t opened = 0;
  for (int32_t hotspot = 0; hotspot < kHotspots; ++hotspot) {
    const htmhost::Session::UrlAnswer url = session.url(hotspot, 600);
    if (url.text.empty()) continue;
    out << "url " << hotspot << ' ' << url.result << ' ' << quoted(url.text) << '\n';
    if (isMail(url.text)) continue;
    out << "hit " << session.hotspotHit(hotspot) << '\n';
    writeEvents(out, events, seen);
    for (; opened < host.openedAddresses().size(); ++opened)
      out << "open " << quoted(host.openedAddresses()[opened]) << '\n';
  }
  out << "charset " << session.docCharset() << '\n';
  out << "free " << session.free() << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: token_dump EXAMPLES_DIR OUTPUT\n");
    return 2;
  }
  std::ofstream out(argv[2], std::ios::binary);
  if (!out) {
    std::fprintf(stderr, "token_dump: cannot write %s\n", argv[2]);
    return 1;
  }
  const std::vector<htmdump::Document> documents = htmdump::dumpDocuments(argv[1]);
  if (documents.empty()) {
    std::fprintf(stderr, "token_dump: no documents in %s\n", argv[1]);
    return 1;
  }
  for (const htmdump::Document& document : documents) {
    for (uint32_t flags : kFlags)
      for (int32_t size : kBufferSizes) dumpRun(out, document, flags, size, Answers::kDefault);
    for (int32_t size : kBufferSizes) dumpRun(out, document, 0, size, Answers::kRefusing);
  }
  out.close();
  return out ? 0 : 1;
}
