// Files and the host window on Windows.  The host window is the window
// handle at position 0 of the host's services; paths are in the system's own
// backslash form, which is also the reader's.
#include <htmreader/htmreader.h>
#include <io.h>
#include <windows.h>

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

// Error mode 1: a drive without a medium fails the call instead of asking
// the user.
constexpr UINT kFailCriticalErrors = 1;

}  // namespace

bool fileExists(const char* path) {
  if (strnlen(path, kPathSize) >= static_cast<size_t>(kPathSize)) return false;
  const UINT previous = SetErrorMode(kFailCriticalErrors);
  const bool exists = _access(path, 0) == 0;
  SetErrorMode(previous);
  return exists;
}

intptr_t sendHostMessage(void* hostWindow, uint32_t message, uintptr_t wParam, void* lParam) {
  if (hostWindow == nullptr) return 0;
  return static_cast<intptr_t>(SendMessageA(static_cast<HWND>(hostWindow), message,
                                            static_cast<WPARAM>(wParam),
                                            reinterpret_cast<LPARAM>(lParam)));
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
  for (; record.bytes[n] != '\0' && n + 1 < capacity; ++n) path[n] = record.bytes[n];
  path[n] = '\0';
  return 1;
}

void openLocalFile(void* hostWindow, const char* path) {
  sendHostMessage(hostWindow, HTM_MSG_OPEN_FILE, 1, const_cast<char*>(path));
}
