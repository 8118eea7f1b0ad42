// Meta tags and their content values.  The key and the content are gathered
// over the whole tag and applied at its end, so the attributes may come in
// any order; when one occurs twice, the last one counts.
#include "props/meta.h"

#include <cstring>

#include "core/context.h"
#include "core/host.h"
#include "input/names.h"
#include "input/values.h"
#include "props/charsets.h"

namespace {

constexpr uint32_t kNameCapacity = 256;
constexpr int32_t kCustomGrowth = 5;  // the first size of the custom table, in entries

bool isQuote(uint8_t b) {
  return b == '"' || b == '\'';
}

bool isBlank(uint8_t b) {
  return b <= 0x20;
}

// The attribute name at p, compared without case; its length, or 0.  Reads
// up to eight bytes from p, which lie inside the window's record (its
// guard bytes follow inputEnd).
template <ShortName kName>
int32_t attrName(const uint8_t* p) {
  return shortNameAt<kName>(p) ? kName.size : 0;
}

// The same for a name longer than eight bytes.
int32_t longAttrName(const uint8_t* p, const char* name, int32_t n) {
  return tagCompare(name, p, n) == 0 ? n : 0;
}

// Makes sure the byte at readPtr is in the window.  Inside a meta tag the
// window is refilled only where it runs out, with the fill loop's refill:
// the tag's text run was written before the tag, so nothing is pending, and
// the new window starts at the first byte not yet read.  0 when no input is
// left.
int32_t haveMetaByte(HtmContext* cx) {
  InputWindow& w = cx->window;
  if (w.readPtr > w.inputEnd) w.readPtr = w.inputEnd;
  if (w.readPtr >= w.inputEnd && !isLastBlock(w)) {
    w.runStart = w.readPtr;
    refillFlush(cx);
  }
  return w.readPtr < w.inputEnd ? 1 : 0;
}

// A content value that passes the refill mark is read on in the same
// window, refilled as a look-ahead: its bytes are not counted as progress.
// The look-behind bytes are kept as an ordinary refill keeps them, so a
// step back from the window start reads the byte that came before it.  0
// when the stream delivered nothing; the window is then as it was.
int32_t readValueOn(HtmContext* cx) {
  InputWindow& w = cx->window;
  const bool keep = w.readPtr - w.inputBuffer > kLookBehindSize;
  uint8_t behind[kLookBehindSize];
  if (keep) std::memcpy(behind, w.readPtr - kLookBehindSize, kLookBehindSize);
  int32_t tally = 0;  // the bytes are kept: nothing is put back
  if (!lookAheadRefill(cx, w.inputBuffer, &tally)) return 0;
  std::memcpy(w.lookBehind, behind, keep ? kLookBehindSize : 0);
  w.lookBehindLength = keep ? kLookBehindSize : 0;
  ++w.refillCount;  // the tag's '<' is gone from the window
  return 1;
}

// Skips bytes up to 0x20.  0 when the input ends.
int32_t skipBlanks(HtmContext* cx) {
  InputWindow& w = cx->window;
  for (;;) {
    if (!haveMetaByte(cx)) return 0;
    if (!isBlank(*w.readPtr)) return 1;
    ++w.readPtr;
  }
}

void stepOne(HtmContext* cx) {
  InputWindow& w = cx->window;
  if (w.readPtr < w.inputEnd) ++w.readPtr;
}

// Text being read into a block that grows as the window is refilled.
struct TextBlock {
  char* data;
  uint32_t length;
  bool failed;
};

void appendText(HtmContext* cx, TextBlock* t, const uint8_t* from, const uint8_t* to) {
  if (t->failed || to <= from || t->length >= kMaxStoredText) return;
  uint32_t n = static_cast<uint32_t>(to - from);
  if (n > kMaxStoredText - t->length) n = kMaxStoredText - t->length;
  const uint32_t size = t->length + n + 1;
  char* grown =
      static_cast<char*>(t->data == nullptr ? hostAlloc(cx, size) : hostRealloc(cx, t->data, size));
  if (grown == nullptr) {
    t->failed = true;  // the old block stays valid and is released by the caller
    return;
  }
  std::memcpy(grown + t->length, from, n);
  t->length += n;
  grown[t->length] = '\0';
  t->data = grown;
}

// Does a closing quote at p end the text?  Only when the next byte from 0x20
// up is '>', or a space while no inner quote is open; a quote with no such
// byte after it is part of the text.
bool endsQuoted(const HtmContext* cx, const uint8_t* p, bool innerOpen) {
  const uint8_t* q = p + 1;
  const uint8_t* end = cx->window.inputEnd;
  while (q < end && *q < 0x20) ++q;
  return q < end && (*q == '>' || (*q == ' ' && !innerOpen));
}

// atol: optional white space and sign, then decimal digits; 0 when there are
// none.  Values beyond 32 bits stop at the nearest limit.
int32_t textNumber(const char* s) {
  while (*s == ' ' || (*s >= 9 && *s <= 13)) ++s;
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  int64_t value = 0;
  for (; *s >= '0' && *s <= '9'; ++s) {
    value = value * 10 + (*s - '0');
    if (value > int64_t{1} << 31) value = int64_t{1} << 31;
  }
  if (negative) value = -value;
  if (value > INT32_MAX) value = INT32_MAX;
  return static_cast<int32_t>(value);
}

// The charset of a content type: the text after its first '=', trimmed.
void applyContentType(HtmContext* cx, const char* text) {
  const char* eq = std::strchr(text, '=');
  if (eq == nullptr) return;
  const uint8_t* p = reinterpret_cast<const uint8_t*>(eq + 1);
  const uint8_t* end = p + std::strlen(eq + 1);
  while (p < end && isBlank(*p)) ++p;
  while (end > p && isBlank(end[-1])) --end;
  if (end > p) lookupCharset(cx, p, static_cast<int32_t>(end - p));
}

// Copies a NUL-terminated text into a new block; null when memory ran out.
char* copyText(HtmContext* cx, const char* text) {
  const uint32_t n = static_cast<uint32_t>(std::strlen(text)) + 1;
  char* copy = static_cast<char*>(hostAlloc(cx, n));
  if (copy != nullptr) std::memcpy(copy, text, n);
  return copy;
}

// Appends a custom property; takes over `value`.  On failure the value is
// released and the table stays as it was.
int32_t appendCustom(HtmContext* cx, const char* name, char* value) {
  PropsState& ps = cx->props;
  SummaryRecord& r = ps.summary;
  while (*name == '"') ++name;
  if (r.customProps == nullptr) {
    auto* table = static_cast<CustomPropertyTable*>(hostAlloc(cx, sizeof(CustomPropertyTable)));
    if (table == nullptr) {
      hostFree(cx, value);
      return 0;
    }
    std::memset(table, 0, sizeof *table);
    r.customProps = table;
  }
  CustomPropertyTable* table = r.customProps;
  if (static_cast<int32_t>(table->count) >= ps.customCapacity) {
    // The table doubles, so a document of many custom properties costs
    // linear time in copying them.
    const int32_t added = ps.customCapacity < kCustomGrowth ? kCustomGrowth : ps.customCapacity;
    if (ps.customCapacity > INT32_MAX / 2 / static_cast<int32_t>(sizeof(CustomProperty))) {
      hostFree(cx, value);
      return 0;
    }
    const int32_t capacity = ps.customCapacity + added;
    const uint32_t size = static_cast<uint32_t>(capacity) * sizeof(CustomProperty);
    auto* entries = static_cast<CustomProperty*>(hostRealloc(cx, table->entries, size));
    if (entries == nullptr) {
      hostFree(cx, value);
      return 0;
    }
    std::memset(entries + ps.customCapacity, 0,
                static_cast<size_t>(added) * sizeof(CustomProperty));
    table->entries = entries;
    ps.customCapacity = capacity;
  }
  char* nameCopy = copyText(cx, name);
  if (nameCopy == nullptr) {
    hostFree(cx, value);
    return 0;
  }
  CustomProperty& entry = table->entries[table->count];
  entry.name = nameCopy;
  entry.kind = 1;
  entry.value = value;
  entry.stored = 1;
  ++table->count;
  return 1;
}

// Applies the content text by key and takes it over.  0 when memory ran out.
int32_t applyMeta(HtmContext* cx, const MetaKey* key, bool named, const char* name, char* content) {
  if (!named) {
    hostFree(cx, content);
    return 1;
  }
  if (key == nullptr) return appendCustom(cx, name, content);
  uint8_t* field = reinterpret_cast<uint8_t*>(&cx->props.summary) + key->field;
  switch (key->kind) {
    case kMetaText: {
      // The old text goes only once the new one is in its place.
      char** slot = reinterpret_cast<char**>(field);
      char* old = *slot;
      *slot = content;
      hostFree(cx, old);
      return 1;
    }
    case kMetaBytes: {
      int32_t i = 0;
      for (; i < 8 && content[i] != '\0'; ++i) field[i] = static_cast<uint8_t>(content[i]);
      for (; i < 8; ++i) field[i] = 0;
      break;
    }
    case kMetaNumber: {
      const int32_t value = textNumber(content);
      std::memcpy(field, &value, sizeof value);
      break;
    }
    case kMetaContentType:
      applyContentType(cx, content);
      break;
  }
  hostFree(cx, content);
  return 1;
}

// Ends the tag, and with it the call.  A text that could not be stored for
// want of memory makes the call's result 6.
int32_t failMeta(HtmContext* cx, bool outOfMemory) {
  hostRelease(cx, reinterpret_cast<void**>(&cx->props.metaString));
  if (outOfMemory) cx->call.result = HTM_ERR_MEMORY;
  return 0;
}

}  // namespace

