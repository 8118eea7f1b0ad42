// A stand-in for the host window that the reader sends messages to.
//
// It records every message and answers the document-path message
// (HTM_MSG_DOCUMENT_PATH, wParam 4, lParam {u32 capacity; bytes}) by copying
// the configured path into the record, NUL-terminated and cut to fit.
#pragma once

#include <htmreader/htmreader.h>

#include <cstdint>
#include <string>
#include <vector>

namespace htmhost {

struct WindowMessage {
  uint32_t message = 0;
  uintptr_t wParam = 0;
  const void* lParam = nullptr;
  // HTM_MSG_OPEN_FILE: the path asked for.
  std::string text;
};

class Window {
 public:
  Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  HostWindow* window() { return &binding_.api; }

  // The path given for the document-path message.  Empty: the message is
  // answered with 0 and the record is left alone.
  void setDocumentPath(std::string path) { documentPath_ = std::move(path); }

  const std::vector<WindowMessage>& messages() const { return messages_; }
  // The paths of the open-file messages, in order.
  std::vector<std::string> openedFiles() const;

  intptr_t send(uint32_t message, uintptr_t wParam, void* lParam);

 private:
  struct Binding {
    HostWindow api;  // first, so a HostWindow* converts to the binding
    Window* self;
  };
  static intptr_t HTM_CALL sendThunk(HostWindow* window, uint32_t message, uintptr_t wParam,
                                     void* lParam);

  Binding binding_;
  std::string documentPath_;
  std::vector<WindowMessage> messages_;
};

}  // namespace htmhost
