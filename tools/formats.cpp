#include "formats.h"

#include <string>

#include "host/listing.h"

namespace htmread {

namespace {

// One token a line, each fill's lines written as one piece.
class ListingWriter final : public FormatWriter {
 public:
  explicit ListingWriter(std::ostream& out) : out_(out) {}

  void fill(const htmhost::Session::Fill& fill, const htmhost::FaceNames& faces) override {
    const std::string text = htmhost::listing(fill.tokens, &faces);
    out_.write(text.data(), static_cast<std::streamsize>(text.size()));
  }

 private:
  std::ostream& out_;
};

std::unique_ptr<FormatWriter> makeListing(std::ostream& out) {
  return std::make_unique<ListingWriter>(out);
}

const Format kFormats[] = {
    {"listing", "one token a line (the default)", makeListing},
};

}  // namespace

std::span<const Format> formats() {
  return kFormats;
}

const Format* findFormat(std::string_view name) {
  for (const Format& format : kFormats) {
    if (format.name == name) return &format;
  }
  return nullptr;
}

}  // namespace htmread
