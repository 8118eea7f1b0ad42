// A real window for the reader's messages under Windows: a message-only
// window that records the open-file messages and answers the document-path
// message with a path the test sets.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace htmwin {

class HostWindow {
 public:
  HostWindow();
  ~HostWindow();
  HostWindow(const HostWindow&) = delete;
  HostWindow& operator=(const HostWindow&) = delete;

  HWND handle() const { return window_; }
  // Empty: the document-path message is answered with 0.
  void setDocumentPath(std::string path) { documentPath_ = std::move(path); }
  // The paths of the open-file messages (0x1601, wParam 1), in order.
  const std::vector<std::string>& openedFiles() const { return openedFiles_; }
  // How often the document path was asked for.
  int pathRequests() const { return pathRequests_; }
  // Messages of either kind with another wParam.
  int strayMessages() const { return strayMessages_; }

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

  HWND window_ = nullptr;
  std::string documentPath_;
  std::vector<std::string> openedFiles_;
  int pathRequests_ = 0;
  int strayMessages_ = 0;
};

}  // namespace htmwin
