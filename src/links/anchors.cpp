// Anchor tags.  The attribute scan finds attribute names anywhere in the tag
// and reads values in place in the window; a refill keeps the value being
// read (keepMark).  Tokens of one opening tag come in this order: an anchor
// token from a name attribute (written during the scan), the end of the
// previous link, the one-space text in interactive use, the link start.
#include "links/anchors.h"

#include <cstring>

#include "core/context.h"
#include "core/host.h"
#include "core/tokens.h"
#include "input/names.h"
#include "links/hotspots.h"
#include "platform/platform.h"

namespace {

constexpr uint8_t kLinkEnd = 0;
constexpr uint8_t kLinkStart = 1;
constexpr uint8_t kAnchorHere = 2;
// The document-path message fills a record of 508 bytes.
constexpr int32_t kDocumentPathSize = 508;
// The link-time check wants this many unread bytes in the window.
constexpr int32_t kCheckLookAhead = 5;
// Joins a target name to an address: space, backslash, 't', space.
constexpr char kTargetSeparator[] = " \\t ";
constexpr int32_t kTargetSeparatorLength = 4;

enum Named : uint8_t { kNoAttr, kHrefAttr, kNameAttr };

bool interactive(const HtmContext* cx) {
  return (cx->readerFlags & (HTM_OPT_TEXT_ONLY | HTM_OPT_IMAGE_REFS)) == 0;
}

bool startsWith(const char* text, const char* prefix) {
  return tagCompare(prefix, reinterpret_cast<const uint8_t*>(text),
                    static_cast<int32_t>(std::strlen(prefix))) == 0;
}

void emitLinkStart(HtmContext* cx, uint32_t cursor, uint32_t target) {
  uint8_t* p = beginToken(cx, TK_LINK, 22);
  if (p == nullptr) return;
  put8(p, kLinkStart);
  put32(p, static_cast<uint32_t>(cx->links.hotspotCount));
  put32(p, cx->links.linkColour);
  put32(p, cursor);
  put32(p, target);
  endToken(cx, p);
}

void emitAnchorHere(HtmContext* cx, int32_t index) {
  uint8_t* p = beginToken(cx, TK_LINK, 10);
  if (p == nullptr) return;
  put8(p, kAnchorHere);
  put32(p, static_cast<uint32_t>(index + 1));
  endToken(cx, p);
}

// A reference to record `index` in *ref: null when the index is past what a
// reference holds (the entry then stays empty).  False when memory ran out.
bool makeAnchorRef(HtmContext* cx, int32_t index, char** ref) {
  *ref = newAnchorRef(cx, index);
  return *ref != nullptr || index >= kReachableAnchors;
}

char* copyName(HtmContext* cx, const uint8_t* name, int32_t length) {
  auto* copy = static_cast<char*>(hostAlloc(cx, static_cast<uint32_t>(length) + 1));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, name, static_cast<size_t>(length));
  copy[length] = '\0';
  return copy;
}

constexpr int32_t kTagRecords = 4;

// What an attribute scan needs to put the input back: the window and the
// stream position, kept before the scan first refills or writes the window.
struct TagRewind {
  InputWindow window;
  int32_t position = -1;
  uint8_t* readPtr = nullptr;  // where the scan started
  bool kept = false;

  void keep(HtmContext* cx) {
    if (kept) return;
    window = cx->window;
    position = streamTell(cx);
    kept = true;
  }
  // Keeps the state when a reader wanting `ahead` bytes may refill.
  void keepBeforeRefill(HtmContext* cx, int32_t ahead) {
    const InputWindow& w = cx->window;
    if (!kept && w.inputEnd - w.readPtr < ahead && !isLastBlock(w)) keep(cx);
  }
  void restore(HtmContext* cx) {
    if (!kept) {
      cx->window.readPtr = readPtr;
      return;
    }
    cx->window = window;
    if (position >= 0) streamSeek(cx, position, 0);
  }
};

