// A progress bar on standard error, driven by the percent figure of the
// fills.  It draws only when standard error is a terminal, and only for
// input large enough to take a moment; otherwise it does nothing.
#pragma once

#include <cstdint>
#include <mutex>
#include <string>

namespace htmread {

class ProgressBar {
 public:
  // Input below this many bytes shows no bar.
  static constexpr int64_t kMinBytes = 4 << 20;

  // `enabled`: the caller allows a bar (not --no-progress); the terminal
  // test is made here.
  explicit ProgressBar(bool enabled);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  bool active() const { return terminal_; }
  // One document's percent, with its name and the files done of all.
  void show(const std::string& name, int32_t percent, size_t done, size_t total);
  // Takes the bar off the line (before a message, and at the end).
  void clear();

 private:
  bool terminal_;
  bool drawn_ = false;
  int32_t lastPercent_ = -1;
  std::mutex mutex_;
};

// The size of a file in bytes, or -1 (standard input, or not a file).
int64_t fileSize(const std::string& path);

}  // namespace htmread
