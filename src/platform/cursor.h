// The system's cursor loading.  On Windows the handle is the system's cursor
// handle for the resource the module carries; the POSIX stand-in hands out a
// 32-bit handle to the cursor image compiled into the module.
#pragma once

#include <cstdint>

struct CursorImage;

// A nonzero handle for cursor resource `id` of the module, or 0 when the
// module has no such resource.
uint32_t loadModuleCursor(void* module, uint32_t id);

#ifndef _WIN32
// The image behind a handle from loadModuleCursor, or null.
const CursorImage* cursorImage(uint32_t handle);
#endif
