/*
 * Passes the reader's calls on a HostWindow to the owning Window, which answers the document-path
 * message and logs every message, answered or not.
 */
#include "host/window.h"

#include <algorithm>
#include <cstring>

namespace htmhost {

Window::Window() : binding_{} {
  binding_.api.sendMessage = sendThunk;
  binding_.self = this;
}

intptr_t HTM_CALL Window::sendThunk(HostWindow* window, uint32_t message, uintptr_t wParam,
                                    void* lParam) {
  return reinterpret_cast<Binding*>(window)->self->send(message, wParam, lParam);
}

intptr_t Window::send(uint32_t message, uintptr_t wParam, void* lParam) {
  WindowMessage record;
  record.message = message;
  record.wParam = wParam;
  record.lParam = lParam;
  intptr_t answer = 0;
  if (message == HTM_MSG_OPEN_FILE && lParam != nullptr) {
    // Copied because the record otherwise keeps only the address, which may not outlive the call.
    record.text = static_cast<const char*>(lParam);
  } else if (message == HTM_MSG_DOCUMENT_PATH && wParam == 4 && lParam != nullptr &&
             !documentPath_.empty()) {
    // {u32 capacity; capacity bytes}
    uint32_t capacity;
    std::memcpy(&capacity, lParam, sizeof capacity);
    // With capacity 0 there is no room for the NUL, and capacity - 1 would wrap to 0xFFFFFFFF.
    if (capacity > 0) {
      char* text = static_cast<char*>(lParam) + sizeof capacity;
      // Capacity 508 and a 600-byte path: 507 bytes are copied and the NUL lands in text[507].
      size_t n = std::min<size_t>(documentPath_.size(), capacity - 1);
      std::memcpy(text, documentPath_.data(), n);
      text[n] = '\0';
      answer = 1;
    }
  }
  messages_.push_back(std::move(record));
  return answer;
}

std::vector<std::string> Window::openedFiles() const {
  std::vector<std::string> paths;
  for (const WindowMessage& m : messages_) {
    // A message that came with a null lParam adds an empty string.
    if (m.message == HTM_MSG_OPEN_FILE) paths.push_back(m.text);
  }
  return paths;
}

}  // namespace htmhost
