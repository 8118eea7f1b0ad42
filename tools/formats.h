// The output forms of htmread.  Each is one row of the table: a name for
// --format=, a line for the usage text, and a function from the finished run
// to its output.  A new form is a new function and a new row.
#pragma once

#include <ostream>
#include <span>
#include <string_view>

#include "host/driver.h"

namespace htmread {

struct Format {
  std::string_view name;
  std::string_view description;
  void (*write)(const htmhost::RunResult& run, std::ostream& out);
};

std::span<const Format> formats();
// The format of that name, or null.
const Format* findFormat(std::string_view name);

}  // namespace htmread
