/*
 * Draws a progress bar on one line of standard error, redrawing it in place, and measures files; a
 * mutex guards the drawing state, so threads may share a bar.
 */
#include "progress.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

namespace htmread {

ProgressBar::ProgressBar(bool enabled) : terminal_(enabled && isatty(STDERR_FILENO) == 1) {}

ProgressBar::~ProgressBar() {
  clear();
}

void ProgressBar::show(const std::string& name, int32_t percent, size_t done, size_t total) {
  if (!terminal_) return;
  std::lock_guard<std::mutex> lock(mutex_);
  // An unchanged percent is not drawn again unless the bar was cleared meanwhile.
  if (percent == lastPercent_ && drawn_) return;
  lastPercent_ = percent;
  constexpr int kWidth = 30;
  // 50 percent fills 15 of the 30 places.
  const int filled = percent * kWidth / 100;
  std::string bar(static_cast<size_t>(filled), '#');
  bar.resize(kWidth, '.');
  // Longer names keep their last 37 characters after the dots, 40 in all.
  std::string label = name.size() > 40 ? "..." + name.substr(name.size() - 37) : name;
  if (total > 1) label = "[" + std::to_string(done) + "/" + std::to_string(total) + "] " + label;
  std::fprintf(stderr, "\r\033[K%s [%s] %3d%%", label.c_str(), bar.c_str(), percent);
  std::fflush(stderr);
  drawn_ = true;
}

void ProgressBar::clear() {
  if (!terminal_) return;
  std::lock_guard<std::mutex> lock(mutex_);
  if (!drawn_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  drawn_ = false;
}

int64_t fileSize(const std::string& path) {
  struct stat info;
  if (path == "-" || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  return static_cast<int64_t>(info.st_size);
}

}  // namespace htmread
