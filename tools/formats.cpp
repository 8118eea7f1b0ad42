/*
 * Holds the table of output forms, finds a form by its name, and supplies the writer for the token
 * listing.
 */
#include "formats.h"

#include <string>

#include "host/listing.h"

namespace htmread {

namespace {

// One token a line, each fill's lines written as one piece.
class ListingWriter final : public FormatWriter {
 public:
  explicit ListingWriter(std::ostream& out) : out_(out) {}

  void fill(htmhost::Session&, const htmhost::Session::Fill& fill,
            const htmhost::FaceNames& faces) override {
    const std::string text = htmhost::listing(fill.tokens, &faces);
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
  }

 private:
  // Not owned: the stream must outlive the writer.
  std::ostream& out_;
};

std::unique_ptr<FormatWriter> makeListing(std::ostream& out, const WriterSettings&) {
  return std::make_unique<ListingWriter>(out);
}

// The order matters: main takes the first row when no -t is given. The two flags at the end of a
// row are convertsText and needsScan, so only rtf costs a pass ahead of the run.
const Format kFormats[] = {
    {"tokens", "one token a line (the default)", makeListing, ".tokens", false, false},
    {"text", "the document as UTF-8 plain text", makeTextWriter, ".txt", true, false},
    {"json", "JSON Lines: one object per token and per host event", makeJsonWriter, ".jsonl", true,
     false},
    {"rtf", "an RTF document for word processors", makeRtfWriter, ".rtf", true, true},
};

}  // namespace

std::span<const Format> formats() {
  return kFormats;
}

const Format* findFormat(std::string_view name) {
  // The old name is mapped before the search, so it needs no row and does not show in the help.
  if (name == "listing") name = "tokens";
  for (const Format& format : kFormats) {
    if (format.name == name) return &format;
  }
  return nullptr;
}

}  // namespace htmread
