/*
 * Keeps three things in cx->links that link handling shares: a table of hotspot entries, a table
 * of named anchors with a hash index over the names, and the base address with two offsets into
 * it. Room is made with the grow functions before an entry is filled, and a new anchor must be
 * complete and counted in anchorCount before indexAnchor sees it. findAnchor then searches through
 * the index, or record by record while there is none. The base tag is scanned straight from the
 * input window, and its address replaces the earlier one.
 */
#include "links/hotspots.h"

#include <cstdint>
#include <cstring>

#include "core/context.h"
#include "core/host.h"
#include "input/names.h"
#include "input/references.h"

namespace {

// The bytes of `count` items of `size`, or 0 when that passes 32 bits.
uint32_t blockSize(int32_t count, size_t size) {
  const uint64_t bytes = static_cast<uint64_t>(count) * size;
  return count <= 0 || bytes > UINT32_MAX ? 0 : static_cast<uint32_t>(bytes);
}

// Names match over their whole length, without regard to case.
bool sameName(const char* recorded, const uint8_t* name, int32_t length) {
  // The lengths are compared first, so "top" does not match the start of "topic" and tagCompare
  // stays within the recorded name.
  const int32_t n = static_cast<int32_t>(std::strlen(recorded));
  return n == length && tagCompare(recorded, name, length) == 0;
}

// Below this many names a search one by one is as quick as the index.
constexpr int32_t kIndexFrom = 16;

// FNV-1a over the name with the case folding of tagCompare.
uint32_t nameHash(const uint8_t* name, int32_t length) {
  uint32_t h = 2166136261u;
  for (int32_t i = 0; i < length; ++i) {
    // Setting 0x20 also merges some pairs that are not letters, such as '@' and '`'. That costs at
    // most an extra probe, since sameName makes the decision.
    h ^= static_cast<uint32_t>(name[i] | 0x20);
    h *= 16777619u;
  }
  return h;
}

// Linear probing: a taken slot sends the search on to the next, wrapping at the end. Slots hold
// index + 1, so record 0 is stored as 1 and 0 can mean empty. count must be a power of two for the
// mask to work, and a slot must be free or the loop does not end.
void enter(int32_t* slots, int32_t count, const AnchorRecord& r, int32_t index) {
  const uint32_t mask = static_cast<uint32_t>(count - 1);
  const char* name = r.name;
  uint32_t at =
      nameHash(reinterpret_cast<const uint8_t*>(name), static_cast<int32_t>(std::strlen(name))) &
      mask;
  while (slots[at] != 0) at = (at + 1) & mask;
  slots[at] = index + 1;
}

// Builds the index afresh with room for twice the records and more.
void rebuildIndex(HtmContext* cx) {
  LinkState& l = cx->links;
  // 16 names give 64 slots; 33 names need at least 132 and so get 256. The limit of 1 << 28 keeps
  // the byte count within 32 bits.
  int32_t count = 64;
  while (count < 4 * l.anchorCount && count < (1 << 28)) count *= 2;
  const uint32_t bytes = static_cast<uint32_t>(count) * static_cast<uint32_t>(sizeof(int32_t));
  auto* slots = static_cast<int32_t*>(hostAlloc(cx, bytes));
  if (slots == nullptr) {
    // Without room for a larger index the old one takes the new record
    // while it has a free slot; after that names are searched one by one.
    const int32_t newest = l.anchorCount - 1;
    // anchorCount already includes the newest record, so this test leaves an empty slot after it
    // is entered. findAnchor needs one to stop at when a name is missing.
    if (l.anchorNameIndex != nullptr && l.anchorCount < l.anchorNameSlots) {
      enter(l.anchorNameIndex, l.anchorNameSlots, l.anchorTable[newest], newest);
      return;
    }
    hostRelease(cx, reinterpret_cast<void**>(&l.anchorNameIndex));
    l.anchorNameSlots = 0;
    return;
  }
  hostRelease(cx, reinterpret_cast<void**>(&l.anchorNameIndex));
  std::memset(slots, 0, bytes);
  // A slot depends on the mask, so the old positions are of no use and the records are entered
  // again from their names.
  for (int32_t i = 0; i < l.anchorCount; ++i) enter(slots, count, l.anchorTable[i], i);
  l.anchorNameIndex = slots;
  l.anchorNameSlots = count;
}

}  // namespace

// With step 10 the capacities run 10, 20, 30, 50, 80: for 30, half is 15, rounded up to 20. The
// sum is made in 64 bits so that overflow is seen and reported as 0.
int32_t nextCapacity(int32_t capacity, int32_t step) {
  int64_t half = (static_cast<int64_t>(capacity) / 2 + step - 1) / step * step;
  if (half < step) half = step;
  const int64_t next = static_cast<int64_t>(capacity) + half;
  return next > INT32_MAX ? 0 : static_cast<int32_t>(next);
}

