// Stand-in for the system's cursor loading: hands out a 32-bit handle to a
// cursor image carried in the module.
#pragma once

#include <cstdint>

struct CursorImage;

// A nonzero handle for cursor resource `id` of the module, or 0 when the
// module has no such resource.
uint32_t loadModuleCursor(void* module, uint32_t id);

// The image behind a handle from loadModuleCursor, or null.
const CursorImage* cursorImage(uint32_t handle);
