// Lead-byte tests for the double-byte character sets the host knows.
//
// The reader asks the host, byte by byte, whether a byte begins a two-byte
// character in the character set in force.  Charset ids are the host's own
// numbering; every id not listed here is a single-byte set.
#pragma once

#include <htmreader/htmreader.h>

#include <cstdint>

namespace htmhost {

// Host character-set ids with lead bytes.
enum Charset : uint32_t {
  kShiftJis = 1,  // lead bytes 0x81-0x9F, 0xE0-0xFC
  kGb2312 = 2,    // 0x81-0xFE: read as GBK, which documents labelled GB2312 use
  kBig5 = 3,      // 0x81-0xFE
  kKsc5601 = 4,   // 0x81-0xFE
  kEucJp = 66,    // 0x8E, 0x8F, 0xA1-0xFE
  kGb18030 = 94,  // 0x81-0xFE
};

// True when `byte` begins a two-byte character in `charset`.
bool isLeadByte(uint32_t charset, uint8_t byte);

// The HostServices lead-byte operation: nonzero for a lead byte.  A value
// above 0xFF is not a byte and is never a lead byte.
int32_t HTM_CALL leadByteCallback(HostServices* services, uint32_t byte, uint32_t charset);

}  // namespace htmhost
