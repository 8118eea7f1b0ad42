// Input that cannot seek (standard input from a pipe, a terminal), made
// seekable by keeping what was read.
//
// The source is read in blocks of kBlock bytes as the reader asks for them,
// and each block is appended to an unnamed temporary file, the spool.  Reads
// and seeks behind the furthest point read are served from the spool, so the
// reader can seek back anywhere it has been, its summary pass to the start
// included.  Memory stays at one block whatever the input's length; the
// spool holds the input read so far and goes with the stream.
//
// The size is known once the source has ended.  That is so from the start
// for input no longer than one block, which is read ahead when the stream is
// made; for longer input size() is 0 until the end is read, which the reader
// takes as a size not known (no percent figure before the end).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "host/streams.h"

namespace htmhost {

class SpoolStream final : public InputStream {
 public:
  static constexpr int32_t kBlock = 65536;

  // A stream over `source` (closed at the end when `own` is true), with its
  // spool in $TMPDIR, or /tmp when that is not set.  Null and a one-line
  // reason when the spool cannot be made.
  static std::unique_ptr<SpoolStream> create(std::FILE* source, bool own, std::string& error);
  // The same with the spool in `directory`.
  static std::unique_ptr<SpoolStream> create(std::FILE* source, bool own,
                                             const std::string& directory, std::string& error);
  ~SpoolStream() override;

  int32_t size() const override { return ended_ ? spooled_ : 0; }
  bool sizeKnown() const override { return ended_; }
  int32_t read(void* buffer, int32_t count) override;
  int32_t seek(int32_t offset, int32_t origin) override;
  int32_t tell() override { return position_; }

  // A read error, a spool that cannot take more (a full disk), or a source
  // longer than a 32-bit stream can address.
  bool failed() const override { return !failure_.empty(); }
  std::string failure() const override { return failure_; }

  // Bytes taken from the source so far; all of them are in the spool.
  int32_t spooled() const { return spooled_; }

 private:
  SpoolStream(std::FILE* source, bool own, int spool);
  // Reads from the source until `target` bytes are spooled or it ends.
  void pull(int64_t target);
  void fail(const std::string& why);

  std::FILE* source_;
  bool own_;
  int spool_;  // file descriptor of the unlinked temporary file
  std::vector<uint8_t> block_;
  bool ended_ = false;
  std::string failure_;
  int32_t spooled_ = 0;
  int32_t position_ = 0;
};

}  // namespace htmhost
