// A stand-in for the reader's entry points, so the host's driver can be
// tested without the reader and made to misbehave on purpose.
//
// By default it echoes its stream: each fill reads up to `size` bytes and
// writes them as one TK_TEXT token, and the fill that finds the end reports
// 100 percent.  With `fills` set it plays those instead, one per call.
#pragma once

#include <htmreader/htmreader.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace fake {

struct FillStep {
  std::vector<uint8_t> bytes;  // written at the start of the buffer
  int32_t percent = 0;
  int32_t result = 0;
  // Also write one byte at this offset from the buffer's start (-1: none),
  // to go past the room the host gave.
  long strayWriteAt = -1;
  // Report this length instead of bytes.size() (-1: don't).
  int32_t reportLength = -1;
};

struct Script {
  // Set up before a call.
  std::vector<FillStep> fills;
  int32_t percentAfterFills = 100;  // reported once the fills are used up
  bool nullContext = false;         // allocateContext gives null
  bool leaveResultFlag = false;     // allocateContext stores nothing through it
  bool leakBlock = false;           // freeContext keeps one block
  bool freeTwice = false;           // freeContext frees the context twice
  bool nullFillSlot = false;        // the table has no fillBuffer
  int32_t urlExtra = 0;             // getURL writes this many bytes past capacity
  std::string url = "http://example.test/";

  // Seen by the stand-in.
  uint32_t handle = 0;
  HostNotify notify = nullptr;
  HostServices* services = nullptr;
  uint32_t flags = 0;
  HostStream* stream = nullptr;
  int32_t totalSize = -2;
  std::vector<int32_t> sizesSeen;     // the size argument of each fill
  std::vector<int32_t> percentsSeen;  // *percent on entry to each fill
  std::vector<int32_t> hotspotsHit;
  int freeCalls = 0;
  size_t fillCalls = 0;
};

// The script of the next calls.  reset() puts back the defaults.
Script& script();
void reset();

}  // namespace fake
