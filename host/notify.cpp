#include "host/notify.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace htmhost {

static_assert(sizeof(FontDescription) <= RecordBytes::kCapacity,
              "a font description fits in an event's record");

bool operator==(const RecordBytes& a, const RecordBytes& b) {
  return a.size_ == b.size_ && std::memcmp(a.data(), b.data(), a.size_) == 0;
}

namespace {

struct Registry {
  std::mutex mutex;
  std::map<uint32_t, Notifier*> byHandle;
  uint32_t nextHandle = 1;
  uint64_t stray = 0;
};

// Counts every Notifier made or destroyed, so that an answer of find()
// kept by a thread is known to be stale.  Constant-initialised, so it
// needs no guard.
std::atomic<uint64_t> generation{0};

Registry& registry() {
  static Registry instance;
  return instance;
}

// The last answer of find() on this thread.  The reader sends its events
// from the thread that fills, nearly all to the same Notifier, so most
// events find it here without the lock and the map.
struct FoundNotifier {
  uint64_t generation = ~uint64_t{0};
  uint32_t handle = 0;
  Notifier* notifier = nullptr;
};
thread_local FoundNotifier lastFound;

[[gnu::noinline]] Notifier* lookUp(uint32_t handle) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto found = r.byHandle.find(handle);
  Notifier* notifier = found == r.byHandle.end() ? nullptr : found->second;
  lastFound = FoundNotifier{generation.load(std::memory_order_relaxed), handle, notifier};
  return notifier;
}

inline Notifier* findNotifier(uint32_t handle) {
  const FoundNotifier& last = lastFound;
  if (last.handle == handle && last.generation == generation.load(std::memory_order_acquire))
    return last.notifier;
  return lookUp(handle);
}

std::string fold(std::string_view text) {
  std::string folded(text);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

// A C string the reader handed over, or "" for null.
std::string copyPath(uintptr_t value) {
  const char* text = reinterpret_cast<const char*>(value);
  return text == nullptr ? std::string() : std::string(text);
}

// The n bytes of a record the reader handed over; none for null.
template <size_t n>
void copyRecord(uintptr_t value, Event& event) {
  const auto* bytes = reinterpret_cast<const uint8_t*>(value);
  if (bytes != nullptr) event.record.assign(bytes, bytes + n);
}

// Out of line, so that the lock it takes costs the usual event nothing.
[[gnu::noinline, gnu::cold]] int32_t countStray() {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  ++r.stray;
  return 0;
}

int32_t HTM_CALL notifyThunk(uint32_t handle, uint32_t event, uintptr_t value) {
  Notifier* notifier = findNotifier(handle);
  if (notifier == nullptr) return countStray();
  return notifier->notify(event, value);
}

}  // namespace

Notifier::Notifier() {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // Handle 0 stays unused, so a reader that forgets the handle is seen.
  if (r.nextHandle == 0) r.nextHandle = 1;
  while (r.byHandle.count(r.nextHandle) != 0) ++r.nextHandle;
  handle_ = r.nextHandle++;
  r.byHandle[handle_] = this;
  generation.fetch_add(1, std::memory_order_release);
}

Notifier::~Notifier() {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  r.byHandle.erase(handle_);
  generation.fetch_add(1, std::memory_order_release);
}

HostNotify Notifier::callback() {
  return notifyThunk;
}

Notifier* Notifier::find(uint32_t handle) {
  return findNotifier(handle);
}

uint64_t Notifier::strayEvents() {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return r.stray;
}

int32_t Notifier::notify(uint32_t event, uintptr_t value) {
  // The event is answered where it is kept, so that it is neither copied
  // nor moved.
  Event* record = &unkept_;
  if (keepEvents_)
    record = &events_.emplace_back(event, value);
  else
    unkept_ = Event(event, value);
  // A table sends a shading or border record for nearly every cell: those
  // are answered here, without the frame the other answers need.
  if (event == HTM_EVENT_SHADING) {
    copyRecord<16>(value, *record);
    record->result = static_cast<int32_t>(++shadings_);
  } else if (event == HTM_EVENT_BORDER) {
    copyRecord<32>(value, *record);
    record->result = static_cast<int32_t>(++borders_);
  } else {
    answer(*record);
  }
  if (observer_) observer_(*record);
  return record->result;
}

void Notifier::answer(Event& record) {
  const uintptr_t value = record.value;
  switch (record.event) {
    case HTM_EVENT_FONT: {
      if (value == 0) break;
      FontDescription description;
      std::memcpy(&description, reinterpret_cast<const void*>(value), sizeof description);
      record.result = registerFace(description, record);
      break;
    }
    case HTM_EVENT_BACKGROUND_IMAGE:
      record.text = copyPath(value);
      break;
    case HTM_EVENT_IMAGE:
      record.text = copyPath(value);
      record.result = imagePolicy_ ? imagePolicy_(record.text) : 1;
      break;
    default:
      break;
  }
}

int32_t Notifier::registerFace(const FontDescription& description, Event& event) {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&description);
  event.record.assign(bytes, bytes + sizeof description);
  event.pitchAndFamily = description.pitchAndFamily;
  // The name ends at its NUL, or fills the whole field.
  size_t length = strnlen(description.faceName, sizeof description.faceName);
  event.text.assign(description.faceName, length);

  // Folded in place: a face already known is found without a string made.
  char buffer[sizeof description.faceName];
  for (size_t i = 0; i < length; ++i) {
    const char c = description.faceName[i];
    buffer[i] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  const std::string_view folded(buffer, length);
  if (refuseAllFonts_ || refused_.find(folded) != refused_.end()) return 0;
  auto known = idsByFoldedName_.find(folded);
  if (known != idsByFoldedName_.end()) return static_cast<int32_t>(known->second + 1);
  uint32_t id = static_cast<uint32_t>(faces_.size());
  faces_[id] = event.text;
  idsByFoldedName_.emplace(folded, id);
  return static_cast<int32_t>(id + 1);
}

std::vector<Event> Notifier::eventsOf(uint32_t event) const {
  std::vector<Event> matching;
  for (const Event& e : events_) {
    if (e.event == event) matching.push_back(e);
  }
  return matching;
}

size_t Notifier::count(uint32_t event) const {
  size_t n = 0;
  for (const Event& e : events_) n += e.event == event ? 1 : 0;
  return n;
}

std::optional<uint32_t> Notifier::faceId(std::string_view face) const {
  auto known = idsByFoldedName_.find(fold(face));
  if (known == idsByFoldedName_.end()) return std::nullopt;
  return known->second;
}

void Notifier::refuseFace(std::string_view face) {
  refused_.insert(fold(face));
}

void Notifier::setImageResult(int32_t result) {
  imagePolicy_ = [result](const std::string&) { return result; };
}

void Notifier::setImagePolicy(std::function<int32_t(const std::string&)> policy) {
  imagePolicy_ = std::move(policy);
}

}  // namespace htmhost
