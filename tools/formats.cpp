#include "formats.h"

#include "host/listing.h"

namespace htmread {

namespace {

void writeListing(const htmhost::RunResult& run, std::ostream& out) {
  out << htmhost::listing(run.tokens, &run.faces);
}

const Format kFormats[] = {
    {"listing", "one token a line (the default)", writeListing},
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