int32_t haveTagInput(HtmContext* cx) {
  InputWindow& w = cx->window;
  if (w.readPtr > w.inputEnd) w.readPtr = w.inputEnd;
  if (!isLastBlock(w) && (w.readPtr > w.refillMark || w.readPtr >= w.inputEnd)) {
    w.runStart = w.readPtr;
    refillInTag(cx);
  }
  return w.readPtr < w.inputEnd ? 1 : 0;
}

const MetaKey* lookupMetaKey(const uint8_t* name) {
  const int32_t n = static_cast<int32_t>(std::strlen(reinterpret_cast<const char*>(name)));
  // An empty name matches the first key; otherwise a key whose first letter
  // differs cannot match.
  const uint8_t first = static_cast<uint8_t>(name[0] | 0x20);
  for (const MetaKey& key : MetaKeyTable)
    if ((n == 0 || (static_cast<uint8_t>(key.name[0]) | 0x20) == first) &&
        tagCompare(key.name, name, n) == 0)
      return &key;
  return nullptr;
}

int32_t metaTag(HtmContext* cx, uint8_t open) {
  (void)open;
  InputWindow& w = cx->window;
  PropsState& ps = cx->props;
  uint8_t name[kNameCapacity];
  name[0] = '\0';
  const uint8_t* nameStart = name;
  bool named = false;
  const MetaKey* key = nullptr;
  hostRelease(cx, reinterpret_cast<void**>(&ps.metaString));

  for (;;) {
    if (!skipBlanks(cx)) return failMeta(cx, false);  // the input ended inside the tag
    const uint8_t* p = w.readPtr;
    if (*p == '>') break;
    int32_t n = 0;
    // Only the first letter of a name read here leads to a comparison.
    const uint8_t first = static_cast<uint8_t>(*p | 0x20);
    if (first != 'n' && first != 'h' && first != 'c' && first != 'v' && first != 'l') {
      ++w.readPtr;
    } else if ((n = attrName<"name">(p)) != 0 || (n = longAttrName(p, "http-equiv", 10)) != 0) {
      w.readPtr += n;
      readAttrValue(cx, name, kNameCapacity);
      stepOne(cx);
      nameStart = name;
      while (*nameStart != '\0' && isBlank(*nameStart)) ++nameStart;
      key = lookupMetaKey(nameStart);
      named = true;
    } else if ((n = attrName<"content">(p)) != 0 || (n = attrName<"value">(p)) != 0) {
      w.readPtr += n;
      hostRelease(cx, reinterpret_cast<void**>(&ps.metaString));
      ps.metaString = readTextValue(cx);
      if (ps.valueFailed) return failMeta(cx, true);
      stepOne(cx);
      if (w.readPtr < w.inputEnd && isQuote(*w.readPtr)) stepOne(cx);
    } else if (attrName<"lang">(p) != 0 || attrName<"charset">(p) != 0) {
      // Their values are of no use here.
      while (w.readPtr < w.inputEnd && *w.readPtr != ' ' && *w.readPtr != '>') ++w.readPtr;
    } else {
      ++w.readPtr;
    }
  }
  --w.readPtr;  // onto the byte before the '>'

  char* content = ps.metaString;
  ps.metaString = nullptr;
  if (content == nullptr) return 1;
  if (applyMeta(cx, key, named, reinterpret_cast<const char*>(nameStart), content)) return 1;
  return failMeta(cx, true);
}

