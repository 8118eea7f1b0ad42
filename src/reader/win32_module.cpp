// The loader's notification: DllMain stores the module's instance handle the
// first time it is called, whatever the reason, and always reports success.
#include <windows.h>

#include "reader/module.h"

namespace {

void* instanceHandle = nullptr;

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  (void)reason;
  (void)reserved;
  if (instanceHandle == nullptr) instanceHandle = instance;
  return TRUE;
}

void* moduleHandle() {
  return instanceHandle;
}
