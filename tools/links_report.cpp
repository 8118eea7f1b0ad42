/*
 * Lists a document's hotspots and reports what activating one makes the reader ask of its host.
 * The option parser fills a LinksRequest; writeLinks then runs a second reading in a session of
 * its own and collects a Hotspot from each link start it meets. The host's growing logs of events,
 * opened addresses and window messages are the shared state. Their lengths are noted just before
 * the activation, and the two request writers print only what was added after those marks.
 */
#include "links_report.h"

#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string_view>
#include <vector>

#include "host/host.h"
#include "host/streams.h"

namespace htmread {
namespace {

// Works byte by byte and leaves only printable ASCII, so a value can never break its output line.
// A quote becomes \" and a UTF-8 e-acute becomes \xC3\xA9.
std::string quotedText(std::string_view text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

// One link start, copied from its token, so that the list outlives the fills.
struct Hotspot {
  uint32_t number = 0;
  uint32_t anchor = 0;  // the target anchor of a link within the document
  bool active = true;   // the link carries the hand cursor (or is not interactive)
};

// What the host was asked for since the marks.
void writeRequests(htmhost::Host& host, size_t events, size_t addresses, size_t messages,
                   std::ostream& out) {
  bool any = false;
  const auto& all = host.notifier().events();
  // Starting at the mark skips what was logged while the document was read: with 5 events before
  // the activation, index 5 is the first looked at.
  for (size_t i = events; i < all.size(); ++i) {
    if (all[i].event != HTM_EVENT_JUMP) continue;
    out << "jump to anchor " << all[i].value << "\n";
    any = true;
  }
  const auto& opened = host.openedAddresses();
  for (size_t i = addresses; i < opened.size(); ++i) {
    out << "open address " << quotedText(opened[i]) << "\n";
    any = true;
  }
  if (host.hasWindow()) {
    const auto& sent = host.window().messages();
    for (size_t i = messages; i < sent.size(); ++i) {
      if (sent[i].message == HTM_MSG_OPEN_FILE) {
        out << "open file " << quotedText(sent[i].text) << "\n";
        any = true;
      } else if (sent[i].message == HTM_MSG_DOCUMENT_PATH) {
        // Leaves `any` alone, so a question about the path does not by itself suppress the closing
        // line.
        out << "asked for the document's path\n";
      }
    }
  }
  if (!any) out << "no request to the host (a mail link starts xdg-email when it is on PATH)\n";
}

// The same requests as one JSON object.
void writeRequestsJson(int32_t hit, htmhost::Host& host, size_t events, size_t addresses,
                       size_t messages, std::ostream& out) {
  using nlohmann::ordered_json;
  // Made as an array from the start, so that an activation without requests gives [] and not null.
  ordered_json requests = ordered_json::array();
  const auto& all = host.notifier().events();
  for (size_t i = events; i < all.size(); ++i)
    if (all[i].event == HTM_EVENT_JUMP) requests.push_back({{"jumpToAnchor", all[i].value}});
  const auto& opened = host.openedAddresses();
  for (size_t i = addresses; i < opened.size(); ++i)
    requests.push_back({{"openAddress", opened[i]}});
  if (host.hasWindow()) {
    const auto& sent = host.window().messages();
    for (size_t i = messages; i < sent.size(); ++i) {
      if (sent[i].message == HTM_MSG_OPEN_FILE) requests.push_back({{"openFile", sent[i].text}});
      if (sent[i].message == HTM_MSG_DOCUMENT_PATH) requests.push_back({{"documentPath", true}});
    }
  }
  out << ordered_json{{"hit", hit}, {"requests", requests}}.dump(
             -1, ' ', false, ordered_json::error_handler_t::replace)
      << "\n";
}

}  // namespace

std::string linksUsage() {
  return "  --links         then every hotspot: number, target anchor, URL\n"
         "  --hit N         then activate hotspot N and print what the host was asked to do\n";
}

// Returning true means only that the argument was one of these options; the caller must look at
// `error` to learn whether its value was good. The request's hit is set only for a good number.
bool takeLinksOption(int argc, char** argv, int& i, LinksRequest& request, std::string& error) {
  const std::string_view arg = argv[i];
  if (arg == "--links") {
    request.list = true;
    return true;
  }
  std::string_view number;
  if (arg == "--hit") {
    if (i + 1 >= argc) {
      error = "--hit needs a hotspot number";
      return true;
    }
    number = argv[++i];
  } else if (arg.substr(0, 6) == "--hit=") {
    number = arg.substr(6);
  } else {
    return false;
  }
  int64_t value = 0;
  // Ten digits are enough for INT32_MAX (2147483647) and cannot overflow the 64-bit value.
  // 2147483648 passes the loop and is refused by the range check after it; a sign or an empty
  // number is refused as well.
  bool ok = !number.empty() && number.size() <= 10;
  for (char c : number) {
    ok = ok && c >= '0' && c <= '9';
    if (ok) value = value * 10 + (c - '0');
  }
  if (!ok || value > INT32_MAX) {
    error = "bad hotspot number '" + std::string(number) + "'";
    return true;
  }
  request.hit = static_cast<int32_t>(value);
  return true;
}

bool writeLinks(HostStream* stream, const std::string& documentPath,
                const htmhost::RunOptions& options, const LinksRequest& request, std::ostream& out,
                bool json) {
  // The stream has already been read once, so it must go back to its start before the new session
  // takes it.
  if (stream->seek(stream, 0, 0) == -1) return false;
  const int32_t size = htmhost::streamSize(stream);
  htmhost::Host host;
  if (!documentPath.empty() && documentPath != "-") {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(documentPath, ec);
    // With the error_code form a failure is reported in `ec` and not thrown as a filesystem error;
    // the path is then used as it was given.
    host.window().setDocumentPath(ec ? documentPath : absolute.string());
  } else {
    // Standard input has no path to set, but the window is still asked for before the session is
    // made.
    host.window();
  }
  htmhost::Session session(host, options.flags);
  if (!session.ok()) return false;
  // A total size of zero or more from the options takes precedence over the measured one.
  session.init(stream, options.totalSize >= 0 ? options.totalSize : size);
  std::vector<Hotspot> hotspots;
  // The call limit ends the loop even when the session never reports that it is done; the hotspots
  // found so far are then used.
  for (int calls = 0; !session.done() && calls < options.maxCalls; ++calls) {
    const htmhost::Session::Fill fill = session.fill(options.bufferSize);
    for (const htmhost::Token& t : fill.tokens) {
      // Form 1 is a link start. Its last field is four bytes at 13, hence the minimum of 17.
      if (t.code != TK_LINK || t.operands.size() < 17 || t.u8(0) != 1) continue;
      hotspots.push_back({t.u32(1), t.u32(13), t.u32(9) != 0});
    }
  }
  // With either flag set, a link without a cursor is not reported as inactive.
  const bool interactive = (options.flags & (HTM_OPT_TEXT_ONLY | HTM_OPT_IMAGE_REFS)) == 0;
  if (json && request.list) {
    for (const Hotspot& h : hotspots) {
      nlohmann::ordered_json o = {{"hotspot", h.number}, {"anchor", h.anchor}};
      o["active"] = !interactive || h.active;
      // URLs come from the session and not from the token, so it must still be alive here.
      o["url"] = session.url(static_cast<int32_t>(h.number)).text;
      out << o.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
    }
  } else if (request.list) {
    for (const Hotspot& h : hotspots) {
      out << "hotspot " << h.number << " anchor=" << h.anchor;
      if (interactive && !h.active) out << " inactive";
      out << " url=" << quotedText(session.url(static_cast<int32_t>(h.number)).text) << "\n";
    }
    if (hotspots.empty()) out << "no hotspots\n";
  }
  if (request.hit) {
    const int32_t n = *request.hit;
    // Checked against how many link starts were read: with 3, the numbers 0 to 2 are accepted. A
    // number outside that range is reported in the output and still counts as success.
    if (n < 0 || static_cast<size_t>(n) >= hotspots.size()) {
      if (json) {
        out << nlohmann::ordered_json{{"hit", n}, {"error", "no such hotspot"}}.dump() << "\n";
        return true;
      }
      out << "hit " << n << ": no such hotspot\n";
      return true;
    }
    // The marks must be taken before hotspotHit, or its own requests would be skipped.
    const size_t events = host.notifier().events().size();
    const size_t addresses = host.openedAddresses().size();
    const size_t messages = host.window().messages().size();
    session.hotspotHit(n);
    if (json) {
      writeRequestsJson(n, host, events, addresses, messages, out);
      return true;
    }
    out << "hit " << n << ":\n";
    writeRequests(host, events, addresses, messages, out);
  }
  return true;
}

}  // namespace htmread
