/*
 * Lets a C-style HostStream table of read, seek and tell functions drive C++ stream objects, and
 * chooses the object that suits an input. Opening by path leads to fromFile(), which gives
 * seekable files to FileStream and spools the others. Positions and sizes are 32-bit throughout,
 * so sums are made in 64 bits and larger files are refused. MemoryStream also counts its calls and
 * can be told to shorten reads or fail seeks.
 */
#include "host/streams.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>

#include "host/spool_stream.h"

namespace htmhost {

// ---------------------------------------------------------------------------
// StreamBase

StreamBase::StreamBase() : binding_{} {
  binding_.api.read = readThunk;
  binding_.api.seek = seekThunk;
  binding_.api.tell = tellThunk;
  // The thunks receive only the HostStream pointer and reach the object through self. The cast
  // from HostStream to Binding relies on api being at the very start of Binding.
  binding_.self = this;
}

StreamBase* StreamBase::from(HostStream* stream) {
  // The address of readThunk serves as the mark of a table made by StreamBase; the cast below is
  // valid only after this test. Replacing that entry in a binding would make its stream look
  // foreign.
  if (stream == nullptr || stream->read != readThunk) return nullptr;
  return reinterpret_cast<Binding*>(stream)->self;
}

int32_t HTM_CALL StreamBase::readThunk(HostStream* stream, void* buffer, int32_t count) {
  return reinterpret_cast<Binding*>(stream)->self->read(buffer, count);
}

int32_t HTM_CALL StreamBase::seekThunk(HostStream* stream, int32_t offset, int32_t origin) {
  return reinterpret_cast<Binding*>(stream)->self->seek(offset, origin);
}

int32_t HTM_CALL StreamBase::tellThunk(HostStream* stream) {
  return reinterpret_cast<Binding*>(stream)->self->tell();
}

namespace {

// The target of a seek within [0, size], or -1.
int64_t seekTarget(int32_t position, int32_t size, int32_t offset, int32_t origin) {
  int64_t target;
  if (origin == 0) {
    target = offset;
  } else if (origin == 1) {
    target = static_cast<int64_t>(position) + offset;
  } else {
    return -1;
  }
  // A target equal to size is allowed, so a seek to the end works. With position 10 and size 100,
  // offset 90 from origin 1 gives 100, while offset 91 gives -1.
  return target < 0 || target > size ? -1 : target;
}

}  // namespace

// ---------------------------------------------------------------------------
// MemoryStream

MemoryStream::MemoryStream(std::string_view bytes) : bytes_(bytes.begin(), bytes.end()) {}

MemoryStream::MemoryStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}

int32_t MemoryStream::size() const {
  // Bytes beyond INT32_MAX are left out, as a 32-bit position cannot reach them.
  int32_t all = static_cast<int32_t>(std::min<size_t>(bytes_.size(), INT32_MAX));
  return limit_ < 0 ? all : std::min(all, limit_);
}

void MemoryStream::limitTo(int32_t n) {
  // A negative n lifts the limit. Otherwise position_ is pulled back to the new end, so that
  // size() - position_ in read() never goes below zero: at position 50, limitTo(20) moves to 20,
  // and lifting the limit later does not move it back.
  limit_ = n < 0 ? -1 : n;
  position_ = std::min(position_, size());
}

int32_t MemoryStream::read(void* buffer, int32_t count) {
  ++reads_;
  if (buffer == nullptr || count <= 0) return 0;
  int32_t n = std::min(count, size() - position_);
  // A positive maxRead_ caps each call, so a caller can get a short count well before the end and
  // must call again for the rest.
  if (maxRead_ > 0) n = std::min(n, maxRead_);
  if (n <= 0) return 0;
  std::memcpy(buffer, bytes_.data() + position_, static_cast<size_t>(n));
  position_ += n;
  delivered_ += static_cast<uint64_t>(n);
  return n;
}

int32_t MemoryStream::seek(int32_t offset, int32_t origin) {
  ++seeks_;
  // A refused seek counts in both seeks_ and failedSeeks_ and leaves position_ as it was.
  int64_t target = failSeeks_ ? -1 : seekTarget(position_, size(), offset, origin);
  if (target < 0) {
    ++failedSeeks_;
    return -1;
  }
  position_ = static_cast<int32_t>(target);
  return position_;
}

int32_t MemoryStream::tell() {
  ++tells_;
  return position_;
}

// ---------------------------------------------------------------------------
// InputStream

std::unique_ptr<InputStream> InputStream::open(const std::string& path, std::string& error) {
  if (path == "-") {
    // Standard input is not owned, so it stays open when the stream goes.
    auto stream = fromFile(stdin, false, error);
    if (stream == nullptr) error = "standard input: " + error;
    return stream;
  }
  std::error_code ec;
  // fopen can succeed on a directory and fail only at the first read, so this is tested first.
  // With ec the test does not throw; a path that cannot be examined goes on to fopen, which gives
  // the reason.
  if (std::filesystem::is_directory(path, ec)) {
    error = path + ": is a directory";
    return nullptr;
  }
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = path + ": " + std::strerror(errno);
    return nullptr;
  }
  auto stream = fromFile(file, true, error);
  if (stream == nullptr) error = path + ": " + error;
  return stream;
}

