// The host's notify callback and what it remembers.
//
// The reader sends events through one HostNotify function and passes back
// the 32-bit host handle given at allocation.  Each Notifier takes a handle
// of its own when it is made; the callback finds the Notifier by its handle.
//
// Answers:
//   event 1 (font): the face's id + 1.  Ids go 0, 1, 2, ... in order of first
//     registration, and a face registered again (compared without regard to
//     ASCII case) gets its old id.  A refused face gets 0 and no id.
//   events 10 (shading) and 11 (border): ids 1, 2, 3, ..., one count per event.
//   event 9 (image): 1, or whatever the image policy says.
//   anything else: 0.
#pragma once

#include <htmreader/htmreader.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace htmhost {

// Host font id -> face name, as registered through event 1.
using FaceNames = std::map<uint32_t, std::string>;

// The bytes of a record the reader handed over, kept in the event itself:
// the largest record, a font description, is 60 bytes, and a table sends a
// shading or border record for nearly every cell, which must not cost an
// allocation each.
class RecordBytes {
 public:
  static constexpr size_t kCapacity = 60;

  // Keeps the first kCapacity bytes at most.  Inline, so that a record of
  // a size known where it is called is copied without a call.
  void assign(const uint8_t* first, const uint8_t* last) {
    const size_t n = static_cast<size_t>(last - first) < kCapacity
                         ? static_cast<size_t>(last - first)
                         : kCapacity;
    std::memcpy(bytes_.data(), first, n);
    size_ = static_cast<uint8_t>(n);
  }
  const uint8_t* data() const { return bytes_.data(); }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  uint8_t operator[](size_t i) const { return bytes_[i]; }
  const uint8_t* begin() const { return data(); }
  const uint8_t* end() const { return data() + size_; }
  friend bool operator==(const RecordBytes& a, const RecordBytes& b);

 private:
  std::array<uint8_t, kCapacity> bytes_;  // the first size_ of them hold the record
  uint8_t size_ = 0;
};

struct Event {
  Event() = default;
  // Made where it is kept: the record's bytes are left for the answer to
  // fill, rather than zeroed first.
  Event(uint32_t code, uintptr_t argument) : event(code), value(argument) {}

  uint32_t event = 0;
  uintptr_t value = 0;
  int32_t result = 0;  // what the host answered
  // Event 1: the face name from the record.  Events 7 and 9: the path.
  std::string text;
  // Event 1: the record's pitchAndFamily and the whole 60-byte record.
  // Events 10 and 11: the 16-byte shading or 32-byte border record.
  uint8_t pitchAndFamily = 0;
  RecordBytes record;
};

class Notifier {
 public:
  Notifier();
  ~Notifier();
  Notifier(const Notifier&) = delete;
  Notifier& operator=(const Notifier&) = delete;

  uint32_t handle() const { return handle_; }
  // The HostNotify to give the reader with handle().
  static HostNotify callback();
  // The Notifier that owns a handle, or null.
  static Notifier* find(uint32_t handle);
  // Events that arrived with a handle no Notifier owns.
  static uint64_t strayEvents();

  // Handles one event as the callback does, and records it.
  int32_t notify(uint32_t event, uintptr_t value);

  // Events are recorded unless keepEvents(false) says otherwise: a host
  // that reads long documents and never looks back keeps only the answers
  // (face ids and names, the shading and border counts).
  void keepEvents(bool keep) { keepEvents_ = keep; }
  // Sees each event as it is answered, whether or not events are kept.
  void observe(std::function<void(const Event&)> observer) { observer_ = std::move(observer); }
  const std::vector<Event>& events() const { return events_; }
  std::vector<Event> eventsOf(uint32_t event) const;
  size_t count(uint32_t event) const;
  void clearEvents() { events_.clear(); }

  const FaceNames& faces() const { return faces_; }
  std::optional<uint32_t> faceId(std::string_view face) const;

  // Face registration answers.
  void refuseFace(std::string_view face);
  void refuseAllFonts(bool refuse) { refuseAllFonts_ = refuse; }

  // Image answers: a fixed result, or a function of the offered path.
  void setImageResult(int32_t result);
  void setImagePolicy(std::function<int32_t(const std::string& path)> policy);

  uint32_t shadingCount() const { return shadings_; }
  uint32_t borderCount() const { return borders_; }

 private:
  int32_t registerFace(const FontDescription& description, Event& event);
  // Answers the event in `record`, which holds only its code and value;
  // shading and border events are answered by notify() itself.
  void answer(Event& record);

  uint32_t handle_;
  bool keepEvents_ = true;
  std::vector<Event> events_;
  Event unkept_;  // the event being answered when events are not kept
  FaceNames faces_;
  // Ordered with std::less<> so that a folded name is looked up as a view.
  std::map<std::string, uint32_t, std::less<>> idsByFoldedName_;
  std::set<std::string, std::less<>> refused_;  // folded names
  bool refuseAllFonts_ = false;
  std::function<int32_t(const std::string&)> imagePolicy_;
  std::function<void(const Event&)> observer_;
  uint32_t shadings_ = 0;
  uint32_t borders_ = 0;
};

}  // namespace htmhost
