#include "tables/tables.h"

#include "core/context.h"
#include "core/tokens.h"

void closeOpenTables(HtmContext* cx) {
  while (cx->tables.tableDepth != -1) {
    if (cx->out.outPtr != nullptr && cx->out.outPtr < cx->out.outEnd) emitWord(cx, TK_TABLE, 0);
    --cx->tables.tableDepth;
  }
}
