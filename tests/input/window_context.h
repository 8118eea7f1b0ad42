// A reader context set up for the routines that work inside the input
// window: a started context (support/context.h) with its first window read,
// the byte classes prepared as a fill prepares them, and no output buffer
// attached.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/context.h"
#include "host/driver.h"
#include "host/listing.h"
#include "host/streams.h"
#include "support/context.h"
#include "support/run.h"

namespace scantest {

class WindowContext {
 public:
  explicit WindowContext(std::string_view bytes, uint32_t scanCharset = 0)
      : doc_(bytes, 0, -1, scanCharset) {
    prepareByteClasses(cx(), &cx()->scanClasses, scanCharset);
    refill(cx());
  }

  HtmContext* cx() const { return doc_.cx; }
  InputWindow& window() const { return cx()->window; }
  htmhost::MemoryStream& stream() { return doc_.stream; }
  // Window position of a byte of the current window.
  uint8_t* at(int32_t offset) const { return window().inputBuffer + offset; }
  int32_t offsetOf(const uint8_t* p) const {
    return static_cast<int32_t>(p - window().inputBuffer);
  }
  // The valid bytes from readPtr on, at most n.
  std::string ahead(int32_t n) const {
    const InputWindow& w = window();
    const int32_t have = static_cast<int32_t>(w.inputEnd - w.readPtr);
    return std::string(reinterpret_cast<const char*>(w.readPtr),
                       static_cast<size_t>(have < n ? have : n));
  }

 private:
  htmtest::Started doc_;
};

// Everything a look-ahead scan must put back when it gives up.
struct WindowSnapshot {
  std::vector<uint8_t> bytes;
  int32_t readPtr, inputEnd, refillMark, runStart;
  int32_t streamPosition;
  int32_t bytesRead;

  static WindowSnapshot of(WindowContext& c) {
    const InputWindow& w = c.window();
    WindowSnapshot s;
    s.bytes.assign(w.inputBuffer, w.inputBuffer + sizeof w.inputBuffer);
    s.readPtr = c.offsetOf(w.readPtr);
    s.inputEnd = c.offsetOf(w.inputEnd);
    s.refillMark = c.offsetOf(w.refillMark);
    s.runStart = c.offsetOf(w.runStart);
    s.streamPosition = c.stream().position();
    s.bytesRead = w.bytesRead;
    return s;
  }
  bool operator==(const WindowSnapshot&) const = default;
};

// `n` bytes of words: lower-case letters and single spaces, no markup.
inline std::string filler(size_t n, char letter = 'w') {
  std::string s;
  while (s.size() < n) s += (s.size() % 8 == 7) ? ' ' : letter;
  return s;
}

}  // namespace scantest
