// The output forms of htmread.  Each is one row of the table: a name for
// --format=, a line for the usage text, and a function that makes its
// writer.  A writer is given the fills one at a time, as the run makes them,
// and writes each one out before the next is made, so no form holds the
// document's output.  A new form is a new writer and a new row.
#pragma once

#include <memory>
#include <ostream>
#include <span>
#include <string_view>

#include "host/driver.h"

namespace htmread {

class FormatWriter {
 public:
  virtual ~FormatWriter() = default;
  // One fill, with the host's face names as they stand after it.
  virtual void fill(const htmhost::Session::Fill& fill, const htmhost::FaceNames& faces) = 0;
  // After the last fill.
  virtual void finish() {}
};

struct Format {
  std::string_view name;
  std::string_view description;
  std::unique_ptr<FormatWriter> (*make)(std::ostream& out);
};

std::span<const Format> formats();
// The format of that name, or null.
const Format* findFormat(std::string_view name);

}  // namespace htmread
