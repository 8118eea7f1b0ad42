// Running documents through the reader's entry points, with every host-side
// check on: each fill's buffer is guarded, its output decoded on its own (a
// token never spans two fills), and after the context is freed the allocator
// must be back where it started.
//
// Session is the step-by-step form, for tests that interleave fills with
// questions about hotspots, summary and character set; runDocument and
// listDocument run a whole document.
#pragma once

#include <htmreader/htmreader.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/decoder.h"
#include "host/fillbuffer.h"
#include "host/host.h"
#include "host/notify.h"

namespace htmhost {

// One context of the reader, from allocation to release.
class Session {
 public:
  // Fetches the entry-point table and allocates a context with the host's
  // handle, notify callback and services.
  Session(Host& host, uint32_t flags);
  // Frees the context if free() was not called.
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // False when the table was incomplete or allocation gave null; error()
  // says which.
  bool ok() const { return context_ != nullptr; }
  const std::string& error() const { return error_; }

  const ReaderInterface& table() const { return table_; }
  HtmContext* context() const { return context_; }
  // What the reader stored through the result-flag pointer; -1 if nothing.
  int32_t allocFlag() const { return allocFlag_; }

  int32_t init(HostStream* stream, int32_t totalSize);

  struct Fill : FillCheck {
    int32_t result = 0;
    int32_t length = 0;
    int32_t percent = 0;
  };
  // One checked htmFillBuffer call with a buffer of bufferSize bytes plus
  // the reserve.  The percent value is carried from call to call, as the
  // reader reads it back.
  Fill fill(int32_t bufferSize);
  int32_t percent() const { return percent_; }
  bool done() const { return percent_ >= 100; }

  int32_t summary(SummaryRecord& record, int32_t index = 0);

  struct UrlAnswer {
    int32_t result = 0;
    std::string text;         // up to the first NUL within the capacity
    bool terminated = false;  // a NUL was written within the capacity
    bool overran = false;     // a byte past the capacity changed
  };
  UrlAnswer url(int32_t hotspot, int32_t capacity = 1024);
  int32_t hotspotHit(int32_t hotspot);
  uint32_t docCharset(uint32_t* reserved = nullptr);

  // htmFreeContext now; later calls do nothing and return 0.
  int32_t free();

 private:
  ReaderInterface table_{};
  HtmContext* context_ = nullptr;
  int32_t allocFlag_ = -1;
  int32_t percent_ = 0;
  std::string error_;
  std::unique_ptr<FillBuffer> buffer_;
};

struct RunOptions {
  uint32_t flags = 0;
  int32_t bufferSize = 4096;
  int32_t totalSize = -1;  // -1: the stream's size
  int maxCalls = 1000000;
};

struct RunResult {
  std::vector<Token> tokens;      // all fills, in order
  std::vector<int32_t> percents;  // per fill call
  std::vector<int32_t> results;   // per fill call
  std::vector<int32_t> lengths;   // per fill call
  int32_t allocFlag = -1;
  int32_t initResult = 0;
  bool allocated = false;  // the context was allocated
  bool framingOk = true;
  bool reserveOk = true;
  bool memoryOk = true;  // every block freed, no bad free
  size_t leakedBlocks = 0;
  uint64_t badFrees = 0;
  std::string error;  // every failed check, "; "-separated; empty when all held
  size_t calls = 0;   // htmFillBuffer calls
  FaceNames faces;    // the host's face names at the end

  bool ok() const { return error.empty(); }
};

// Runs the whole document on `stream`: allocate, start, fill until 100
// percent (more than maxCalls fills is an error), free.
RunResult runDocument(Host& host, HostStream* stream, const RunOptions& options = {});

// The listing of a run, face names included, with an "ERROR: ..." line at
// the end when a check failed.
std::string listRun(const RunResult& run);

// listRun of `html` run from memory with a fresh host.
std::string listDocument(std::string_view html, const RunOptions& options = {});

}  // namespace htmhost
