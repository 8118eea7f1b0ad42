// Document input streams for the reader.
//
// Each stream object carries a HostStream whose read, seek and tell
// operations call back into the object.  The HostStream sits at the start of
// a small binding record that also points at its owner, so the callbacks,
// and anyone else holding the HostStream*, get the object back with
// StreamBase::from().
//
// Semantics, as the reader relies on them: read returns the count asked for
// unless the input ends, and 0 at the end; seek takes origin 0 (from the
// start) or 1 (from the current position), returns the new position, or -1
// for another origin or a position outside the input; tell gives the
// position after the last byte read.
#pragma once

#include <htmreader/htmreader.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace htmhost {

class StreamBase {
 public:
  virtual ~StreamBase() = default;
  StreamBase(const StreamBase&) = delete;
  StreamBase& operator=(const StreamBase&) = delete;

  HostStream* stream() { return &binding_.api; }
  // The stream object behind a HostStream, or null when the HostStream does
  // not belong to a StreamBase.
  static StreamBase* from(HostStream* stream);

  // The number of bytes the reader can read from the start; 0 while a
  // stream does not know it yet (see sizeKnown).
  virtual int32_t size() const = 0;
  virtual bool sizeKnown() const { return true; }

  // The operations as the reader calls them.
  virtual int32_t read(void* buffer, int32_t count) = 0;
  virtual int32_t seek(int32_t offset, int32_t origin) = 0;
  virtual int32_t tell() = 0;

 protected:
  StreamBase();

 private:
  struct Binding {
    HostStream api;  // first, so a HostStream* converts to the binding
    StreamBase* self;
  };
  static int32_t HTM_CALL readThunk(HostStream* stream, void* buffer, int32_t count);
  static int32_t HTM_CALL seekThunk(HostStream* stream, int32_t offset, int32_t origin);
  static int32_t HTM_CALL tellThunk(HostStream* stream);

  Binding binding_;
};

// A stream over bytes in memory, with faults to inject.
class MemoryStream final : public StreamBase {
 public:
  explicit MemoryStream(std::string_view bytes);
  explicit MemoryStream(std::vector<uint8_t> bytes);

  int32_t size() const override;
  int32_t read(void* buffer, int32_t count) override;
  int32_t seek(int32_t offset, int32_t origin) override;
  int32_t tell() override;

  // The stream behaves as if the input held only its first n bytes (or all
  // of them when it is shorter).  A negative n lifts the limit.
  void limitTo(int32_t n);
  // Every seek fails with -1 (the position does not move).
  void failSeeks(bool fail) { failSeeks_ = fail; }
  // Each read delivers at most n bytes (0 or less: no limit): a short read.
  void maxRead(int32_t n) { maxRead_ = n; }

  int32_t position() const { return position_; }
  uint64_t reads() const { return reads_; }
  uint64_t seeks() const { return seeks_; }
  uint64_t failedSeeks() const { return failedSeeks_; }
  uint64_t tells() const { return tells_; }
  uint64_t bytesDelivered() const { return delivered_; }

 private:
  std::vector<uint8_t> bytes_;
  int32_t limit_ = -1;
  int32_t maxRead_ = 0;
  bool failSeeks_ = false;
  int32_t position_ = 0;
  uint64_t reads_ = 0;
  uint64_t seeks_ = 0;
  uint64_t failedSeeks_ = 0;
  uint64_t tells_ = 0;
  uint64_t delivered_ = 0;
};

// A document to read from a file or standard input.
class InputStream : public StreamBase {
 public:
  // Opens `path` for reading; "-" means standard input.  On failure returns
  // null and puts a one-line reason in `error`.
  static std::unique_ptr<InputStream> open(const std::string& path, std::string& error);
  // Reads from an open file; closes it at the end when `own` is true.  A
  // file that can seek is read in place (a FileStream); one that cannot (a
  // pipe, a terminal) through a SpoolStream, so the reader can still seek
  // back in it.
  static std::unique_ptr<InputStream> fromFile(std::FILE* file, bool own, std::string& error);

  // True once reading failed for a reason other than the end of the input;
  // the input then ends where it failed.  failure() says why, in a few
  // words.
  virtual bool failed() const = 0;
  virtual std::string failure() const = 0;

  // The whole input when the stream holds it in memory (see FileStream):
  // the bytes a read from the start gives, for a host that looks them over
  // without reading them through the stream.
  virtual std::optional<std::string_view> contents() const { return std::nullopt; }
};

// A stream over a file that can seek.  A file of up to kHeldBytes is read
// in one piece when the stream is made and then served from memory, as
// often as the reader and the host go over it; a larger one is read as it
// is asked for, through a buffer of kBufferBytes when the stream owns the
// file.
class FileStream final : public InputStream {
 public:
  static constexpr int32_t kHeldBytes = 1 << 20;
  static constexpr size_t kBufferBytes = size_t{1} << 16;

  // A FileStream over `file`, or null with a reason when the file cannot
  // seek or is too large for a 32-bit stream.
  static std::unique_ptr<FileStream> seekable(std::FILE* file, bool own, std::string& error);
  ~FileStream() override;

  int32_t size() const override { return size_; }
  int32_t read(void* buffer, int32_t count) override;
  int32_t seek(int32_t offset, int32_t origin) override;
  int32_t tell() override { return position_; }

  bool failed() const override { return failed_; }
  std::string failure() const override { return failure_; }
  std::optional<std::string_view> contents() const override;

 private:
  FileStream(std::FILE* file, bool own) : file_(file), own_(own) {}

  std::FILE* file_;
  bool own_;
  bool failed_ = false;
  std::string failure_;
  int32_t size_ = 0;
  int32_t position_ = 0;
  bool held_ = false;
  std::vector<char> bytes_;         // a held file: what could be read of it
  std::unique_ptr<char[]> buffer_;  // the C library's buffer for a file read as asked
};

// The size of the input behind a HostStream: a StreamBase says it (0 when
// it does not know it yet, which the reader takes as a size not known); any
// other stream is measured by reading to its end and seeking back to where
// it was.  -1 when that fails.
int32_t streamSize(HostStream* stream);

}  // namespace htmhost