void noteTagRecord(LinkState& l, int32_t i) {
  for (int32_t k = 0; k < l.tagRecordCount && k < kTagRecords; ++k)
    if (l.tagRecords[k] == i) return;
  if (l.tagRecordCount < kTagRecords) l.tagRecords[l.tagRecordCount] = i;
  if (l.tagRecordCount <= kTagRecords) ++l.tagRecordCount;
}

// An href of '#' and a name: the entry refers to the anchor, or waits for
// the name to be defined.
int32_t storeAnchorHref(HtmContext* cx, const uint8_t* name, int32_t length, uint32_t* target) {
  LinkState& l = cx->links;
  const int32_t hotspot = l.hotspotCount;
  int32_t i = findAnchor(cx, name, length);
  if (i >= 0 && l.anchorTable[i].anchorIndex != -1) {
    char* ref = nullptr;
    if (!makeAnchorRef(cx, i, &ref)) return 0;
    storeEntry(cx, hotspot, ref);
    l.anchorTable[i].linkRef = hotspot;
  } else if (i >= 0) {
    AnchorRecord& r = l.anchorTable[i];
    if (r.waitingList == nullptr && r.linkRef == -1) {
      r.linkRef = hotspot;  // its only waiting link was taken back
    } else if (r.waitingList == nullptr) {
      if (!growWaitingList(cx, i)) return 0;
      r.waitingList[0] = r.linkRef;
      r.waitingList[1] = hotspot;
      r.linkRef = 2;
    } else {
      if (waitingListFull(r.linkRef) && !growWaitingList(cx, i)) return 0;
      r.waitingList[r.linkRef++] = hotspot;
    }
    storeEntry(cx, hotspot, nullptr);
  } else {
    char* copy = copyName(cx, name, length);
    if (copy == nullptr) return 0;
    if ((l.anchorTable == nullptr || l.anchorCount == l.anchorCapacity) && !growAnchorTable(cx)) {
      hostFree(cx, copy);
      return 0;
    }
    i = l.anchorCount;
    l.anchorTable[i] = AnchorRecord{copy, nullptr, hotspot, -1};
    ++l.anchorCount;
    indexAnchor(cx, i);
    storeEntry(cx, hotspot, nullptr);
  }
  noteTagRecord(l, i);
  *target = static_cast<uint32_t>(i + 1);
  return 1;
}

// A tag that makes no link after all takes its hotspot number back from the
// records it entered it in: the number goes to the next link, which must
// not receive this tag's anchor.
void forgetTagHotspot(HtmContext* cx) {
  LinkState& l = cx->links;
  const int32_t h = l.hotspotCount;
  const bool all = l.tagRecordCount > kTagRecords;
  const int32_t n = all ? l.anchorCount : l.tagRecordCount;
  for (int32_t k = 0; k < n; ++k) {
    AnchorRecord& r = l.anchorTable[all ? k : l.tagRecords[k]];
    if (r.waitingList != nullptr) {
      int32_t kept = 0;
      for (int32_t j = 0; j < r.linkRef; ++j)
        if (r.waitingList[j] != h) r.waitingList[kept++] = r.waitingList[j];
      r.linkRef = kept;
      if (kept == 0) {
        hostRelease(cx, reinterpret_cast<void**>(&r.waitingList));
        r.linkRef = -1;
      }
    } else if (r.linkRef == h) {
      r.linkRef = -1;
    }
  }
  l.tagRecordCount = 0;
  storeEntry(cx, h, nullptr);
}

// In conversion use the target attribute that follows the href in the tag is
// appended to the address.  Returns the block (moved), or null when memory
// ran out (the block is then released).
char* appendTarget(HtmContext* cx, char* block, int32_t length, const uint8_t* from) {
  const uint8_t* end = cx->window.inputEnd;
  const uint8_t* p = from;
  bool found = false;
  while (p < end && *p != '>') {
    if ((*p | 0x20) != 't') {
      ++p;
      continue;
    }
    if (end - (p + 1) >= 5 && tagCompare("arget", p + 1, 5) == 0) {
      p += 6;
      found = true;
      break;
    }
    p += 2;
  }
  if (!found) return block;
  while (p < end && (*p <= 0x20 || *p == '=' || *p == '"')) ++p;
  const uint8_t* start = p;
  while (p < end && *p != '"' && *p != '>') ++p;
  const int32_t n = static_cast<int32_t>(p - start);
  if (n == 0) return block;
  const uint32_t size = static_cast<uint32_t>(length + kTargetSeparatorLength + n + 1);
  auto* grown = static_cast<char*>(hostRealloc(cx, block, size));
  if (grown == nullptr) {
    hostFree(cx, block);
    return nullptr;
  }
  std::memcpy(grown + length, kTargetSeparator, kTargetSeparatorLength);
  std::memcpy(grown + length + kTargetSeparatorLength, start, static_cast<size_t>(n));
  grown[length + kTargetSeparatorLength + n] = '\0';
  return grown;
}

