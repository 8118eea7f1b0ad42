/*
 * Makes a forward-only FILE readable at any offset: pull() copies blocks from the source to the
 * end of a temporary file, and read() answers from that file. Both read() and seek() tell pull()
 * how far they need to go, so after the first block the source advances only when a request passes
 * what is spooled. position_ stays between 0 and spooled_. A failure ends the pulling, but bytes
 * already spooled can still be asked for.
 */
#include "host/spool_stream.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace htmhost {

namespace {

std::string errnoText() {
  return std::strerror(errno);
}

// Writes all n bytes at `offset`; false on an error (errno says which).
bool writeAll(int fd, const uint8_t* bytes, size_t n, off_t offset) {
  while (n > 0) {
    // pwrite may take fewer bytes than asked, so the loop goes on from where it stopped. It leaves
    // the descriptor's own offset alone, so appending and reading back do not disturb each other.
    ssize_t done = ::pwrite(fd, bytes, n, offset);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      if (done == 0) errno = ENOSPC;
      return false;
    }
    bytes += done;
    n -= static_cast<size_t>(done);
    offset += done;
  }
  return true;
}

// Reads all n bytes at `offset`; false on an error or a short file.
bool readAll(int fd, uint8_t* bytes, size_t n, off_t offset) {
  while (n > 0) {
    ssize_t done = ::pread(fd, bytes, n, offset);
    if (done < 0 && errno == EINTR) continue;
    if (done <= 0) {
      // End of file sets no errno, so one is supplied for the caller's message.
      if (done == 0) errno = EIO;
      return false;
    }
    bytes += done;
    n -= static_cast<size_t>(done);
    offset += done;
  }
  return true;
}

}  // namespace

std::unique_ptr<SpoolStream> SpoolStream::create(std::FILE* source, bool own, std::string& error) {
  const char* tmpdir = std::getenv("TMPDIR");
  return create(source, own, tmpdir != nullptr && *tmpdir != '\0' ? tmpdir : "/tmp", error);
}

std::unique_ptr<SpoolStream> SpoolStream::create(std::FILE* source, bool own,
                                                 const std::string& directory, std::string& error) {
  std::string path = directory + "/htmread-spool-XXXXXX";
  int fd = ::mkstemp(path.data());
  if (fd < 0) {
    error = "cannot make a spool file in " + directory + ": " + errnoText();
    // Closed only after the message is built, because fclose may change errno.
    if (own) std::fclose(source);
    return nullptr;
  }
  ::unlink(path.c_str());
  std::unique_ptr<SpoolStream> stream(new SpoolStream(source, own, fd));
  // Read ahead one block: input that ends within it has a known size.
  stream->pull(kBlock);
  return stream;
}

SpoolStream::SpoolStream(std::FILE* source, bool own, int spool)
    : source_(source), own_(own), spool_(spool), block_(static_cast<size_t>(kBlock)) {}

SpoolStream::~SpoolStream() {
  ::close(spool_);
  if (own_ && source_ != nullptr) std::fclose(source_);
}

void SpoolStream::fail(const std::string& why) {
  // A later failure does not replace the first reason. Setting ended_ keeps pull() from going back
  // to the source.
  if (failure_.empty()) failure_ = why;
  ended_ = true;
}

void SpoolStream::pull(int64_t target) {
  target = std::min<int64_t>(target, INT32_MAX);
  while (!ended_ && spooled_ < target) {
    const size_t want = static_cast<size_t>(std::min<int64_t>(kBlock, INT32_MAX - spooled_));
    if (want == 0) {
      // The most a 32-bit stream can address is spooled; anything more is
      // input the reader could never see.
      if (std::fread(block_.data(), 1, 1, source_) == 1) {
        fail("longer than " + std::to_string(INT32_MAX) + " bytes, the most a 32-bit stream holds");
      } else {
        ended_ = true;
      }
      return;
    }
    const size_t got = std::fread(block_.data(), 1, want, source_);
    if (got < want && std::ferror(source_)) {
      // The text is taken before writeAll, which may overwrite errno. Bytes that came before the
      // error are still spooled.
      const std::string why = "read error: " + errnoText();
      if (got > 0 && writeAll(spool_, block_.data(), got, spooled_))
        spooled_ += static_cast<int32_t>(got);
      fail(why);
      return;
    }
    if (got > 0) {
      if (!writeAll(spool_, block_.data(), got, spooled_)) {
        fail("cannot keep the input in the spool file: " + errnoText());
        return;
      }
      spooled_ += static_cast<int32_t>(got);
    }
    // A short count without an error means the source has ended. For 100000 bytes the first block
    // takes 65536 and the second 34464, which makes size() 100000.
    if (got < want) ended_ = true;
  }
}

int32_t SpoolStream::read(void* buffer, int32_t count) {
  if (buffer == nullptr || count <= 0) return 0;
  // Added in 64 bits, since position_ + count can pass INT32_MAX.
  pull(static_cast<int64_t>(position_) + count);
  const int32_t n = std::min(count, spooled_ - position_);
  if (n <= 0) return 0;
  if (!readAll(spool_, static_cast<uint8_t*>(buffer), static_cast<size_t>(n), position_)) {
    fail("cannot read the spool file back: " + errnoText());
    return 0;
  }
  position_ += n;
  return n;
}

int32_t SpoolStream::seek(int32_t offset, int32_t origin) {
  int64_t target;
  if (origin == 0) {
    target = offset;
  } else if (origin == 1) {
    target = static_cast<int64_t>(position_) + offset;
  } else {
    return -1;
  }
  if (target < 0) return -1;
  if (target > spooled_) pull(target);
  // Still short after pulling means the target lies past the end: position_ stays put, though the
  // source has been read.
  if (target > spooled_) return -1;
  position_ = static_cast<int32_t>(target);
  return position_;
}

}  // namespace htmhost
