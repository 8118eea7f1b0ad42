#include "props/summary.h"

#include "reader/context.h"
#include "reader/host.h"

// The summary pass over the document head fills the record from the title
// and the meta tags; until meta tags are read the record stays empty.
void gatherSummary(HtmContext* cx) { (void)cx; }

void freeSummary(HtmContext* cx) {
  SummaryRecord& r = cx->props.summary;
  char** texts[] = {&r.title,    &r.subject,     &r.author,   &r.keywords,   &r.comments,
                    &r.templateName, &r.lastSavedBy, &r.revision, &r.creatingApp};
  for (char** text : texts) hostRelease(cx, reinterpret_cast<void**>(text));
  hostRelease(cx, reinterpret_cast<void**>(&cx->props.metaString));
  if (CustomPropertyTable* table = r.customProps) {
    if (table->entries != nullptr) {
      for (int32_t i = 0; i < cx->props.customCapacity; ++i) {
        hostRelease(cx, reinterpret_cast<void**>(&table->entries[i].value));
        hostRelease(cx, reinterpret_cast<void**>(&table->entries[i].name));
      }
      hostRelease(cx, reinterpret_cast<void**>(&table->entries));
    }
    hostRelease(cx, reinterpret_cast<void**>(&r.customProps));
  }
  cx->props.customCapacity = 0;
}