// Is the link just stored one that can be followed?
bool linkIsActive(HtmContext* cx) {
  LinkState& l = cx->links;
  InputWindow& w = cx->window;
  char* e = l.hotspotTable[l.hotspotCount];
  if (interactive(cx) && e != nullptr && e[0] != '#' && l.baseAddress == nullptr) {
    // Near the end of the window, read on first.  The file is checked
    // whatever the refill brings: a link to a missing file at the very end
    // of the input must not stay active.
    if (w.inputEnd - w.readPtr <= kCheckLookAhead && !isLastBlock(w)) refillInTag(cx);
    if (!isWebAddress(e) && !isMailAddress(e)) {
      // The stored entry keeps the shortened form for good.
      e[std::strcspn(e, "#?")] = '\0';
      char path[kResolvedPathSize];
      resolveLocalFile(cx, e, path);
      if (path[0] == '\0') return false;
    }
  }
  return !(e != nullptr && isMailAddress(e) && mailAvailable() == 0);
}

bool endsValue(uint8_t b, bool quoted) {
  return b == '>' || (quoted ? b == '"' : b <= 0x20);
}

// Makes n bytes of the value from readPtr available, keeping the value.
void haveValueBytes(HtmContext* cx, int32_t n) {
  InputWindow& w = cx->window;
  while (w.inputEnd - w.readPtr < n && refillFromMark(cx) != 0) {
  }
}

}  // namespace

bool isWebAddress(const char* text) {
  return startsWith(text, "http") || startsWith(text, "ftp") || startsWith(text, "//");
}

bool isMailAddress(const char* text) {
  return startsWith(text, "mailto");
}

int32_t storeHref(HtmContext* cx, const uint8_t* value, int32_t length, uint32_t* target) {
  LinkState& l = cx->links;
  if ((l.hotspotTable == nullptr || l.hotspotCount == l.hotspotCapacity) && !growHotspotTable(cx))
    return 0;
  if (length > 0 && value[0] == '#') return storeAnchorHref(cx, value + 1, length - 1, target);
  char* block = copyName(cx, value, length);
  if (block == nullptr) return 0;
  if ((cx->readerFlags & HTM_OPT_IMAGE_REFS) != 0) {
    block = appendTarget(cx, block, length, value + length);
    if (block == nullptr) return 0;
  }
  if (block[0] == '\0') {
    hostFree(cx, block);
    block = nullptr;
  }
  // A second href in the same tag replaces the first.
  storeEntry(cx, l.hotspotCount, block);
  *target = 0;
  return 1;
}

int32_t defineAnchor(HtmContext* cx, const uint8_t* name, int32_t length) {
  LinkState& l = cx->links;
  const int32_t i = findAnchor(cx, name, length);
  if (i < 0) {
    if ((l.anchorTable == nullptr || l.anchorCount == l.anchorCapacity) && !growAnchorTable(cx))
      return 0;
    char* copy = copyName(cx, name, length);
    if (copy == nullptr) return 0;
    const int32_t index = l.anchorCount;
    l.anchorTable[index] = AnchorRecord{copy, nullptr, -1, index};
    ++l.anchorCount;
    indexAnchor(cx, index);
    emitAnchorHere(cx, index);
    return 1;
  }
  AnchorRecord& r = l.anchorTable[i];
  // Defined before and never referred to: nothing more to say.
  if (r.linkRef == -1 && r.anchorIndex != -1) return 1;
  if (r.waitingList != nullptr) {
    for (int32_t k = 0; k < r.linkRef; ++k) {
      char* ref = nullptr;
      if (!makeAnchorRef(cx, i, &ref)) return 0;
      storeEntry(cx, r.waitingList[k], ref);
    }
    r.linkRef = r.waitingList[0];
    hostRelease(cx, reinterpret_cast<void**>(&r.waitingList));
  } else if (r.linkRef != -1) {
    char* ref = nullptr;
    if (!makeAnchorRef(cx, i, &ref)) return 0;
    storeEntry(cx, r.linkRef, ref);
  }
  r.anchorIndex = i;
  emitAnchorHere(cx, i);
  return 1;
}

