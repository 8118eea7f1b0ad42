// The module as a Windows host loads it: htmreader.dll from the program's
// folder through LoadLibraryA, its entry points through GetProcAddress.
//
// The reference host calls htmGetReaderInterface and htmHotspotHit by name;
// loaded_module.cpp defines both as calls into the loaded module, so that
// everything the host library does goes through the DLL as loaded.
#pragma once

#include <windows.h>

namespace htmwin {

// The loaded module; a program that cannot load it stops with a message.
HMODULE readerModule();

// The entry point of that name or ordinal (MAKEINTRESOURCEA), or null.
FARPROC readerEntry(const char* nameOrOrdinal);

// An entry point as the function type it has.
template <typename Proc>
Proc readerEntryAs(const char* nameOrOrdinal) {
  return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(readerEntry(nameOrOrdinal)));
}

}  // namespace htmwin
