// The input window: refills, the last block, the look-behind copy, and the
// look-ahead refill with its exact rewind.
#include "input/window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "core/context.h"
#include "support/context.h"

namespace {

std::string numbered(size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += static_cast<char>('a' + (i * 7) % 26);
  return s;
}

TEST(Window, ShortDocumentIsOneLastBlock) {
  htmtest::Started doc(numbered(100));
  InputWindow& w = doc.cx->window;
  ASSERT_EQ(refill(doc.cx), 1);
  EXPECT_EQ(w.inputEnd - w.inputBuffer, 100);
  EXPECT_TRUE(isLastBlock(w));
  EXPECT_EQ(w.bytesRead, 100);
  EXPECT_EQ(doc.stream.reads(), 1u);
}

TEST(Window, FullWindowRefillsPastItsMarkAndBecomesTheLastBlock) {
  const std::string text = numbered(3072);
  htmtest::Started doc(text);
  InputWindow& w = doc.cx->window;
  ASSERT_EQ(refill(doc.cx), 1);
  EXPECT_EQ(w.inputEnd - w.inputBuffer, 3072);
  EXPECT_EQ(w.refillMark - w.inputBuffer, 2560);
  EXPECT_FALSE(isLastBlock(w));
  w.readPtr = w.inputBuffer + 2561;
  EXPECT_EQ(refill(doc.cx), 0);  // nothing more to read
  EXPECT_EQ(w.inputEnd - w.inputBuffer, 3072 - 2561);
  EXPECT_TRUE(isLastBlock(w));
  EXPECT_EQ(std::memcmp(w.inputBuffer, text.data() + 2561, 3072 - 2561), 0);
  // Nothing is read past the end of a window: the guard after it is zero.
  EXPECT_EQ(w.inputEnd[0], 0);
}

// A stream longer than 2 GB must not wrap the progress count to a negative
// value; it stays at its largest value and the percent figure below 100.
TEST(Window, ProgressCountStopsAtItsLargestValue) {
  htmtest::Started doc(numbered(100));
  InputWindow& w = doc.cx->window;
  w.bytesRead = INT32_MAX - 40;
  ASSERT_EQ(refill(doc.cx), 1);
  EXPECT_EQ(w.inputEnd - w.inputBuffer, 100);
  EXPECT_EQ(w.bytesRead, INT32_MAX);
}

TEST(Window, LookBehindKeepsTheEightBytesBeforeTheReadPosition) {
  const std::string text = numbered(5000);
  htmtest::Started doc(text);
  InputWindow& w = doc.cx->window;
  refill(doc.cx);
  w.readPtr = w.inputBuffer + 100;
  refill(doc.cx);
  ASSERT_EQ(w.lookBehindLength, 8);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(w.lookBehind), 8), text.substr(92, 8));
  EXPECT_EQ(byteBefore(doc.cx, w.inputBuffer), text[99]);
  w.readPtr = w.inputBuffer + 8;
  refill(doc.cx);
  EXPECT_EQ(w.lookBehindLength, 0);
  EXPECT_EQ(byteBefore(doc.cx, w.inputBuffer), -1);
}

TEST(Window, RefillInTagKeepsTheByteBeforeTheReadPosition) {
  const std::string text = numbered(5000);
  htmtest::Started doc(text);
  InputWindow& w = doc.cx->window;
  refill(doc.cx);
  w.readPtr = w.inputEnd;
  refillInTag(doc.cx);
  EXPECT_EQ(w.readPtr - w.inputBuffer, 1);
  EXPECT_EQ(w.readPtr[-1], static_cast<uint8_t>(text[3071]));
  EXPECT_EQ(w.readPtr[0], static_cast<uint8_t>(text[3072]));
}

TEST(Window, ShortReadMarksTheLastBlock) {
  htmtest::Started doc(numbered(6000));
  doc.stream.maxRead(1000);
  InputWindow& w = doc.cx->window;
  refill(doc.cx);
  EXPECT_EQ(w.inputEnd - w.inputBuffer, 1000);
  EXPECT_TRUE(isLastBlock(w));
}

// A scan that reads ahead and gives up puts window content, pointers and
// the stream position back exactly as they were.
TEST(Window, LookAheadRefillRewindsExactly) {
  const std::string text = numbered(12000);
  htmtest::Started doc(text);
  InputWindow& w = doc.cx->window;
  refill(doc.cx);
  w.readPtr = w.inputBuffer + 2700;
  uint8_t saved[kWindowSize];
  std::memcpy(saved, w.inputBuffer, kWindowSize);
  uint8_t* savedRead = w.readPtr;
  uint8_t* savedEnd = w.inputEnd;
  uint8_t* savedMark = w.refillMark;
  const int32_t position = doc.stream.position();
  const int32_t bytesRead = w.bytesRead;

  int32_t tally = 0;
  int32_t refills = 0;
  while (lookAheadRefill(doc.cx, w.inputBuffer, &tally)) {
    ++refills;
    w.readPtr = w.refillMark + 1;
  }
  EXPECT_GE(refills, 3);
  EXPECT_EQ(tally, -(static_cast<int32_t>(text.size()) - position));
  EXPECT_EQ(w.bytesRead, bytesRead);  // look-ahead is not progress

  std::memcpy(w.inputBuffer, saved, kWindowSize);
  w.readPtr = savedRead;
  w.inputEnd = savedEnd;
  w.refillMark = savedMark;
  ASSERT_NE(doc.stream.seek(tally, 1), -1);
  EXPECT_EQ(doc.stream.position(), position);
  // The next ordinary refill goes on exactly where the first one stopped.
  refill(doc.cx);
  EXPECT_EQ(std::memcmp(w.inputBuffer, text.data() + 2700, 3072), 0);
}

}  // namespace
