// The hotspot and anchor tables and the base address.
//
// Hotspot n is entry n of hotspotTable: null (empty), an owned address text,
// or a three-byte anchor reference '#', high byte, low byte of the target
// record's index (no terminator).  Anchor records are numbered in the order
// their names are first met; the host sees index + 1.
#pragma once

#include <cstdint>

struct HtmContext;

// Capacities are multiples of these steps.  Each growth adds half the
// capacity (rounded up to the step, at least one step), so a document with
// many links copies its tables a bounded number of times per entry.
inline constexpr int32_t kTableStep = 10;   // hotspot and anchor tables
inline constexpr int32_t kWaitingStep = 5;  // waiting lists

// The capacity after `capacity`, or 0 when it would not fit 32 bits.
int32_t nextCapacity(int32_t capacity, int32_t step);
// True when a waiting list holding `length` numbers is full.
bool waitingListFull(int32_t length);
inline constexpr int32_t kAnchorRefSize = 3;
// An anchor reference holds 16 bits of the index.
inline constexpr int32_t kReachableAnchors = 65536;

// Each returns 1, or 0 when the host's allocator failed; the table, count
// and capacity are then as before.  The tables grow when the next entry has
// no room; the waiting list when it is full.
int32_t growHotspotTable(HtmContext* cx);
int32_t growAnchorTable(HtmContext* cx);
int32_t growWaitingList(HtmContext* cx, int32_t index);

// The index of the record named by the `length` bytes at name, or -1.
int32_t findAnchor(HtmContext* cx, const uint8_t* name, int32_t length);

// Enters record `index` (just added) in the name index.  A document with
// many names finds each in constant time; without memory for the index,
// names are searched one by one.
void indexAnchor(HtmContext* cx, int32_t index);

// A new three-byte anchor reference to record `index`, or null when the
// allocator failed or the index cannot be held in a reference.
char* newAnchorRef(HtmContext* cx, int32_t index);

// Entry `hotspot` takes `block` (which may be null); an earlier block there
// is released.
void storeEntry(HtmContext* cx, int32_t hotspot, char* block);

// The entry of a hotspot, or null for an empty entry or a number that no
// link-start token announced.
char* hotspotEntry(HtmContext* cx, int32_t hotspot);

// Copies a hotspot's text into buffer, cut to capacity - 1 bytes, always
// NUL-terminated.
void copyHotspotUrl(HtmContext* cx, int32_t hotspot, char* buffer, int32_t capacity);

// The base tag, with readPtr after its name.  1, or 0 when the tag ended at
// a '<' or the window's end, or the copy could not be allocated.
int32_t baseTag(HtmContext* cx);
// Dispatcher handler: the base tag, in interactive use only.
int32_t onBaseTag(HtmContext* cx, uint8_t open);
