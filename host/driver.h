// Running documents through the reader's entry points, with every host-side
// check on: each fill's buffer is guarded, its output decoded on its own (a
// token never spans two fills), and after the context is freed the allocator
// must be back where it started.
//
// Session is the step-by-step form, for tests that interleave fills with
// questions about hotspots, summary and character set; runDocument and
// listDocument run a whole document and keep all of its output;
// streamDocument hands each fill on as it comes and keeps none of it.
#pragma once

#include <htmreader/htmreader.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/buffer_sizes.h"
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
    int32_t size = 0;  // the size passed to the reader
    int32_t result = 0;
    int32_t length = 0;
    int32_t percent = 0;
  };
  // One checked htmFillBuffer call with a buffer of bufferSize bytes plus
  // the reserve.  The percent value is carried from call to call, as the
  // reader reads it back.  Calls may differ in size: each is checked against
  // its own bound, in a buffer that keeps the room of the largest call so
  // far, so writes meant for an earlier, larger call land on the guard.
  Fill fill(int32_t bufferSize);
  // The same into `fill`, reusing what it holds: the storage of the last
  // fill's tokens makes this fill's, so a host that reads fill after fill
  // into one record allocates next to nothing per token.
  void fill(int32_t bufferSize, Fill& fill);
  // With false, fills are checked as ever but their tokens are not copied
  // out: they are read in place from Fill::bytes.
  void keepTokens(bool keep) { keepTokens_ = keep; }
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
  std::vector<Token> spare_;  // tokens of earlier fills, for their storage
  bool keepTokens_ = true;
};

struct RunOptions {
  uint32_t flags = 0;
  // The size of every fill, unless one of the next two is set.
  int32_t bufferSize = 4096;
  // When not empty, the sizes of successive fills, from the first again
  // when they run out.
  std::vector<int32_t> bufferSizes = {};
  // When set (and bufferSizes is empty), each fill's size is drawn from
  // [0, bufferSize] by BufferSizes::random with this seed.
  std::optional<uint64_t> sizeSeed = std::nullopt;
  int32_t totalSize = -1;  // -1: the stream's size
  int64_t maxCalls = 1000000;
  // False: a sink reads each fill's tokens in place (Fill::bytes), and
  // Fill::tokens stays empty.
  bool keepTokens = true;

  // The sizes these options give, from the first fill on.
  BufferSizes sizes() const;
};

// What a run found, apart from its output.
struct RunStatus {
  int32_t allocFlag = -1;
  int32_t initResult = 0;
  bool allocated = false;  // the context was allocated
  bool framingOk = true;
  bool reserveOk = true;
  bool memoryOk = true;  // every block freed, no bad free
  size_t leakedBlocks = 0;
  uint64_t badFrees = 0;
  std::string error;     // every failed check, "; "-separated; empty when all held
  size_t calls = 0;      // htmFillBuffer calls
  bool stopped = false;  // the sink ended the run before 100 percent
  FaceNames faces;       // the host's face names at the end

  bool ok() const { return error.empty(); }
};

// A run with all of its output.
struct RunResult : RunStatus {
  std::vector<Token> tokens;      // all fills, in order
  std::vector<int32_t> sizes;     // per fill call: the size passed
  std::vector<int32_t> percents;  // per fill call
  std::vector<int32_t> results;   // per fill call
  std::vector<int32_t> lengths;   // per fill call
};

// Sees each fill of a run as it is made, with the host's face names as they
// stand after it (a FONT token names a face registered before it is
// written).  Returning false ends the run there: the context is freed and
// the run reports stopped, with no error of its own.
using FillSink = std::function<bool(const Session::Fill& fill, const FaceNames& faces)>;

// Runs the whole document on `stream`: allocate, start, fill until 100
// percent (more than maxCalls fills is an error), free.  Each fill goes to
// `sink` and is not kept, so the memory a run takes does not grow with the
// document.
RunStatus streamDocument(Host& host, HostStream* stream, const RunOptions& options,
                         const FillSink& sink);

// The same with the session at hand, for a sink that asks the reader about
// what a fill holds (a hotspot's address) before the next fill is made.
using SessionSink =
    std::function<bool(Session& session, const Session::Fill& fill, const FaceNames& faces)>;
RunStatus streamDocument(Host& host, HostStream* stream, const RunOptions& options,
                         const SessionSink& sink);

// streamDocument keeping every fill's tokens and figures.
RunResult runDocument(Host& host, HostStream* stream, const RunOptions& options = {});

// The listing of a run, face names included, with an "ERROR: ..." line at
// the end when a check failed.
std::string listRun(const RunResult& run);

// listRun of `html` run from memory with a fresh host.
std::string listDocument(std::string_view html, const RunOptions& options = {});

}  // namespace htmhost
