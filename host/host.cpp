/*
 * Sets up the services table the reader calls back through, and answers string lookups and
 * open-address requests. The callbacks receive just the table's address, from which they recover
 * the Host that owns the strings and the address record.
 */
#include "host/host.h"

#include <algorithm>
#include <cstring>

#include "host/charsets.h"

namespace htmhost {

Host::Host() : binding_{} {
  binding_.self = this;
  allocator_.install(binding_.services);
  binding_.services.isLeadByte = leadByteCallback;
  binding_.services.openAddress = openAddressThunk;
}

Host* Host::from(HostServices* services) {
  return reinterpret_cast<Binding*>(services)->self;
}

Window& Host::window() {
  if (!window_) window_ = std::make_unique<Window>();
  binding_.services.hostWindow = window_->window();
  return *window_;
}

void Host::removeWindow() {
  // The window object itself is kept, so a later window() call publishes the same one again.
  binding_.services.hostWindow = nullptr;
}

void Host::setString(uint32_t id, std::string text) {
  strings_[id] = std::move(text);
  binding_.services.lookupString = lookupStringThunk;
}

int32_t HTM_CALL Host::lookupStringThunk(HostServices* services, uint32_t id, char* buffer,
                                         uint32_t capacity) {
  Host* host = from(services);
  auto found = host->strings_.find(id);
  if (found == host->strings_.end() || buffer == nullptr || capacity == 0) {
    if (buffer != nullptr && capacity > 0) buffer[0] = '\0';
    return 0;
  }
  // One byte is held back for the NUL: a five-byte text with capacity 4 copies 3 bytes and returns
  // 3.
  size_t n = std::min<size_t>(found->second.size(), capacity - 1);
  std::memcpy(buffer, found->second.data(), n);
  buffer[n] = '\0';
  return static_cast<int32_t>(n);
}

int32_t HTM_CALL Host::openAddressThunk(HostServices* services, const char* address) {
  from(services)->openedAddresses_.emplace_back(address == nullptr ? "" : address);
  return 1;
}

}  // namespace htmhost
