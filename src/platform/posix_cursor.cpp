// The POSIX stand-in for the system's cursor loading.
#include "platform/cursor.h"
#include "resources/cursor.h"

namespace {

// Handles name a resource of the module: a tag in the high half keeps them
// apart from small integers, the resource id is in the low half.
constexpr uint32_t kCursorHandleTag = 0x43550000u;

}  // namespace

uint32_t loadModuleCursor(void* module, uint32_t id) {
  if (module == nullptr || id != HandCursor.id) return 0;
  return kCursorHandleTag | id;
}

const CursorImage* cursorImage(uint32_t handle) {
  if ((handle & 0xFFFF0000u) != kCursorHandleTag || (handle & 0xFFFFu) != HandCursor.id)
    return nullptr;
  return &HandCursor;
}
