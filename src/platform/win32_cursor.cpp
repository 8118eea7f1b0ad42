// The module's cursor on Windows: the cursor resource that the module
// carries, loaded with its instance handle.  The handle fits the 32-bit
// field because the module is built for 32-bit Windows only.
#include <windows.h>

#include <cstdint>

#include "platform/cursor.h"

static_assert(sizeof(HCURSOR) == sizeof(uint32_t), "cursor handles are 32-bit");

uint32_t loadModuleCursor(void* module, uint32_t id) {
  if (module == nullptr) return 0;
  HCURSOR cursor = LoadCursorA(static_cast<HINSTANCE>(module), MAKEINTRESOURCEA(id));
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(cursor));
}
