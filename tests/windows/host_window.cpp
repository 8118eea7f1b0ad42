/*
 * Runs a message-only window that takes the place of a host's window and records what it is sent.
 * The constructor hands the object to the window procedure through window creation; the procedure
 * stores the pointer with the window and finds it again for later messages. Open-file messages add
 * to a list, document-path messages are answered from the path the test has set, and other
 * messages go to the system.
 */
#include "tests/windows/host_window.h"

#include <htmreader/htmreader.h>

#include <cstdint>
#include <cstring>

namespace htmwin {

namespace {

constexpr char kClassName[] = "htmreaderTestHost";

struct DocumentPathRecord {
  uint32_t capacity;
  char bytes[508];
};

}  // namespace

HostWindow::HostWindow() {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = &HostWindow::procedure;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = kClassName;
  RegisterClassA(&windowClass);  // fails harmlessly once registered
  window_ = CreateWindowExA(0, kClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            windowClass.hInstance, this);
}

HostWindow::~HostWindow() {
  if (window_ != nullptr) DestroyWindow(window_);
}

LRESULT CALLBACK HostWindow::procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Messages that arrive before this one find no stored object and go to DefWindowProcA, as does
  // this one itself, since its answer lets the creation go on.
  if (message == WM_NCCREATE) {
    auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<HostWindow*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  if (self != nullptr && message == HTM_MSG_OPEN_FILE) {
    if (wParam != 1) {
      ++self->strayMessages_;
      return 0;
    }
    // Copies the text, so the sender's buffer need not outlive the message.
    self->openedFiles_.emplace_back(reinterpret_cast<const char*>(lParam));
    return 1;
  }
  if (self != nullptr && message == HTM_MSG_DOCUMENT_PATH) {
    auto* record = reinterpret_cast<DocumentPathRecord*>(lParam);
    // The sender has to announce a capacity of 508, the size of the bytes that follow the field.
    if (wParam != 4 || record->capacity != sizeof record->bytes) {
      ++self->strayMessages_;
      return 0;
    }
    // Counted before the path is looked at, so a request answered with 0 counts as well.
    ++self->pathRequests_;
    // The terminator needs a place too: a path of 507 characters fits, one of 508 is refused.
    if (self->documentPath_.empty() || self->documentPath_.size() >= sizeof record->bytes) return 0;
    std::memcpy(record->bytes, self->documentPath_.c_str(), self->documentPath_.size() + 1);
    return 1;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace htmwin
