// One host for one or more documents: the services table handed to the
// reader, with the allocator, the notify state and, when wanted, a window.
//
// The services table starts all zero; the host fills in the memory
// operations, the lead-byte test, the open-address operation and the two
// character-set ids.  The string lookup stays null until a string is set, so
// a reader sees a host without that service unless a test asks for one.
#pragma once

#include <htmreader/htmreader.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "host/allocator.h"
#include "host/notify.h"
#include "host/window.h"

namespace htmhost {

class Host {
 public:
  Host();
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  HostServices* services() { return &binding_.services; }
  uint32_t handle() const { return notifier_.handle(); }
  HostNotify notifyCallback() const { return Notifier::callback(); }

  Allocator& allocator() { return allocator_; }
  Notifier& notifier() { return notifier_; }

  // HostServices position 416 and 824.
  void setScanCharset(uint32_t charset) { binding_.services.scanCharset = charset; }
  void setDefaultCharset(uint32_t charset) { binding_.services.defaultCharset = charset; }

  // Gives the services a window (made on first use).
  Window& window();
  // Takes the window away again: hostWindow becomes null.
  void removeWindow();
  bool hasWindow() const { return binding_.services.hostWindow != nullptr; }

  // The host's text for a string id; installs the string-lookup operation.
  void setString(uint32_t id, std::string text);

  // The addresses the reader asked the host to open.
  const std::vector<std::string>& openedAddresses() const { return openedAddresses_; }

 private:
  struct Binding {
    HostServices services;  // first, so a HostServices* converts to the binding
    Host* self;
  };
  static Host* from(HostServices* services);
  static int32_t HTM_CALL lookupStringThunk(HostServices* services, uint32_t id, char* buffer,
                                            uint32_t capacity);
  static int32_t HTM_CALL openAddressThunk(HostServices* services, const char* address);

  Binding binding_;
  Allocator allocator_;
  Notifier notifier_;
  std::unique_ptr<Window> window_;
  std::map<uint32_t, std::string> strings_;
  std::vector<std::string> openedAddresses_;
};

}  // namespace htmhost
