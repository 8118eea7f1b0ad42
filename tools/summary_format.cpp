#include "summary_format.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "host/host.h"
#include "host/streams.h"

namespace htmread {

namespace {

// An 8-byte field holds raw text bytes; a NUL ends them.
std::string fieldBytes(const uint8_t (&bytes)[8]) {
  std::string text;
  for (uint8_t b : bytes) {
    if (b == 0) break;
    text += static_cast<char>(b);
  }
  return text;
}

// Calls put(name, value) for every field the record holds, in the order
// both forms list them: texts (const char*), the 8-byte fields (as text),
// then the numbers; fields that are absent, empty or 0 are left out.
template <typename Put>
void forEachField(const SummaryRecord& r, Put&& put) {
  const std::pair<const char*, const char*> texts[] = {
      {"title", r.title},
      {"subject", r.subject},
      {"author", r.author},
      {"keywords", r.keywords},
      {"comments", r.comments},
      {"template", r.templateName},
      {"lastSavedBy", r.lastSavedBy},
      {"revision", r.revision},
  };
  for (const auto& [name, text] : texts)
    if (text != nullptr) put(name, text);
  const std::pair<const char*, const uint8_t(*)[8]> bytes[] = {
      {"totalEditTime", &r.totalEditTime},
      {"dateLastPrinted", &r.dateLastPrinted},
      {"dateCreated", &r.dateCreated},
      {"dateLastSaved", &r.dateLastSaved},
  };
  for (const auto& [name, field] : bytes) {
    const std::string text = fieldBytes(*field);
    if (!text.empty()) put(name, text);
  }
  const std::pair<const char*, int32_t> numbers[] = {
      {"numberOfPages", r.numberOfPages},
      {"numberOfWords", r.numberOfWords},
      {"numberOfCharacters", r.numberOfCharacters},
  };
  for (const auto& [name, value] : numbers)
    if (value != 0) put(name, value);
  if (r.creatingApp != nullptr) put("creatingApp", r.creatingApp);
  if (r.security != 0) put("security", r.security);
}

void writeRecord(const SummaryRecord& r, uint32_t charset, std::ostream& out) {
  forEachField(r,
               [&](const char* name, const auto& value) { out << name << ": " << value << "\n"; });
  if (const CustomPropertyTable* table = r.customProps) {
    for (uint32_t i = 0; i < table->count; ++i) {
      const CustomProperty& p = table->entries[i];
      out << "custom " << (p.name != nullptr ? p.name : "") << ": "
          << (p.value != nullptr ? p.value : "") << "\n";
    }
  }
  out << "charset: " << charset << "\n";
}

// The record as one JSON object.  Texts are the reader's bytes; any that are
// not UTF-8 are replaced, never escaped by hand.
void writeRecordJson(const SummaryRecord& r, uint32_t charset, std::ostream& out) {
  nlohmann::ordered_json o = nlohmann::ordered_json::object();
  forEachField(r, [&](const char* name, const auto& value) { o[name] = value; });
  nlohmann::ordered_json custom = nlohmann::ordered_json::object();
  if (const CustomPropertyTable* table = r.customProps) {
    for (uint32_t i = 0; i < table->count; ++i) {
      const CustomProperty& p = table->entries[i];
      custom[p.name != nullptr ? p.name : ""] = p.value != nullptr ? p.value : "";
    }
  }
  o["custom"] = custom;
  o["charset"] = charset;
  out << nlohmann::ordered_json{{"summary", o}}.dump(
             -1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
      << "\n";
}

}  // namespace

bool writeSummary(HostStream* stream, const htmhost::RunOptions& options, std::ostream& out,
                  bool json) {
  if (stream->seek(stream, 0, 0) == -1) return false;
  const int32_t size = htmhost::streamSize(stream);
  htmhost::Host host;
  host.notifier().keepEvents(false);
  htmhost::Session session(host, options.flags);
  if (!session.ok()) return false;
  session.init(stream, options.totalSize >= 0 ? options.totalSize : size);
  SummaryRecord record{};
  session.summary(record);
  htmhost::BufferSizes sizes = options.sizes();
  for (int64_t calls = 0; !session.done() && calls < options.maxCalls; ++calls)
    session.fill(sizes.next());
  // The texts stay valid until the next fill, and there is none.
  session.summary(record);
  if (json) {
    writeRecordJson(record, session.docCharset(), out);
  } else {
    writeRecord(record, session.docCharset(), out);
  }
  return true;
}

}  // namespace htmread