int32_t readAnchorAttrs(HtmContext* cx, uint32_t* target) {
  InputWindow& w = cx->window;
  // A tag cut off by the end of the input leaves no trace: the window and
  // the stream are put back as they were.  Most tags end in the window
  // without a refill or a change to its bytes, so the window is copied only
  // before the first of those.
  TagRewind rewind;
  rewind.readPtr = w.readPtr;
  cx->links.tagRecordCount = 0;
  Named named = kNoAttr;
  int32_t result = kNoLinkAttrs;
  bool done = false;
  while (!done) {
    rewind.keepBeforeRefill(cx, 1);
    if (!haveTagBytes(cx, 1)) break;
    const uint8_t c = *w.readPtr++;
    const uint8_t lower = static_cast<uint8_t>(c | 0x20);
    if (lower == 'h' || lower == 'n') {
      rewind.keepBeforeRefill(cx, 3);
      haveTagBytes(cx, 3);
      const char* tail = lower == 'h' ? "ref" : "ame";
      if (w.inputEnd - w.readPtr < 3 || tagCompare(tail, w.readPtr, 3) != 0) continue;
      w.readPtr += 3;
      if (lower == 'h') {
        named = kHrefAttr;
        result = kHrefStored;
      } else {
        named = kNameAttr;
        if (result != kHrefStored) result = kNameDefined;
      }
      continue;
    }
    if (c == '<') {
      result = kNothingToDo;
      LinkState& l = cx->links;
      if (l.hotspotTable != nullptr && l.hotspotCount < l.hotspotCapacity)
        storeEntry(cx, l.hotspotCount, nullptr);
      done = true;
      continue;
    }
    if (c == '>') {
      done = true;
      continue;
    }
    if (c != '=' && c != '"') continue;

    // A value.
    while (rewind.keepBeforeRefill(cx, 1), haveTagBytes(cx, 1) && *w.readPtr <= 0x20) ++w.readPtr;
    if (named == kNoAttr || w.readPtr >= w.inputEnd) continue;
    bool quoted = false;
    if (*w.readPtr == '"') {
      quoted = true;
      ++w.readPtr;
    }
    w.keepMark = w.readPtr;
    rewind.keepBeforeRefill(cx, 4);
    haveValueBytes(cx, 4);
    const bool localStyle =
        cx->links.baseAddress == nullptr && tagCompare("http", w.readPtr, 4) != 0 &&
        tagCompare("ftp", w.readPtr, 3) != 0 && tagCompare("//", w.readPtr, 2) != 0;
    bool inputEnded = false;
    for (;;) {
      rewind.keepBeforeRefill(cx, 1);
      if (w.readPtr >= w.inputEnd && refillFromMark(cx) == 0 && w.readPtr >= w.inputEnd) {
        inputEnded = true;
        break;
      }
      const uint8_t b = *w.readPtr;
      if (endsValue(b, quoted)) break;
      if (localStyle && b == '/') {
        rewind.keep(cx);
        *w.readPtr = '\\';
      }
      ++w.readPtr;
    }
    if (inputEnded) continue;
    const int32_t length = static_cast<int32_t>(w.readPtr - w.keepMark);
    const int32_t ok = named == kHrefAttr ? storeHref(cx, w.keepMark, length, target)
                                          : defineAnchor(cx, w.keepMark, length);
    if (ok == 0) {
      result = kStoreFailed;
      done = true;
      continue;
    }
    if (*w.readPtr == '>') done = true;
    named = kNoAttr;
  }
  if (!done || named != kNoAttr) {
    if (result != kStoreFailed) result = kNothingToDo;
  }
  if (!done) {
    rewind.restore(cx);
  } else if (w.readPtr > w.inputBuffer) {
    --w.readPtr;
  }
  return result;
}

