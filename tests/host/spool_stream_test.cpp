// Input that cannot seek, kept in a spool file: read in blocks as asked,
// seekable back to anywhere already read, and failing with a reason rather
// than silently.

#include "host/spool_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "fake_reader.h"
#include "host/driver.h"
#include "host/listing.h"

namespace {

using htmhost::SpoolStream;

std::string readSome(HostStream* s, int32_t count) {
  std::string out(static_cast<size_t>(count), '\0');
  int32_t got = s->read(s, out.data(), count);
  out.resize(static_cast<size_t>(got > 0 ? got : 0));
  return out;
}

// Bytes that differ from one position to the next, so a piece read from the
// wrong place shows.
std::string pattern(size_t n) {
  std::string text(n, '\0');
  for (size_t i = 0; i < n; ++i) text[i] = static_cast<char>('a' + (i * 7 + i / 251) % 26);
  return text;
}

// A pipe whose far end a thread fills with `contents` and then closes.  A
// test may close the near end first: the writer then gets EPIPE, not the
// signal that would end the test program.
class Pipe {
 public:
  explicit Pipe(std::string contents) {
    ::signal(SIGPIPE, SIG_IGN);
    int fds[2];
    if (::pipe(fds) != 0) return;
    read_ = ::fdopen(fds[0], "rb");
    writer_ = std::thread([fd = fds[1], text = std::move(contents)] {
      size_t done = 0;
      while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
      }
      ::close(fd);
    });
  }
  ~Pipe() {
    if (read_ != nullptr) std::fclose(read_);  // ends a writer still blocked
    if (writer_.joinable()) writer_.join();
  }
  std::FILE* take() {
    std::FILE* f = read_;
    read_ = nullptr;
    return f;
  }

 private:
  std::FILE* read_ = nullptr;
  std::thread writer_;
};

std::unique_ptr<SpoolStream> spool(Pipe& pipe) {
  std::string error;
  auto s = SpoolStream::create(pipe.take(), true, error);
  EXPECT_NE(s, nullptr) << error;
  return s;
}

TEST(SpoolStream, ReadsALongPipeAndSeeksBackToAnyPartOfIt) {
  const std::string text = pattern(5 * SpoolStream::kBlock + 1234);
  Pipe pipe(text);
  auto s = spool(pipe);
  ASSERT_NE(s, nullptr);
  HostStream* h = s->stream();
  EXPECT_FALSE(s->sizeKnown());
  EXPECT_EQ(s->size(), 0) << "not known: the reader's unknown size";
  EXPECT_EQ(s->spooled(), SpoolStream::kBlock) << "one block read ahead";

  std::string all;
  for (std::string piece; !(piece = readSome(h, 3072)).empty();) all += piece;
  EXPECT_TRUE(all == text) << "read in pieces, the input comes through whole";
  EXPECT_TRUE(s->sizeKnown());
  EXPECT_EQ(s->size(), static_cast<int32_t>(text.size()));
  EXPECT_EQ(h->tell(h), s->size());

  EXPECT_EQ(h->seek(h, 0, 0), 0);
  EXPECT_EQ(readSome(h, 100), text.substr(0, 100));
  EXPECT_EQ(h->seek(h, 3 * SpoolStream::kBlock - 10, 0), 3 * SpoolStream::kBlock - 10);
  EXPECT_EQ(readSome(h, 20), text.substr(3 * SpoolStream::kBlock - 10, 20)) << "across blocks";
  EXPECT_EQ(h->seek(h, -25, 1), 3 * SpoolStream::kBlock - 15);
  EXPECT_EQ(readSome(h, 5), text.substr(3 * SpoolStream::kBlock - 15, 5));
  EXPECT_FALSE(s->failed()) << s->failure();
}

TEST(SpoolStream, ShortInputHasItsSizeFromTheStart) {
  Pipe pipe("<p>short</p>");
  auto s = spool(pipe);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->sizeKnown());
  EXPECT_EQ(s->size(), 12);
  EXPECT_EQ(htmhost::streamSize(s->stream()), 12);
}

TEST(SpoolStream, SeekAheadReadsAsFarAsItNeedsAndNoFurther) {
  const std::string text = pattern(4 * SpoolStream::kBlock);
  Pipe pipe(text);
  auto s = spool(pipe);
  ASSERT_NE(s, nullptr);
  HostStream* h = s->stream();
  EXPECT_EQ(h->seek(h, 2 * SpoolStream::kBlock + 5, 0), 2 * SpoolStream::kBlock + 5);
  EXPECT_EQ(s->spooled(), 3 * SpoolStream::kBlock);
  EXPECT_EQ(readSome(h, 4), text.substr(2 * SpoolStream::kBlock + 5, 4));
  // Exactly the end is a position; one past it is not, and leaves the
  // position where it was.
  EXPECT_EQ(h->seek(h, 4 * SpoolStream::kBlock, 0), 4 * SpoolStream::kBlock);
  EXPECT_EQ(h->seek(h, 1, 1), -1);
  EXPECT_EQ(h->tell(h), 4 * SpoolStream::kBlock);
  EXPECT_EQ(readSome(h, 1), "");
}

