// Comment skipping: the search may read ahead across several refills of the
// window; when the comment never ends, the window, its pointers and the
// stream are put back exactly as they were.
#pragma once

#include <cstdint>

struct HtmContext;

// What failed searches learned.  A search that found no end from stream
// position P to the end of the input finds none from any later start either:
// its dash count at every later byte is at least that of the later search,
// and it is aligned with it on character boundaries from the "<!--" on.  So a
// later search gives up at once, and a document of comments that never close
// is read in linear time.
struct CommentMemo {
  int32_t failedFrom[2];  // stream position + 1 of the earliest failed search of each mode; 0: none
  uint32_t charset;       // the scan character set those searches used
};

// Searches for the end of a comment, with readPtr just after "<!--".
// Mode 0 looks for two or more '-' (spaces allowed among and after them)
// followed by '>'; mode 1 looks only for the next '>'.  Returns 0 with
// readPtr on the '>' when the end was found, 1 when it was not, with the
// input as it was at the call.
int32_t skipComment(HtmContext* cx, int32_t mode);