int32_t anchorTag(HtmContext* cx, int32_t opening) {
  uint32_t target = 0;
  int32_t result = 1;
  int32_t r = kNoLinkAttrs;
  if (opening == 1) {
    r = readAnchorAttrs(cx, &target);
    if (r == kStoreFailed) {
      result = 0;
      r = kNothingToDo;
    }
  }
  if (r == kNothingToDo) {
    if (cx->links.tagRecordCount > 0) forgetTagHotspot(cx);
    return result;
  }
  WriterState& wr = cx->writer;
  if ((wr.charAttrs & kLinkOpen) != 0) {
    emitByte(cx, TK_LINK, kLinkEnd);
    wr.charAttrs = static_cast<uint8_t>(wr.charAttrs & ~kLinkOpen);
  }
  if (opening == 0 || r != kHrefStored) return result;
  // A tag can name href and give its value to a name after it: then nothing
  // was stored, and the table may have no entry at hotspotCount yet.  The
  // link is still a hotspot, with an empty entry, so the entry must exist.
  LinkState& l = cx->links;
  if ((l.hotspotTable == nullptr || l.hotspotCount >= l.hotspotCapacity) && !growHotspotTable(cx))
    return 0;
  const bool active = linkIsActive(cx);
  if (interactive(cx)) {
    static const uint8_t space = ' ';
    emitText(cx, &space, 1);
  }
  emitLinkStart(cx, active ? cx->links.cursorHandle : 0, target);
  ++cx->links.hotspotCount;
  wr.charAttrs = static_cast<uint8_t>(wr.charAttrs | kLinkOpen);
  return result;
}

int32_t onAnchorTag(HtmContext* cx, uint8_t open) {
  const uint32_t f = cx->readerFlags;
  if ((f & HTM_OPT_TEXT_ONLY) != 0) return 1;
  if ((f & HTM_OPT_IMAGE_REFS) != 0 && (f & HTM_OPT_KEEP_LINKS) == 0) return 1;
  return anchorTag(cx, open != 0 ? 1 : 0);
}

void resolveLocalFile(HtmContext* cx, const char* linkText, char* result) {
  result[0] = '\0';
  char joined[kResolvedPathSize];
  const char* candidate = linkText;
  if (fileExists(linkText)) {
    // A folder named with its trailing backslash is not a file.
    const size_t n = std::strlen(linkText);
    if (n > 0 && linkText[n - 1] == '\\') return;
  } else {
    char document[kDocumentPathSize];
    const char* documentEnd = nullptr;
    if (askDocumentPath(cx->services->hostWindow, document, kDocumentPathSize) != 0)
      documentEnd = std::strrchr(document, '\\');
    // Without the document's folder the candidate is the link text itself,
    // just found missing: asking the file system again would only repeat
    // the answer, once for every local link of a page.
    if (documentEnd == nullptr) return;
    // The link's file name in the document's own folder.
    const char* slash = std::strrchr(linkText, '\\');
    const char* file = slash != nullptr ? slash + 1 : linkText;
    if (file[0] == '\0') return;
    const size_t folder = static_cast<size_t>(documentEnd - document) + 1;
    const size_t name = std::strlen(file);
    // A path that does not fit names no file we could open.
    if (folder + name >= static_cast<size_t>(kResolvedPathSize)) return;
    std::memcpy(joined, document, folder);
    std::memcpy(joined + folder, file, name + 1);
    candidate = joined;
  }
  const size_t n = std::strlen(candidate);
  if (n >= static_cast<size_t>(kResolvedPathSize) || !fileExists(candidate)) return;
  std::memcpy(result, candidate, n + 1);
}
