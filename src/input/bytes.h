// Byte classes for the scanner's per-byte loops.  The host's lead-byte answer
// for a character set does not change during a call, so it is asked once per
// byte value and kept in a 256-entry table together with the byte's class.
#pragma once

#include <cstdint>

struct HtmContext;

// The text loops have a 32-byte form on x86 builds by GCC or Clang, which
// compile it for AVX2 alone and leave the rest of the reader at its baseline;
// Windows builds keep to SSE2 (their 32-bit stack is not aligned for it).
#if (defined(__x86_64__) || defined(__i386__)) && defined(__SSE2__) && defined(__GNUC__) && \
    !defined(_WIN32)
#define HTM_WIDE_BLOCKS 1
#else
#define HTM_WIDE_BLOCKS 0
#endif

enum ByteClass : uint8_t {
  kPrintable = 0,  // any byte above 0x20 with no meaning of its own
  kSpace = 1,      // 0x20
  kControl = 2,    // bytes below 0x20
  kTagOpen = 3,    // '<'
  kAmpersand = 4,  // '&'
  kLead = 5        // begins a double-byte character
};

struct ByteClasses {
  uint8_t cls[256];   // ByteClass of each byte value
  uint32_t charset;   // host character-set id the lead bytes were asked for
  int32_t valid;      // 1 once built
  int32_t firstLead;  // the smallest byte value that begins a double-byte character; 256: none
  // The lead bytes as at most two ranges of byte values, for loops that test
  // sixteen bytes at a time: 0 when there are none or they take more ranges.
  int32_t leadRanges;
  // Each range's first byte value and its last minus first, sixteen times
  // over, so that a loop loads them as they are; with one range, both rows
  // hold it.
  uint8_t leadLow[2][16];
  uint8_t leadSpan[2][16];
  // 1 where the processor has 32-byte vector instructions (AVX2) and the
  // build may use them: the text loops then take thirty-two bytes per step.
  int32_t wideBlocks;
  // The 32-byte loop's constants, each byte thirty-two times: ' ', '<', '&',
  // and firstLead - 0x20 (0 from a firstLead of 0x20 down, 0xE0 without lead
  // bytes), where the control bytes and those from firstLead up begin once
  // 0x20 is taken off every byte.  Kept here so that the loop loads them.
  uint8_t wideRows[4][32];
};

// Works out wideBlocks and wideRows from firstLead and the processor.
void noteWideRows(ByteClasses* table);

// 1 when the text loops may use 32-byte vector instructions on this
// processor (and the system keeps their registers), else 0.
int32_t wideBlocksAvailable();

// Works out leadRanges, leadLow and leadSpan from cls and firstLead.
void noteLeadRanges(ByteClasses* table);

// Builds `table` for `charset` unless it already answers for it.
void prepareByteClasses(HtmContext* cx, ByteClasses* table, uint32_t charset);
// The same, but copies `built` when it answers for `charset`: the host's
// answers for one character set do not change (both tables are kept from
// call to call on that ground), so they are not asked for twice.
void prepareByteClassesFrom(HtmContext* cx, ByteClasses* table, uint32_t charset,
                            const ByteClasses& built);

inline bool isLead(const ByteClasses& t, uint8_t b) {
  return t.cls[b] == kLead;
}
