// Document properties: the summary record and its custom properties.
#pragma once

#include <htmreader/htmreader.h>

#include <cstdint>

struct HtmContext;

struct PropsState {
  SummaryRecord summary;    // copied byte for byte to the host; texts owned here
  int32_t summaryGathered;  // 1 once the summary pass has run
  int32_t customCapacity;   // entries allocated in the custom property table
  int32_t readingTitle;     // 1 while the text of a title element is read
  char* metaString;         // content text of the meta tag being read; null between tags
  int32_t valueFailed;      // 1 when the last readTextValue ran out of memory
};

void gatherSummary(HtmContext* cx);
void freeSummary(HtmContext* cx);
