// Helpers for the link tests: a document read to its end with a host that
// the test sets up first, the session kept open for questions about
// hotspots; a temporary folder; PATH pointed at a folder for one test.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "host/driver.h"
#include "host/host.h"
#include "host/listing.h"
#include "host/streams.h"
#include "support/run.h"

namespace linktest {

class Reading {
 public:
  explicit Reading(std::string_view html, uint32_t flags = 0)
      : stream_(html), session_(host, flags), size_(static_cast<int32_t>(html.size())) {}

  htmhost::Host host;  // set it up before read()

  // Starts the document and fills until 100 percent.
  void read(int32_t bufferSize = 4096) {
    initResult = session_.init(stream_.stream(), size_);
    for (int calls = 0; !session_.done() && calls < 100000; ++calls) {
      htmhost::Session::Fill fill = session_.fill(bufferSize);
      results.push_back(fill.result);
      if (!fill.error.empty()) errors += fill.error + "; ";
      tokens.insert(tokens.end(), fill.tokens.begin(), fill.tokens.end());
    }
  }

  // The listing after the preamble.
  std::string listing() {
    return htmtest::withoutPreamble(htmhost::listing(tokens, &host.notifier().faces()));
  }
  std::string url(int32_t hotspot, int32_t capacity = 1024) {
    return session_.url(hotspot, capacity).text;
  }
  htmhost::Session& session() { return session_; }
  HtmContext* cx() { return session_.context(); }
  bool anyResult(int32_t r) const {
    for (int32_t x : results)
      if (x == r) return true;
    return false;
  }
  // Frees the context; true when every block came back.
  bool freeAndCheck() {
    session_.free();
    return host.allocator().liveBlocks() == 0 && host.allocator().badFrees() == 0;
  }

  std::vector<htmhost::Token> tokens;
  std::vector<int32_t> results;
  std::string errors;
  int32_t initResult = 0;

 private:
  htmhost::MemoryStream stream_;
  htmhost::Session session_;
  int32_t size_;
};

// A fresh folder under the system's temporary folder, removed at the end.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "htmlinks.XXXXXX").string();
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) != nullptr) path_ = name.data();
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(std::string_view name, std::string_view content = "x") const {
    const std::string p = path_ + "/" + std::string(name);
    std::ofstream(p) << content;
    return p;
  }

 private:
  std::string path_;
};

// PATH for the life of the object, put back afterwards.
class ScopedPath {
 public:
  explicit ScopedPath(const std::string& path) {
    if (const char* old = getenv("PATH")) {
      had_ = true;
      old_ = old;
    }
    setenv("PATH", path.c_str(), 1);
  }
  ~ScopedPath() {
    if (had_)
      setenv("PATH", old_.c_str(), 1);
    else
      unsetenv("PATH");
  }
  ScopedPath(const ScopedPath&) = delete;
  ScopedPath& operator=(const ScopedPath&) = delete;

 private:
  bool had_ = false;
  std::string old_;
};

// A stand-in xdg-email in `dir` that writes each argument on a line of
// `dir`/mail.log.
inline void writeFakeMailProgram(const TempDir& dir) {
  const std::string script = dir.path() + "/xdg-email";
  std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> '"
                        << dir.path() << "/mail.log'\n";
  std::filesystem::permissions(script, std::filesystem::perms::owner_all);
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace linktest
