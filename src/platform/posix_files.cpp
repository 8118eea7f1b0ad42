// Files and the host window on POSIX systems.  The host window is the
// HostWindow record of the public header; the native path form uses '/'.
#include <htmreader/htmreader.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "platform/platform.h"

namespace {

// The document-path record: the capacity, then the bytes.
constexpr uint32_t kDocumentPathBytes = 508;
struct DocumentPathRecord {
  uint32_t capacity;
  char bytes[kDocumentPathBytes];
};

// Copies `path` into `out` with every `from` turned into `to`; false when it
// does not fit.
bool convertPath(const char* path, char* out, int32_t capacity, char from, char to) {
  int32_t n = 0;
  for (; path[n] != '\0'; ++n) {
    if (n + 1 >= capacity) return false;
    out[n] = path[n] == from ? to : path[n];
  }
  out[n] = '\0';
  return true;
}

}  // namespace

bool fileExists(const char* path) {
  char native[kPathSize];
  if (!convertPath(path, native, kPathSize, '\\', '/')) return false;
  return access(native, F_OK) == 0;
}

intptr_t sendHostMessage(void* hostWindow, uint32_t message, uintptr_t wParam, void* lParam) {
  auto* window = static_cast<HostWindow*>(hostWindow);
  if (window == nullptr || window->sendMessage == nullptr) return 0;
  return window->sendMessage(window, message, wParam, lParam);
}

int32_t askDocumentPath(void* hostWindow, char* path, int32_t capacity) {
  path[0] = '\0';
  DocumentPathRecord record;
  record.capacity = kDocumentPathBytes;
  record.bytes[0] = '\0';
  if (sendHostMessage(hostWindow, HTM_MSG_DOCUMENT_PATH, 4, &record) == 0) return 0;
  // A path that fills the record may have been cut to fit it, and a cut
  // path names another folder: it is not used.
  if (std::memchr(record.bytes, '\0', kDocumentPathBytes - 1) == nullptr) return 0;
  int32_t n = 0;
  for (; record.bytes[n] != '\0' && n + 1 < capacity; ++n)
    path[n] = record.bytes[n] == '/' ? '\\' : record.bytes[n];
  path[n] = '\0';
  return 1;
}

void openLocalFile(void* hostWindow, const char* path) {
  char native[kPathSize];
  if (!convertPath(path, native, kPathSize, '\\', '/')) return;
  sendHostMessage(hostWindow, HTM_MSG_OPEN_FILE, 1, native);
}