struct BadSeekCase {
  const char* name;
  int32_t offset;
  int32_t origin;
};

void PrintTo(const BadSeekCase& c, std::ostream* os) {
  *os << c.name;
}

class SpoolBadSeek : public testing::TestWithParam<BadSeekCase> {};

TEST_P(SpoolBadSeek, FailsAndLeavesThePositionAlone) {
  Pipe pipe(pattern(100));
  auto s = spool(pipe);
  ASSERT_NE(s, nullptr);
  HostStream* h = s->stream();
  ASSERT_EQ(h->seek(h, 50, 0), 50);
  EXPECT_EQ(h->seek(h, GetParam().offset, GetParam().origin), -1);
  EXPECT_EQ(h->tell(h), 50);
}

INSTANTIATE_TEST_SUITE_P(
    OutOfRange, SpoolBadSeek,
    testing::Values(BadSeekCase{"BeforeTheStart", -1, 0}, BadSeekCase{"PastTheEnd", 101, 0},
                    BadSeekCase{"BackPastTheStart", -51, 1}, BadSeekCase{"OnPastTheEnd", 51, 1},
                    BadSeekCase{"FromTheEnd", 0, 2}, BadSeekCase{"NegativeOrigin", 0, -1},
                    BadSeekCase{"LargestStep", INT32_MAX, 1},
                    BadSeekCase{"SmallestStep", INT32_MIN, 1}),
    [](const testing::TestParamInfo<BadSeekCase>& p) { return std::string(p.param.name); });

TEST(SpoolStream, AReadErrorEndsTheInputWithAReason) {
  // A directory opens for reading, but reading it fails.
  const int fd = ::open("/", O_RDONLY | O_DIRECTORY);
  ASSERT_GE(fd, 0);
  std::FILE* directory = ::fdopen(fd, "rb");
  ASSERT_NE(directory, nullptr);
  std::string error;
  auto s = SpoolStream::create(directory, true, error);
  ASSERT_NE(s, nullptr) << error;
  EXPECT_EQ(readSome(s->stream(), 10), "");
  EXPECT_TRUE(s->failed());
  EXPECT_EQ(s->failure().rfind("read error: ", 0), 0u) << s->failure();
  EXPECT_TRUE(s->sizeKnown()) << "the input ends where it failed";
}

TEST(SpoolStream, ASpoolThatCannotBeMadeIsNamedInTheError) {
  Pipe pipe("x");
  std::string error;
  const std::string dir = "/nonexistent-htmhost-spool-dir";
  EXPECT_EQ(SpoolStream::create(pipe.take(), true, dir, error), nullptr);
  EXPECT_NE(error.find(dir), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

// A spool that cannot grow (a full disk; here a file size limit) ends the
// input where it stopped, with a reason.
TEST(SpoolStream, ASpoolThatCannotGrowEndsTheInputWithAReason) {
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const rlim_t limit = 2 * static_cast<rlim_t>(SpoolStream::kBlock);
  if (saved.rlim_max != RLIM_INFINITY && saved.rlim_max < limit) GTEST_SKIP();
  auto* oldHandler = ::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = limit;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);

  const std::string text = pattern(4 * SpoolStream::kBlock);
  std::string all;
  bool failed = false;
  std::string failure;
  {
    Pipe pipe(text);
    auto s = spool(pipe);
    if (s != nullptr) {
      HostStream* h = s->stream();
      for (std::string piece; !(piece = readSome(h, 4096)).empty();) all += piece;
      failed = s->failed();
      failure = s->failure();
    }
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  ::signal(SIGXFSZ, oldHandler);

  EXPECT_TRUE(failed);
  EXPECT_NE(failure.find("cannot keep the input in the spool file"), std::string::npos) << failure;
  EXPECT_EQ(all.size(), static_cast<size_t>(limit));
  EXPECT_TRUE(all == text.substr(0, all.size())) << "what was kept is good";
}

// The driver over a spooled pipe, with the stand-in reader echoing it.
TEST(SpoolStream, RunsThroughTheDriverWithTheSizeNotKnown) {
  fake::reset();
  const std::string text = pattern(3 * SpoolStream::kBlock);
  Pipe pipe(text);
  auto s = spool(pipe);
  ASSERT_NE(s, nullptr);
  htmhost::Host host;
  htmhost::RunResult r = htmhost::runDocument(host, s->stream(), {.bufferSize = 8000});
  EXPECT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(fake::script().totalSize, 0) << "a size not known goes to the reader as 0";
  std::string echoed;
  for (const htmhost::Token& t : r.tokens) echoed += t.bytes(4, t.operands.size() - 4);
  EXPECT_TRUE(echoed == text);
  fake::reset();
}

}  // namespace