char* readTextValue(HtmContext* cx) {
  InputWindow& w = cx->window;
  PropsState& ps = cx->props;
  const bool title = ps.readingTitle != 0;
  ps.valueFailed = 0;
  // A title's text starts after the '>' of its tag; a content value never
  // reaches past the '>' of its own tag.
  for (;;) {
    if (!haveMetaByte(cx)) return nullptr;
    const uint8_t b = *w.readPtr;
    if (!isBlank(b) && b != '=' && !(b == '>' && title)) break;
    ++w.readPtr;
  }
  uint8_t quote = 0;
  if (isQuote(*w.readPtr)) quote = *w.readPtr++;

  TextBlock text{nullptr, 0, false};
  const uint8_t* start = w.readPtr;
  bool innerOpen = false;
  bool readOn = true;  // false once the stream had nothing more for the value
  while (w.readPtr < w.inputEnd) {
    if (readOn && w.readPtr > w.refillMark) {
      // The text goes on at the start of the refilled window.
      appendText(cx, &text, start, w.readPtr);
      readOn = readValueOn(cx) != 0;
      start = w.readPtr;
      continue;
    }
    const uint8_t b = *w.readPtr;
    if (quote != 0) {
      if (b == quote) {
        if (endsQuoted(cx, w.readPtr, innerOpen)) break;
        innerOpen = !innerOpen;
      } else {
        // The bytes before the next quote go at once, up to the byte after
        // the refill mark, where the loop refills.
        const uint8_t* limit = readOn && w.refillMark < w.inputEnd ? w.refillMark + 1 : w.inputEnd;
        uint8_t* p = w.readPtr + 1;
        while (p < limit && *p != quote) ++p;
        w.readPtr = p;
        continue;
      }
    } else if (title) {
      if (b == '<') break;
    } else if (b == ' ' || b == '>') {
      break;
    }
    ++w.readPtr;
  }
  appendText(cx, &text, start, w.readPtr);
  if (w.readPtr < w.inputEnd && *w.readPtr == '>') --w.readPtr;
  if (text.failed) {
    hostFree(cx, text.data);
    ps.valueFailed = 1;
    return nullptr;
  }
  return text.data;
}