// No capacity is stored for a waiting list, so it is worked out by replaying the growth: 5, 10,
// 15, 25, 40. A length of 15 is full, 12 is not. growWaitingList must therefore grow by exactly
// this sequence.
bool waitingListFull(int32_t length) {
  int32_t capacity = kWaitingStep;
  while (capacity != 0 && capacity < length) capacity = nextCapacity(capacity, kWaitingStep);
  return capacity == length;
}

void indexAnchor(HtmContext* cx, int32_t index) {
  LinkState& l = cx->links;
  if (l.anchorCount < kIndexFrom) return;
  // 64 slots serve up to 32 names and the 33rd causes a rebuild, which keeps probe runs short.
  // After an index was given up for lack of memory, the next new name tries again here.
  if (l.anchorNameIndex == nullptr || 2 * l.anchorCount > l.anchorNameSlots) {
    rebuildIndex(cx);
    return;
  }
  enter(l.anchorNameIndex, l.anchorNameSlots, l.anchorTable[index], index);
}

int32_t growHotspotTable(HtmContext* cx) {
  LinkState& l = cx->links;
  if (l.hotspotTable == nullptr) {
    const int32_t capacity = l.hotspotCapacity + kTableStep;
    auto* table = static_cast<char**>(hostAlloc(cx, blockSize(capacity, sizeof(char*))));
    if (table == nullptr) return 0;
    for (int32_t i = 0; i < capacity; ++i) table[i] = nullptr;
    l.hotspotTable = table;
    l.hotspotCapacity = capacity;
    return 1;
  }
  if (l.hotspotCount < l.hotspotCapacity) return 1;
  const int32_t capacity = nextCapacity(l.hotspotCapacity, kTableStep);
  const uint32_t bytes = blockSize(capacity, sizeof(char*));
  if (bytes == 0) return 0;
  auto* table = static_cast<char**>(hostRealloc(cx, l.hotspotTable, bytes));
  if (table == nullptr) return 0;
  // storeEntry releases whatever a slot holds and accepts numbers up to the capacity, so the added
  // slots must be null before they are used.
  for (int32_t i = l.hotspotCapacity; i < capacity; ++i) table[i] = nullptr;
  l.hotspotTable = table;
  l.hotspotCapacity = capacity;
  return 1;
}

// Growth may move the records, so pointers and references to them must be fetched again
// afterwards; indices stay valid.
int32_t growAnchorTable(HtmContext* cx) {
  LinkState& l = cx->links;
  if (l.anchorTable == nullptr) {
    const int32_t capacity = l.anchorCapacity + kTableStep;
    const uint32_t bytes = blockSize(capacity, sizeof(AnchorRecord));
    auto* table = static_cast<AnchorRecord*>(hostAlloc(cx, bytes));
    if (table == nullptr) return 0;
    std::memset(table, 0, bytes);
    l.anchorTable = table;
    l.anchorCapacity = capacity;
    return 1;
  }
  if (l.anchorCount < l.anchorCapacity) return 1;
  // The new records are written in full when they are taken into use.
  const int32_t capacity = nextCapacity(l.anchorCapacity, kTableStep);
  const uint32_t bytes = blockSize(capacity, sizeof(AnchorRecord));
  if (bytes == 0) return 0;
  auto* table = static_cast<AnchorRecord*>(hostRealloc(cx, l.anchorTable, bytes));
  if (table == nullptr) return 0;
  l.anchorTable = table;
  l.anchorCapacity = capacity;
  return 1;
}

int32_t growWaitingList(HtmContext* cx, int32_t index) {
  AnchorRecord& r = cx->links.anchorTable[index];
  if (r.waitingList == nullptr) {
    const uint32_t bytes = blockSize(kWaitingStep, sizeof(int32_t));
    auto* list = static_cast<int32_t*>(hostAlloc(cx, bytes));
    if (list == nullptr) return 0;
    std::memset(list, 0, bytes);
    r.waitingList = list;
    return 1;
  }
  // While a record has a waiting list, linkRef is the count of numbers in it. At 10 the list is
  // full and grows to 15.
  if (waitingListFull(r.linkRef)) {
    const uint32_t bytes = blockSize(nextCapacity(r.linkRef, kWaitingStep), sizeof(int32_t));
    if (bytes == 0) return 0;
    auto* list = static_cast<int32_t*>(hostRealloc(cx, r.waitingList, bytes));
    if (list == nullptr) return 0;
    r.waitingList = list;
  }
  return 1;
}

int32_t findAnchor(HtmContext* cx, const uint8_t* name, int32_t length) {
  const LinkState& l = cx->links;
  if (l.anchorNameIndex != nullptr) {
    const uint32_t mask = static_cast<uint32_t>(l.anchorNameSlots - 1);
    // The probe follows the same path as enter, so reaching an empty slot proves that the name is
    // not recorded.
    for (uint32_t at = nameHash(name, length) & mask; l.anchorNameIndex[at] != 0;
         at = (at + 1) & mask) {
      const int32_t i = l.anchorNameIndex[at] - 1;
      if (sameName(l.anchorTable[i].name, name, length)) return i;
    }
    return -1;
  }
  for (int32_t i = 0; i < l.anchorCount; ++i)
    if (sameName(l.anchorTable[i].name, name, length)) return i;
  return -1;
}

