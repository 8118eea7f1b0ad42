// The document streams, called through their HostStream as the reader does.

#include "host/streams.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>

namespace {

using htmhost::FileStream;
using htmhost::MemoryStream;
using htmhost::StreamBase;

// Tests the memory and file streams through the read, seek and tell pointers of their HostStream,
// and the measuring of a stream's size. readSome returns just the bytes delivered, so the end of
// the input and a failed read both come back as an empty string. The three operations share one
// position, so an expectation depends on the calls before it in the same test. The memory stream
// is also put through its settings for a shorter input, short reads and failing seeks, while the
// file stream is opened on small, large, missing and piped input.
std::string readSome(HostStream* s, int32_t count) {
  std::string out(static_cast<size_t>(count > 0 ? count : 0), '\0');
  int32_t got = s->read(s, out.data(), count);
  out.resize(static_cast<size_t>(got > 0 ? got : 0));
  return out;
}

TEST(MemoryStreamTest, ReadsInPiecesAndGivesZeroAtTheEnd) {
  MemoryStream m("abcdefgh");
  HostStream* s = m.stream();
  EXPECT_EQ(readSome(s, 3), "abc");
  EXPECT_EQ(s->tell(s), 3);
  EXPECT_EQ(readSome(s, 10), "defgh");  // the input ends: fewer than asked
  EXPECT_EQ(s->tell(s), 8);
  EXPECT_EQ(readSome(s, 4), "");
  // The read that found the end is counted too, but it adds nothing to the 3 + 5 bytes delivered.
  EXPECT_EQ(m.reads(), 3u);
  EXPECT_EQ(m.bytesDelivered(), 8u);
}

TEST(MemoryStreamTest, SeeksFromTheStartAndFromTheCurrentPosition) {
  MemoryStream m("0123456789");
  HostStream* s = m.stream();
  EXPECT_EQ(s->seek(s, 4, 0), 4);
  EXPECT_EQ(readSome(s, 2), "45");
  // The position was 6 after reading "45", so three back is 3. The read that follows leaves it at
  // 4, from where six on is exactly the end.
  EXPECT_EQ(s->seek(s, -3, 1), 3);
  EXPECT_EQ(readSome(s, 1), "3");
  EXPECT_EQ(s->seek(s, 6, 1), 10);  // exactly the end is a position
  EXPECT_EQ(readSome(s, 1), "");
  EXPECT_EQ(m.seeks(), 3u);
}

struct BadSeek {
  const char* name;
  int32_t offset;
  // 0 counts from the start and 1 from the current position. Other values, such as 2 and -1 in the
  // cases below, are refused.
  int32_t origin;
};

// GoogleTest finds this function by the argument's type and prints the name; without it a failure
// would show the struct's raw bytes.
void PrintTo(const BadSeek& c, std::ostream* os) {
  *os << c.name;
}

class MemoryStreamBadSeek : public testing::TestWithParam<BadSeek> {};

TEST_P(MemoryStreamBadSeek, FailsAndLeavesThePositionAlone) {
  MemoryStream m("0123456789");
  HostStream* s = m.stream();
  // Starting in the middle of the ten bytes puts the relative cases just out of range: 5 - 6 is -1
  // and 5 + 6 is 11.
  ASSERT_EQ(s->seek(s, 5, 0), 5);
  EXPECT_EQ(s->seek(s, GetParam().offset, GetParam().origin), -1);
  EXPECT_EQ(s->tell(s), 5);
  // The count is 1, so the successful seek to 5 is not in it.
  EXPECT_EQ(m.failedSeeks(), 1u);
}

// From position 5, a step of INT32_MAX does not fit in 32 bits when added. A sum that wrapped
// round would turn negative, so the range check has to be made without overflowing.
INSTANTIATE_TEST_SUITE_P(
    OutOfRange, MemoryStreamBadSeek,
    testing::Values(BadSeek{"BeforeTheStart", -1, 0}, BadSeek{"PastTheEnd", 11, 0},
                    BadSeek{"BackPastTheStart", -6, 1}, BadSeek{"OnPastTheEnd", 6, 1},
                    BadSeek{"FromTheEnd", 0, 2}, BadSeek{"NegativeOrigin", 0, -1},
                    BadSeek{"LargestStep", INT32_MAX, 1}, BadSeek{"SmallestStep", INT32_MIN, 1}),
    [](const testing::TestParamInfo<BadSeek>& p) { return std::string(p.param.name); });

TEST(MemoryStreamTest, LimitMakesTheInputShorter) {
  MemoryStream m("0123456789");
  m.limitTo(4);
  HostStream* s = m.stream();
  EXPECT_EQ(m.size(), 4);
  EXPECT_EQ(readSome(s, 10), "0123");
  EXPECT_EQ(readSome(s, 10), "");
  EXPECT_EQ(s->seek(s, 5, 0), -1) << "past the limited end";
  EXPECT_EQ(s->seek(s, 4, 0), 4);
  // A limit of -1 lifts the limit. The position stays at 4, so the next read goes on with the
  // bytes that had been hidden.
  m.limitTo(-1);
  EXPECT_EQ(readSome(s, 10), "456789");
}

TEST(MemoryStreamTest, LimitBelowThePositionPullsThePositionBack) {
  MemoryStream m("0123456789");
  HostStream* s = m.stream();
  readSome(s, 8);
  m.limitTo(5);
  // The position was 8, beyond the new end of 5. Moving it back keeps it between 0 and the size.
  EXPECT_EQ(s->tell(s), 5);
  EXPECT_EQ(readSome(s, 1), "");
}

// The cap applies to each call and does not raise a smaller request: asking for 2 still gives 2.
TEST(MemoryStreamTest, MaxReadGivesShortReads) {
  MemoryStream m("abcdefg");
  m.maxRead(3);
  HostStream* s = m.stream();
  EXPECT_EQ(readSome(s, 100), "abc");
  EXPECT_EQ(readSome(s, 2), "de");
  EXPECT_EQ(readSome(s, 100), "fg");
  EXPECT_EQ(readSome(s, 100), "");
}

TEST(MemoryStreamTest, FailingSeeksReturnMinusOneAndDoNotMove) {
  MemoryStream m("abcdef");
  HostStream* s = m.stream();
  readSome(s, 2);
  m.failSeeks(true);
  // Position 0 is within range, so only the setting can make this seek fail.
  EXPECT_EQ(s->seek(s, 0, 0), -1);
  EXPECT_EQ(s->seek(s, 1, 1), -1);
  EXPECT_EQ(m.position(), 2);
  m.failSeeks(false);
  EXPECT_EQ(s->seek(s, 0, 0), 0);
}

TEST(MemoryStreamTest, ReadOfNothingIsZero) {
  MemoryStream m("abc");
  HostStream* s = m.stream();
  char byte = 'z';
  EXPECT_EQ(s->read(s, &byte, 0), 0);
  EXPECT_EQ(s->read(s, &byte, -5), 0);
  // The byte still holds its starting value, so a count of zero or less writes nothing to the
  // buffer.
  EXPECT_EQ(byte, 'z');
  EXPECT_EQ(s->tell(s), 0);
}

TEST(MemoryStreamTest, KeepsBinaryBytes) {
  // The explicit length is needed: built from the literal alone, the string would stop at the NUL
  // and hold one byte.
  MemoryStream m(std::string("a\0b", 3));
  EXPECT_EQ(m.size(), 3);
  EXPECT_EQ(readSome(m.stream(), 3), std::string("a\0b", 3));
}

TEST(StreamBinding, TheHostStreamLeadsBackToItsObject) {
  MemoryStream a("x");
  MemoryStream b("y");
  EXPECT_EQ(StreamBase::from(a.stream()), &a);
  EXPECT_EQ(StreamBase::from(b.stream()), &b);
  // A HostStream that does not belong to a StreamBase must give null and not a pointer to the
  // wrong type.
  HostStream foreign{};
  EXPECT_EQ(StreamBase::from(&foreign), nullptr);
  EXPECT_EQ(StreamBase::from(nullptr), nullptr);
}

// A stream that is not a StreamBase, to measure through its operations.
struct PlainStream {
  // Must stay the first member: the callbacks cast the HostStream pointer straight to PlainStream,
  // which relies on both starting at the same address.
  HostStream api{};
  std::string data;
  int32_t position = 0;

