// Comment skipping: the search may read ahead across several refills of the
// window; when the comment never ends, the window, its pointers and the
// stream are put back exactly as they were.
#pragma once

#include <cstdint>

struct HtmContext;

// Searches for the end of a comment, with readPtr just after "<!--".
// Mode 0 looks for two or more '-' (spaces allowed among and after them)
// followed by '>'; mode 1 looks only for the next '>'.  Returns 0 with
// readPtr on the '>' when the end was found, 1 when it was not, with the
// input as it was at the call.
int32_t skipComment(HtmContext* cx, int32_t mode);