// Index 300 (0x012C) becomes '#', 1, 44. Either index byte may be zero, so the block must not be
// handled as a C string. The caller owns it until it is passed on, for example to storeEntry.
char* newAnchorRef(HtmContext* cx, int32_t index) {
  if (index < 0 || index >= kReachableAnchors) return nullptr;
  auto* ref = static_cast<char*>(hostAlloc(cx, kAnchorRefSize));
  if (ref == nullptr) return nullptr;
  ref[0] = '#';
  ref[1] = static_cast<char>((index >> 8) & 0xFF);
  ref[2] = static_cast<char>(index & 0xFF);
  return ref;
}

// Takes ownership of block in both outcomes: a number outside the table frees it, so the caller
// must not use it after a failed store. The block must not be the one already in that slot, which
// is released first.
void storeEntry(HtmContext* cx, int32_t hotspot, char* block) {
  LinkState& l = cx->links;
  if (l.hotspotTable == nullptr || hotspot < 0 || hotspot >= l.hotspotCapacity) {
    hostFree(cx, block);
    return;
  }
  hostRelease(cx, reinterpret_cast<void**>(&l.hotspotTable[hotspot]));
  l.hotspotTable[hotspot] = block;
}

char* hotspotEntry(HtmContext* cx, int32_t hotspot) {
  const LinkState& l = cx->links;
  // The bound is hotspotCount, not the capacity that storeEntry checks, so an entry stored ahead
  // of the count is not visible yet. The table keeps ownership of the result.
  if (l.hotspotTable == nullptr || hotspot < 0 || hotspot >= l.hotspotCount) return nullptr;
  return l.hotspotTable[hotspot];
}

// capacity must be at least 1, because the terminator is written even when there is no entry.
void copyHotspotUrl(HtmContext* cx, int32_t hotspot, char* buffer, int32_t capacity) {
  const char* entry = hotspotEntry(cx, hotspot);
  int32_t limit = capacity - 1;
  // An anchor reference is three bytes without a terminator.
  if (entry != nullptr && entry[0] == '#' && limit > kAnchorRefSize) limit = kAnchorRefSize;
  int32_t n = 0;
  while (entry != nullptr && n < limit && entry[n] != '\0') {
    buffer[n] = entry[n];
    ++n;
  }
  buffer[n] = '\0';
}

int32_t baseTag(HtmContext* cx) {
  InputWindow& w = cx->window;
  LinkState& l = cx->links;
  int32_t result = 1;
  while (w.readPtr < w.inputEnd) {
    const uint8_t c = *w.readPtr++;
    if (c == '<') {
      result = 0;
      break;
    }
    if (c == '>') break;
    // The 'h' is already consumed, so three more bytes must be in the window before "ref" is
    // compared.
    if ((c | 0x20) != 'h' || w.inputEnd - w.readPtr < 3 || tagCompare("ref", w.readPtr, 3) != 0)
      continue;
    w.readPtr += 3;
    // One byte more than a value can hold, for the slash added after a host.
    char text[kReferenceSize + 1];
    int32_t lastSlash = 0;
    int32_t thirdSlash =
        static_cast<int32_t>(readReference(cx, text, kReferenceSize, kPlainReference, &lastSlash));
    int32_t n = static_cast<int32_t>(std::strlen(text));
    if (lastSlash > n) lastSlash = n;
    // Without a slash to end the root, one is added: a 10-byte text gets it at offset 10, both
    // offsets become 10 and n becomes 11. It overwrites the terminator, so from here the length is
    // n and the copy gets its own.
    if (thirdSlash == 0) {
      text[n] = '/';
      thirdSlash = lastSlash = n;
      ++n;
    }
    // A second base tag replaces the first.
    hostRelease(cx, reinterpret_cast<void**>(&l.baseAddress));
    auto* copy = static_cast<char*>(hostAlloc(cx, static_cast<uint32_t>(n) + 1));
    if (copy == nullptr) {
      // Links then resolve without the base: the host must hear of it.
      cx->call.result = HTM_ERR_MEMORY;
      result = 0;
      continue;
    }
    std::memcpy(copy, text, static_cast<size_t>(n));
    copy[n] = '\0';
    // The two offsets index this text and must change together with it.
    l.baseAddress = copy;
    l.baseRootEnd = thirdSlash;
    l.baseDirEnd = lastSlash;
  }
  if (w.readPtr >= w.inputEnd) result = 0;
  // Steps back onto the '>' or '<' that ended the scan; the test keeps readPtr from leaving the
  // buffer.
  if (w.readPtr > w.inputBuffer) --w.readPtr;
  return result;
}

int32_t onBaseTag(HtmContext* cx, uint8_t open) {
  if (open == 0 || (cx->readerFlags & (HTM_OPT_TEXT_ONLY | HTM_OPT_IMAGE_REFS)) != 0) return 1;
  // The result is dropped, but a failed allocation still reaches the host through cx->call.result.
  baseTag(cx);
  // The dispatcher passes over the tag whatever the scan found.
  return 1;
}
