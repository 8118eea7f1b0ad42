// The output forms of htmread.  Each is one row of the table: a name for
// -t/--to, a line for the usage text, and a function that makes its writer.
// A writer is given the fills one at a time, as the run makes them, and
// writes each one out before the next is made, so no form holds the
// document's output.  A new form is a new writer and a new row.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "host/driver.h"
#include "host/notify.h"

namespace htmread {

// What a form may need to know of the document before its first fill: the
// faces the host registers and the colours the text takes, gathered by a
// pass over the whole document that keeps no output (see document_scan.h).
struct DocumentScan {
  htmhost::FaceNames faces;
  std::vector<uint32_t> colours;  // 0x00BBGGRR, in order of first use
};

struct WriterSettings {
  // The character set of text while the document declares none.
  uint32_t defaultCharset = 7;
  // text: each link's address after its text, in angle brackets.
  bool linkAddresses = false;
  // Filled in before the writer is made when the form asks for a scan.
  const DocumentScan* scan = nullptr;
};

class FormatWriter {
 public:
  virtual ~FormatWriter() = default;
  // One fill, with the host's face names as they stand after it.  The
  // session answers questions about what the fill holds (hotspot addresses).
  virtual void fill(htmhost::Session& session, const htmhost::Session::Fill& fill,
                    const htmhost::FaceNames& faces) = 0;
  // An event the host answered during the fill that is handed on next.
  virtual void event(const htmhost::Event& /*event*/) {}
  // After the last fill.
  virtual void finish() {}
  // True for a writer that reads each fill's tokens in place (Fill::bytes)
  // rather than from Fill::tokens, which the run then leaves empty.
  virtual bool readsInPlace() const { return false; }
};

struct Format {
  std::string_view name;
  std::string_view description;
  std::unique_ptr<FormatWriter> (*make)(std::ostream& out, const WriterSettings& settings);
  std::string_view extension;  // of the files written into an output folder
  bool convertsText;           // reads text in a character set, so wants the default set
  bool needsScan;              // wants a DocumentScan before its first fill
};

std::span<const Format> formats();
// The format of that name ("listing" is an old name of "tokens"), or null.
const Format* findFormat(std::string_view name);

std::unique_ptr<FormatWriter> makeTextWriter(std::ostream& out, const WriterSettings& settings);
std::unique_ptr<FormatWriter> makeJsonWriter(std::ostream& out, const WriterSettings& settings);
std::unique_ptr<FormatWriter> makeRtfWriter(std::ostream& out, const WriterSettings& settings);

}  // namespace htmread
