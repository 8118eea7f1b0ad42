// The loader's notification on POSIX systems: when the module is loaded, a load-time
// constructor stores the module's instance handle (the base address of the
// loaded image), if none is stored yet.
#include <dlfcn.h>

#include "reader/module.h"

namespace {

void* instanceHandle = nullptr;

__attribute__((constructor)) void moduleLoaded() {
  if (instanceHandle != nullptr) return;
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&moduleLoaded), &info) != 0) instanceHandle = info.dli_fbase;
}

}  // namespace

void* moduleHandle() {
  return instanceHandle;
}
