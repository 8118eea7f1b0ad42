// Converting the inputs of one htmread command: one document to standard
// output or to -o FILE, several to standard output one after another or,
// with -o naming a folder, each to a file of its own there, -j of them at
// a time.  A failing input is reported by name and the others go on.
#pragma once

#include <string>
#include <vector>

#include "convert.h"

namespace htmread {

struct BatchOptions {
  std::vector<std::string> inputs;
  std::string output;  // empty: standard output
  unsigned jobs = 1;
  bool progress = true;  // a bar on a terminal for large input
};

// The exit status: 0 when every input was converted, else the highest
// status of a failing one.
int convertAll(const BatchOptions& batch, const ConvertOptions& options);

// The file an input is written to inside an output folder: its name with
// the form's extension in place of its own ("stdin" for standard input).
std::string outputName(const std::string& input, const Format& format);

}  // namespace htmread
