/*
 * Runs documents through the reader's entry-point table and gathers failed host-side checks into
 * one error string. A Session owns one context: construction allocates it, init hands over the
 * stream, repeated fills advance the percent value, and free or destruction releases it.
 * streamDocument drives that sequence with a single reused fill record, shows it to a sink before
 * the next fill overwrites it, and then compares the allocator's counters with those taken at the
 * start. runDocument is a sink that copies what it sees, and the list functions turn its result
 * into text.
 */
#include "host/driver.h"

#include <algorithm>
#include <cstring>

#include "host/listing.h"
#include "host/streams.h"

namespace htmhost {

namespace {

// Slots a host calls; 4, 6 and 7 stay empty.
bool tableComplete(const ReaderInterface& t, std::string& error) {
  const struct {
    bool present;
    const char* what;
  } slots[] = {{t.allocateContext != nullptr, "0 (allocateContext)"},
               {t.freeContext != nullptr, "1 (freeContext)"},
               {t.initDoc != nullptr, "2 (initDoc)"},
               {t.fillBuffer != nullptr, "3 (fillBuffer)"},
               {t.getSummaryInfo != nullptr, "5 (getSummaryInfo)"},
               {t.getURL != nullptr, "8 (getURL)"},
               {t.getDocCharset != nullptr, "9 (getDocCharset)"}};
  // Stops at the first null slot, so the message names one slot even when several are empty.
  for (const auto& slot : slots) {
    if (!slot.present) {
      error = std::string("interface table slot ") + slot.what + " is null";
      return false;
    }
  }
  return true;
}

// Collects check failures, keeping the message short when a run goes wrong
// in every fill.
class Errors {
 public:
  void add(const std::string& what) {
    // Counts past the limit too, because text() needs the full count: with 11 failures it gives
    // the first 8 messages and then "; and 3 more".
    if (++count_ <= kKept) {
      if (!text_.empty()) text_ += "; ";
      text_ += what;
    }
  }
  std::string text() const {
    if (count_ <= kKept) return text_;
    return text_ + "; and " + std::to_string(count_ - kKept) + " more";
  }