  explicit PlainStream(std::string d) : data(std::move(d)) {
    api.read = [](HostStream* s, void* buffer, int32_t count) -> int32_t {
      auto* self = reinterpret_cast<PlainStream*>(s);
      // At the end of the data this comes to 0, which is how a caller learns that the input is
      // over.
      int32_t n = std::min(count, static_cast<int32_t>(self->data.size()) - self->position);
      std::memcpy(buffer, self->data.data() + self->position, static_cast<size_t>(n));
      self->position += n;
      return n;
    };
    api.seek = [](HostStream* s, int32_t offset, int32_t origin) -> int32_t {
      auto* self = reinterpret_cast<PlainStream*>(s);
      // Only seeks from the start work, so code that measures this stream cannot lean on relative
      // seeks or on a seek to the end.
      if (origin != 0) return -1;
      self->position = offset;
      return offset;
    };
    api.tell = [](HostStream* s) { return reinterpret_cast<PlainStream*>(s)->position; };
  }
};

TEST(StreamSize, MeasuresAForeignStreamAndPutsItBack) {
  PlainStream plain(std::string(10000, 'q'));
  // Starting at 7 tells the whole size, 10000, from the 9993 bytes that remain, and shows whether
  // the position is put back.
  plain.position = 7;
  EXPECT_EQ(htmhost::streamSize(&plain.api), 10000);
  EXPECT_EQ(plain.position, 7);
}

TEST(StreamSize, AsksAStreamBaseWithoutReading) {
  MemoryStream m("12345");
  m.limitTo(3);
  // The size is the limited one, 3 and not 5, and the read count below shows that it was not found
  // by reading.
  EXPECT_EQ(htmhost::streamSize(m.stream()), 3);
  EXPECT_EQ(m.reads(), 0u);
}

// Gives each test a fresh directory and removes it with its contents afterwards. The process id in
// the path keeps test programs running at the same time out of each other's files.
class FileStreamTest : public testing::Test {
 protected:
  void SetUp() override {
    dir =
        std::filesystem::temp_directory_path() / ("htmhost-streams-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  std::string write(const std::string& name, const std::string& contents) {
    std::string path = (dir / name).string();
    // The unnamed stream is destroyed at the end of this statement, which writes out and closes
    // the file before the path is returned. Binary mode keeps the bytes as given.
    std::ofstream(path, std::ios::binary) << contents;
    return path;
  }

  std::filesystem::path dir;
};

TEST_F(FileStreamTest, ReadsAndSeeksAFile) {
  std::string error;
  auto f = FileStream::open(write("doc.html", "<p>hello</p>"), error);
  ASSERT_NE(f, nullptr) << error;
  HostStream* s = f->stream();
  EXPECT_EQ(f->size(), 12);
  EXPECT_EQ(readSome(s, 3), "<p>");
  // The position is 3 after "<p>", so two back is 1.
  EXPECT_EQ(s->seek(s, -2, 1), 1);
  EXPECT_EQ(readSome(s, 100), "p>hello</p>");
  EXPECT_EQ(s->tell(s), 12);
  EXPECT_EQ(readSome(s, 1), "");
  EXPECT_EQ(s->seek(s, 13, 0), -1);
  EXPECT_EQ(s->seek(s, 0, 0), 0);
  EXPECT_EQ(readSome(s, 2), "<p");
  EXPECT_FALSE(f->failed());
}

// A small file is held in memory and shown whole; a large one is read as
// asked.  Both read and seek alike, the large one across its buffer.
TEST_F(FileStreamTest, HoldsASmallFileAndReadsALargeOneAsAsked) {
  std::string small = "<p>small</p>";
  std::string large;
  // Adds numbered lines until the text is just larger than kHeldBytes. The numbers make the lines
  // differ, so a read from the wrong place shows.
  for (int i = 0; large.size() <= static_cast<size_t>(FileStream::kHeldBytes); ++i)
    large += "<p>line " + std::to_string(i) + "</p>\n";
  for (const std::string* contents : {&small, &large}) {
    std::string error;
    auto f = FileStream::open(write("doc.html", *contents), error);
    ASSERT_NE(f, nullptr) << error;
    // Tells the two apart by address, which is why the loop goes over pointers and not over
    // copies.
    const bool held = contents == &small;
    ASSERT_EQ(f->contents().has_value(), held);
    if (held) {
      EXPECT_EQ(*f->contents(), *contents);
    }
    HostStream* s = f->stream();
    EXPECT_EQ(f->size(), static_cast<int32_t>(contents->size()));
    // Asks for ten bytes more than there are, so a single read must give the whole file and then
    // stop at its end.
    EXPECT_EQ(readSome(s, static_cast<int32_t>(contents->size()) + 10), *contents);
    const int32_t back = static_cast<int32_t>(contents->size()) - 7;
    EXPECT_EQ(s->seek(s, back, 0), back);
    EXPECT_EQ(readSome(s, 100), contents->substr(static_cast<size_t>(back)));
    // For the large file this jumps from the end nearly back to the start, far from the bytes read
    // last.
    EXPECT_EQ(s->seek(s, 3, 0), 3);
    EXPECT_EQ(readSome(s, 4), contents->substr(3, 4));
    EXPECT_FALSE(f->failed());
  }
}

TEST_F(FileStreamTest, MissingFileIsNamedInTheError) {
  std::string error;
  std::string path = (dir / "absent.html").string();
  EXPECT_EQ(FileStream::open(path, error), nullptr);
  EXPECT_NE(error.find(path), std::string::npos) << error;
  // The message stays on one line, so it can be printed as it is.
  EXPECT_EQ(error.find('\n'), std::string::npos);
}

// Opening a directory for reading can succeed on POSIX systems, so the refusal has to come from
// open itself and not from a later read.
TEST_F(FileStreamTest, DirectoryIsRefused) {
  std::string error;
  EXPECT_EQ(FileStream::open(dir.string(), error), nullptr);
  EXPECT_NE(error.find(dir.string()), std::string::npos) << error;
}

TEST(FileStreamPipe, UnseekableInputIsKeptSoItCanStillSeek) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const char text[] = "<b>piped</b>";
  // Twelve bytes fit in a pipe's buffer, so the write finishes before anyone reads and no second
  // thread is needed. The - 1 leaves out the literal's closing NUL.
  ASSERT_EQ(::write(fds[1], text, sizeof text - 1), static_cast<ssize_t>(sizeof text - 1));
  ::close(fds[1]);
  std::FILE* in = ::fdopen(fds[0], "rb");
  ASSERT_NE(in, nullptr);
  std::string error;
  auto f = FileStream::fromFile(in, true, error);
  ASSERT_NE(f, nullptr) << error;
  HostStream* s = f->stream();
  // A pipe cannot report its length, yet the size is known before the first read through the
  // stream.
  EXPECT_EQ(f->size(), 12);
  EXPECT_EQ(readSome(s, 8), "<b>piped");
  EXPECT_EQ(s->seek(s, 3, 0), 3);
  EXPECT_EQ(readSome(s, 100), "piped</b>");
}

}  // namespace