std::unique_ptr<InputStream> InputStream::fromFile(std::FILE* file, bool own, std::string& error) {
  struct stat status {};
  if (::fstat(::fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
    error = "is a directory";
    if (own) std::fclose(file);
    return nullptr;
  }
  // A pipe or terminal fails here, whereas standard input redirected from a regular file passes
  // and needs no spool.
  if (std::ftell(file) >= 0 && std::fseek(file, 0, SEEK_CUR) == 0)
    return FileStream::seekable(file, own, error);
  // Not seekable: keep what is read in a spool.
  std::clearerr(file);
  return SpoolStream::create(file, own, error);
}

// ---------------------------------------------------------------------------
// FileStream

std::unique_ptr<FileStream> FileStream::seekable(std::FILE* file, bool own, std::string& error) {
  // From here the stream holds the file, so the error returns below also close it when it is
  // owned.
  std::unique_ptr<FileStream> stream(new FileStream(file, own));
  // A regular file's size is known without moving in it; the C library's
  // buffer can then still be chosen before the first read.
  struct stat status {};
  long end = -1;
  if (::fstat(::fileno(file), &status) == 0 && S_ISREG(status.st_mode) &&
      status.st_size <= LONG_MAX) {
    end = static_cast<long>(status.st_size);
  } else if (std::fseek(file, 0, SEEK_END) == 0) {
    end = std::ftell(file);
  }
  // Rewinds to the start, so the stream covers the whole file wherever the caller had left it.
  if (end < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
    error = std::string("cannot seek: ") + std::strerror(errno);
    return nullptr;
  }
  if (end > INT32_MAX) {
    error = "too large for a 32-bit stream";
    return nullptr;
  }
  stream->size_ = static_cast<int32_t>(end);
  // A small file is read whole now, and later reads and seeks do not touch the FILE. If fewer
  // bytes arrive than expected, bytes_ shrinks to them but size_ keeps the expected figure. A read
  // error still returns a stream, with the failure recorded.
  if (stream->size_ <= kHeldBytes) {
    stream->held_ = true;
    stream->bytes_.resize(static_cast<size_t>(stream->size_));
    const size_t got = std::fread(stream->bytes_.data(), 1, stream->bytes_.size(), file);
    if (got < stream->bytes_.size() && std::ferror(file)) {
      stream->failed_ = true;
      stream->failure_ = std::string("read error: ") + std::strerror(errno);
    }
    stream->bytes_.resize(got);
  } else if (own) {
    // The buffer belongs to this stream, so it is set only on a file the stream also closes; a
    // file that outlived the stream would be left using freed memory. The destructor's fclose runs
    // before buffer_ is released.
    stream->buffer_ = std::make_unique<char[]>(kBufferBytes);
    std::setvbuf(file, stream->buffer_.get(), _IOFBF, kBufferBytes);
  }
  return stream;
}

FileStream::~FileStream() {
  if (own_ && file_ != nullptr) std::fclose(file_);
}

std::optional<std::string_view> FileStream::contents() const {
  if (!held_) return std::nullopt;
  // The view points into bytes_, so it must not outlive the stream.
  return std::string_view(bytes_.data(), bytes_.size());
}

int32_t FileStream::read(void* buffer, int32_t count) {
  if (buffer == nullptr || count <= 0) return 0;
  if (held_) {
    const int32_t held = static_cast<int32_t>(bytes_.size());
    // position_ can lie beyond the held bytes, because seek() checks against size_. With size_
    // 100, 60 bytes held and position_ 80, the difference is -20 and the result 0.
    const int32_t n = std::max(0, std::min(count, held - position_));
    if (n > 0) std::memcpy(buffer, bytes_.data() + position_, static_cast<size_t>(n));
    // Reading up to the end, a stream gets as far as the size it was given
    // (as below); a file that was cut short, or failed, ends where it ends.
    position_ += n;
    return n;
  }
  int32_t n = std::min(count, size_ - position_);
  // After a read error, later reads of an unheld file return 0 without trying again.
  if (n <= 0 || failed_) return 0;
  size_t got = std::fread(buffer, 1, static_cast<size_t>(n), file_);
  if (got < static_cast<size_t>(n) && std::ferror(file_)) {
    failed_ = true;
    failure_ = std::string("read error: ") + std::strerror(errno);
  }
  n = static_cast<int32_t>(got);
  position_ += n;
  return n;
}

int32_t FileStream::seek(int32_t offset, int32_t origin) {
  int64_t target = seekTarget(position_, size_, offset, origin);
  if (target < 0) return -1;
  // Moves the FILE along with position_, so the next fread starts there. position_ changes only
  // once this has succeeded.
  if (!held_ && std::fseek(file_, static_cast<long>(target), SEEK_SET) != 0) return -1;
  position_ = static_cast<int32_t>(target);
  return position_;
}

// ---------------------------------------------------------------------------

int32_t streamSize(HostStream* stream) {
  // A stream of our own reports its size without being moved. A foreign one is measured by reading
  // from its current position to the end and seeking back.
  if (StreamBase* own = StreamBase::from(stream)) return own->size();
  if (stream == nullptr || stream->read == nullptr || stream->seek == nullptr ||
      stream->tell == nullptr) {
    return -1;
  }
  int32_t start = stream->tell(stream);
  if (start < 0) return -1;
  // Counting starts at the current offset, not at 0: from 100, reads of 4096, 4096 and 50 bytes
  // give 8342.
  int64_t total = start;
  uint8_t chunk[4096];
  for (;;) {
    int32_t got = stream->read(stream, chunk, static_cast<int32_t>(sizeof chunk));
    if (got <= 0) break;
    total += got;
    if (total > INT32_MAX) return -1;
  }
  if (stream->seek(stream, start, 0) < 0) return -1;
  return static_cast<int32_t>(total);
}

}  // namespace htmhost
