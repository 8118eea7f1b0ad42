/*
 * Loads the reader library on first use and looks up entry points in it. The two extern "C"
 * functions have the names of reader entry points but only pass their arguments on, so callers
 * linked to them run the code in the DLL. A missing library or required entry ends the program,
 * while readerEntry leaves a null result to its caller.
 */
#include "tests/windows/loaded_module.h"

#include <htmreader/htmreader.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace htmwin {

HMODULE readerModule() {
  // The initializer runs once; later calls share the handle, which is not freed here.
  static HMODULE module = [] {
    HMODULE loaded = LoadLibraryA("htmreader.dll");
    if (loaded == nullptr) {
      std::fprintf(stderr, "cannot load htmreader.dll (error %lu)\n", GetLastError());
      std::exit(1);
    }
    return loaded;
  }();
  return module;
}

FARPROC readerEntry(const char* nameOrOrdinal) {
  return GetProcAddress(readerModule(), nameOrOrdinal);
}

namespace {

template <typename Proc>
Proc requiredEntry(const char* name) {
  Proc proc = readerEntryAs<Proc>(name);
  if (proc == nullptr) {
    std::fprintf(stderr, "htmreader.dll has no entry point %s\n", name);
    std::exit(1);
  }
  return proc;
}

}  // namespace

}  // namespace htmwin

extern "C" ReaderInterface* HTM_CALL htmGetReaderInterface(ReaderInterface* table) {
  using Proc = ReaderInterface*(HTM_CALL*)(ReaderInterface*);
  // Looked up at the first call and kept, so later calls go straight through the pointer.
  static const Proc proc = htmwin::requiredEntry<Proc>("htmGetReaderInterface");
  return proc(table);
}

extern "C" int32_t HTM_CALL htmHotspotHit(HtmContext* context, int32_t hotspot, void* reserved) {
  using Proc = int32_t(HTM_CALL*)(HtmContext*, int32_t, void*);
  static const Proc proc = htmwin::requiredEntry<Proc>("htmHotspotHit");
  return proc(context, hotspot, reserved);
}
