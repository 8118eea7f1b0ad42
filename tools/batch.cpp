#include "batch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <mutex>
#include <set>
#include <streambuf>
#include <thread>

#include "progress.h"

namespace htmread {

namespace fs = std::filesystem;

namespace {

// Output to a file descriptor through one large buffer: the fills' output
// is copied in and goes out a buffer at a time, at a flush and at the end,
// rather than in a system call per fill.  A failed write leaves errno as
// the system set it and fails the stream.
class DescriptorBuffer final : public std::streambuf {
 public:
  static constexpr std::streamsize kSize = 1 << 16;

  explicit DescriptorBuffer(int fd) : fd_(fd), buffer_(new char[kSize]) { reset(); }
  ~DescriptorBuffer() override { drain(); }
  DescriptorBuffer(const DescriptorBuffer&) = delete;
  DescriptorBuffer& operator=(const DescriptorBuffer&) = delete;

 protected:
  int_type overflow(int_type c) override {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
      *pptr() = traits_type::to_char_type(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }

  std::streamsize xsputn(const char* s, std::streamsize n) override {
    std::streamsize done = 0;
    while (done < n) {
      if (pptr() == epptr() && !drain()) break;
      const std::streamsize part = std::min<std::streamsize>(epptr() - pptr(), n - done);
      std::memcpy(pptr(), s + done, static_cast<size_t>(part));
      pbump(static_cast<int>(part));
      done += part;
    }
    return done;
  }

  int sync() override { return drain() ? 0 : -1; }

 private:
  void reset() { setp(buffer_.get(), buffer_.get() + kSize); }
  // Writes what the buffer holds; false when the system refused.
  bool drain() {
    const char* p = pbase();
    size_t left = static_cast<size_t>(pptr() - pbase());
    reset();
    while (left > 0) {
      const ssize_t written = ::write(fd_, p, left);
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) return false;
      p += written;
      left -= static_cast<size_t>(written);
    }
    return true;
  }

  int fd_;
  std::unique_ptr<char[]> buffer_;
};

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
              std::ostream& standardOutput, Reporter& reporter, const ProgressSink& progress) {
  std::string message;
  int status;
  if (path.empty()) {
    status = convertFile(input, standardOutput, options, message, progress);
  } else {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
      reporter.report("htmread: " + path + ": cannot write: " + std::strerror(errno));
      return kExitFile;
    }
    bool written;
    {
      DescriptorBuffer buffer(fd);
      std::ostream out(&buffer);
      status = convertFile(input, out, options, message, progress);
      written = static_cast<bool>(out.flush());
    }
    // Only a file is taken away again, never a device or a pipe named by -o.
    struct stat output {};
    const bool file = ::fstat(fd, &output) == 0 && S_ISREG(output.st_mode);
    written = ::close(fd) == 0 && written;
    if (status == 0 && !written) {
      status = kExitFile;
      message = "htmread: " + path + ": cannot write: " + std::strerror(errno);
    }
    if (status != 0 && file) {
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

  // Standard output, for every input without a file of its own.
  DescriptorBuffer standardBuffer(STDOUT_FILENO);
  std::ostream standardOutput(&standardBuffer);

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
      const int status = convertTo(input, paths[i], options, standardOutput, reporter, progress);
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
