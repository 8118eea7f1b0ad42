#include "batch.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <mutex>
#include <set>
#include <thread>

#include "progress.h"

namespace htmread {

namespace fs = std::filesystem;

namespace {

// Messages from several jobs, each a whole line, with the bar kept off them.
class Reporter {
 public:
  explicit Reporter(ProgressBar& bar) : bar_(bar) {}
  void report(const std::string& message) {
    std::lock_guard<std::mutex> lock(mutex_);
    bar_.clear();
    std::cerr << message << "\n" << std::flush;
  }

 private:
  ProgressBar& bar_;
  std::mutex mutex_;
};

// Converts one input to `path` (standard output when empty).  A failed
// conversion leaves no output file behind.
int convertTo(const std::string& input, const std::string& path, const ConvertOptions& options,
              Reporter& reporter, const ProgressSink& progress) {
  std::string message;
  int status;
  if (path.empty()) {
    status = convertFile(input, std::cout, options, message, progress);
  } else {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
      reporter.report("htmread: " + path + ": cannot write: " + std::strerror(errno));
      return kExitFile;
    }
    status = convertFile(input, out, options, message, progress);
    out.close();
    if (status == 0 && !out) {
      status = kExitFile;
      message = "htmread: " + path + ": cannot write: " + std::strerror(errno);
    }
    if (status != 0) {
      std::error_code ignored;
      fs::remove(path, ignored);
    }
  }
  if (status != 0) reporter.report(message);
  return status;
}

}  // namespace

std::string outputName(const std::string& input, const Format& format) {
  if (input == "-") return "stdin" + std::string(format.extension);
  fs::path name = fs::path(input).filename();
  if (name.empty()) name = fs::path(input).parent_path().filename();
  name.replace_extension(fs::path(std::string(format.extension)));
  return name.string();
}

int convertAll(const BatchOptions& batch, const ConvertOptions& options) {
  ProgressBar bar(batch.progress);
  Reporter reporter(bar);
  const size_t total = batch.inputs.size();
  const bool folder = total > 1 && !batch.output.empty();

  std::vector<std::string> paths(total, batch.output);
  if (folder) {
    std::error_code ec;
    fs::create_directories(batch.output, ec);
    if (ec || !fs::is_directory(batch.output)) {
      reporter.report("htmread: " + batch.output + ": not a folder to write into" +
                      (ec ? ": " + ec.message() : std::string()));
      return kExitFile;
    }
    std::set<std::string> taken;
    for (size_t i = 0; i < total; ++i) {
      const std::string name = outputName(batch.inputs[i], *options.format);
      if (!taken.insert(name).second) {
        reporter.report("htmread: " + batch.inputs[i] + ": another input is also written to " +
                        name);
        return kExitUsage;
      }
      paths[i] = (fs::path(batch.output) / name).string();
    }
  }

  std::atomic<size_t> next{0};
  std::atomic<size_t> done{0};
  std::atomic<int> worst{0};
  auto work = [&]() {
    for (size_t i = next++; i < total; i = next++) {
      const std::string& input = batch.inputs[i];
      ProgressSink progress;
      if (bar.active() && (total > 1 || fileSize(input) >= ProgressBar::kMinBytes)) {
        progress = [&, input](int32_t percent) { bar.show(input, percent, done.load(), total); };
      }
      const int status = convertTo(input, paths[i], options, reporter, progress);
      ++done;
      int seen = worst.load();
      while (status > seen && !worst.compare_exchange_weak(seen, status)) {
      }
    }
  };
  // Several jobs only when each input has a file of its own: on standard
  // output the documents must not be mixed.
  const unsigned jobs =
      folder ? std::max(1u, std::min<unsigned>(batch.jobs, static_cast<unsigned>(total))) : 1;
  std::vector<std::thread> threads;
  for (unsigned k = 1; k < jobs; ++k) threads.emplace_back(work);
  work();
  for (std::thread& t : threads) t.join();
  bar.clear();
  return worst.load();
}

}  // namespace htmread