 private:
  static constexpr size_t kKept = 8;
  size_t count_ = 0;
  std::string text_;
};

}  // namespace

// ---------------------------------------------------------------------------
// Session

Session::Session(Host& host, uint32_t flags) {
  ReaderInterface* returned = htmGetReaderInterface(&table_);
  if (returned != &table_) {
    error_ = "htmGetReaderInterface did not return the table it was given";
    return;
  }
  // An early return leaves context_ null, which is what ok() tests; error_ has been set by then.
  if (!tableComplete(table_, error_)) return;
  context_ = table_.allocateContext(host.handle(), host.notifyCallback(), &allocFlag_,
                                    host.services(), flags);
  if (context_ == nullptr) error_ = "allocateContext returned null";
}

Session::~Session() {
  free();
}

int32_t Session::init(HostStream* stream, int32_t totalSize) {
  return table_.initDoc(context_, nullptr, totalSize, stream);
}

Session::Fill Session::fill(int32_t bufferSize) {
  Fill fill;
  this->fill(bufferSize, fill);
  return fill;
}

void Session::fill(int32_t bufferSize, Fill& fill) {
  // checkFill needs an empty token vector, so the last fill's tokens move to spare_ first, where
  // decoding picks their storage up again.
  recycleTokens(fill.tokens, spare_);
  // The buffer is replaced only by a larger one. Its capacity is never below 0, so a negative size
  // reuses whatever buffer exists, and the reader is still passed the negative size.
  if (!buffer_ || buffer_->capacity() < bufferSize)
    buffer_ = std::make_unique<FillBuffer>(bufferSize);
  // Arming rewrites room and guard for this size. It also ends the life of the bytes view that an
  // earlier fill record may still hold.
  buffer_->arm(bufferSize);
  fill.size = bufferSize;
  // A length the reader does not write shows as an error.
  fill.length = -1;
  // The reader gets its own last percent value back through this in-out argument; done() looks at
  // the value it leaves there.
  fill.percent = percent_;
  fill.result =
      table_.fillBuffer(context_, buffer_->data(), &fill.length, &fill.percent, bufferSize);
  percent_ = fill.percent;
  // checkFill clears the error text, so the percent check has to come after it and append.
  checkFill(*buffer_, fill.length, fill, &spare_, keepTokens_);
  if (fill.percent < 0 || fill.percent > 100) {
    if (!fill.error.empty()) fill.error += "; ";
    fill.error += "percent " + std::to_string(fill.percent) + " is outside 0 to 100";
  }
}

int32_t Session::summary(SummaryRecord& record, int32_t index) {
  return table_.getSummaryInfo(context_, &record, index);
}

// Calls the reader with a buffer that has 64 guard bytes behind the stated capacity, then looks
// for changes there. With capacity 0 or less the room is 0: the whole buffer is guard, no NUL is
// searched for and the text stays empty.
Session::UrlAnswer Session::url(int32_t hotspot, int32_t capacity) {
  constexpr size_t kGuard = 64;
  constexpr char kGuardByte = '\x5A';
  size_t room = capacity > 0 ? static_cast<size_t>(capacity) : 0;
  std::vector<char> buffer(room + kGuard, kGuardByte);
  UrlAnswer answer;
  answer.result = table_.getURL(context_, hotspot, buffer.data(), capacity);
  for (size_t i = room; i < buffer.size(); ++i)
    answer.overran = answer.overran || buffer[i] != kGuardByte;
  const void* nul = std::memchr(buffer.data(), '\0', room);
  answer.terminated = nul != nullptr;
  // Without a NUL inside the capacity the text is left empty, even if the reader wrote bytes
  // there; terminated tells the two cases apart.
  size_t n =
      nul != nullptr ? static_cast<size_t>(static_cast<const char*>(nul) - buffer.data()) : 0;
  answer.text.assign(buffer.data(), n);
  return answer;
}

int32_t Session::hotspotHit(int32_t hotspot) {
  return htmHotspotHit(context_, hotspot, nullptr);
}

uint32_t Session::docCharset(uint32_t* reserved) {
  return table_.getDocCharset(context_, reserved);
}

int32_t Session::free() {
  if (context_ == nullptr) return 0;
  HtmContext* context = context_;
  // Cleared before the call, so a second free(), or the destructor after an explicit one, finds
  // null and does nothing. From here on ok() is false.
  context_ = nullptr;
  return table_.freeContext(context);
}

// ---------------------------------------------------------------------------
// Whole documents

BufferSizes RunOptions::sizes() const {
  // An explicit list wins over a seed, and a seed over the fixed size; with a seed, bufferSize
  // becomes the upper limit of the draw.
  if (!bufferSizes.empty()) return BufferSizes::cycle(bufferSizes);
  if (sizeSeed) return BufferSizes::random(*sizeSeed, bufferSize);
  return BufferSizes::fixed(bufferSize);
}

RunStatus streamDocument(Host& host, HostStream* stream, const RunOptions& options,
                         const FillSink& sink) {
  return streamDocument(host, stream, options,
                        [&sink](Session&, const Session::Fill& fill, const FaceNames& faces) {
                          return sink(fill, faces);
                        });
}

RunStatus streamDocument(Host& host, HostStream* stream, const RunOptions& options,
                         const SessionSink& sink) {
  RunStatus run;
  Errors errors;
  Allocator& allocator = host.allocator();
  // The host may have served earlier documents, so the run is judged by the change in these
  // counters and not by their absolute values.
  const size_t liveBefore = allocator.liveBlocks();
  const uint64_t badBefore = allocator.badFrees();

  int32_t totalSize = options.totalSize >= 0 ? options.totalSize : streamSize(stream);
  // A stream that cannot be measured is recorded as an error, but the run still goes ahead with a
  // total size of 0.
  if (totalSize < 0) {
    errors.add("the stream's size cannot be measured");
    totalSize = 0;
  }
  BufferSizes sizes = options.sizes();
  {
    // The inner scope destroys the session before the allocator is examined, on the
    // failed-allocation path as well.
    Session session(host, options.flags);
    run.allocFlag = session.allocFlag();
    run.allocated = session.ok();
    if (!session.ok()) {
      errors.add(session.error());
    } else {
      session.keepTokens(options.keepTokens);
      run.initResult = session.init(stream, totalSize);
      Session::Fill fill;  // one record for every fill, its storage reused
      while (!session.done()) {
        // Tested before the fill: with maxCalls 3, three fills are made and the error comes only
        // if the third left the percent below 100. A negative maxCalls counts as 0.
        if (run.calls >= static_cast<uint64_t>(std::max<int64_t>(options.maxCalls, 0))) {
          errors.add("no 100 percent after " + std::to_string(run.calls) + " fills");
          break;
        }
        session.fill(sizes.next(), fill);
        ++run.calls;
        run.framingOk = run.framingOk && fill.framingOk;
        run.reserveOk = run.reserveOk && fill.reserveOk;
        if (!fill.error.empty())
          errors.add("fill " + std::to_string(run.calls) + ": " + fill.error);
        if (!sink(session, fill, host.notifier().faces())) {
          // A sink that declines the fill which reached 100 percent has not cut anything short, so
          // stopped stays false then.
          run.stopped = !session.done();
          break;
        }
      }
      session.free();
    }
  }

  size_t liveAfter = allocator.liveBlocks();
  // The counts are unsigned, so a drop must not be subtracted: 10 live before and 12 after gives
  // 2, while 8 after gives 0 instead of wrapping.
  run.leakedBlocks = liveAfter > liveBefore ? liveAfter - liveBefore : 0;
  run.badFrees = allocator.badFrees() - badBefore;
  if (run.leakedBlocks != 0) {
    run.memoryOk = false;
    errors.add(std::to_string(run.leakedBlocks) + " blocks not freed");
  }
  if (run.badFrees != 0) {
    run.memoryOk = false;
    errors.add(std::to_string(run.badFrees) + " frees of blocks not live");
  }
  run.faces = host.notifier().faces();
  run.error = errors.text();
  return run;
}

RunResult runDocument(Host& host, HostStream* stream, const RunOptions& options) {
  RunResult run;
  // Copies the figures and tokens, because streamDocument reuses the one fill record for the next
  // call.
  auto keep = [&run](const Session::Fill& fill, const FaceNames&) {
    run.sizes.push_back(fill.size);
    run.percents.push_back(fill.percent);
    run.results.push_back(fill.result);
    run.lengths.push_back(fill.length);
    run.tokens.insert(run.tokens.end(), fill.tokens.begin(), fill.tokens.end());
    return true;
  };
  // Assigns the RunStatus part alone; the vectors that keep has filled in the derived part
  // survive. Assigning to run as a whole would lose them.
  static_cast<RunStatus&>(run) = streamDocument(host, stream, options, keep);
  return run;
}

std::string listRun(const RunResult& run) {
  std::string text = listing(run.tokens, &run.faces);
  if (!run.error.empty()) text += "ERROR: " + run.error + "\n";
  return text;
}

std::string listDocument(std::string_view html, const RunOptions& options) {
  Host host;
  MemoryStream stream(html);
  return listRun(runDocument(host, stream.stream(), options));
}

}  // namespace htmhost
