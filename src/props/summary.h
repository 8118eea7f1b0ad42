// Document properties: the summary record and its custom properties.
#pragma once

#include <htmreader/htmreader.h>

#include <cstdint>

struct HtmContext;

struct PropsState {
  SummaryRecord summary;     // copied byte for byte to the host; texts owned here
  int32_t summaryGathered;   // 1 once the summary pass has run
  int32_t customCapacity;    // entries allocated in the custom property table
  int32_t readingTitle;      // 1 while the text of a title element is read
  char* metaString;          // the further meta text kept between tags
};

void gatherSummary(HtmContext* cx);
void freeSummary(HtmContext* cx);
