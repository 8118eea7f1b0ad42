// The tags the dispatcher recognises.  Rows of one first letter are tried in
// order and the first that matches wins, so a longer name that shares its
// start with another comes where the table puts it.  A row whose handler is
// null is recognised and passed over without effect.
#include <array>
#include <bit>

#include "core/writers.h"
#include "format/fonttags.h"
#include "format/styles.h"
#include "input/skip.h"
#include "links/anchors.h"
#include "links/hotspots.h"
#include "links/images.h"
#include "props/charsets.h"
#include "props/meta.h"
#include "scan/area.h"
#include "scan/blocktags.h"
#include "scan/chartags.h"
#include "scan/comments.h"
#include "scan/sections.h"
#include "scan/tags.h"
#include "tables/tables.h"

constexpr TagRow TagTable[] = {
    // first, after, match, steps, flags, handler
    {'!', "--", kPrefix, 2, kNoPassOver, commentTag},
    {'!', "", kPrefix, 0, 0, nullptr},             // declarations
    {'?', "xml", kPrefix, 3, 0, readXmlEncoding},  // XML declaration
    {'a', "", kEnd, 0, 0, onAnchorTag},
    {'a', "ddress", kPrefix, 6, 0, addressTag},
    {'a', "rea", kPrefix, 0, 0, areaAltText},
    {'b', "old", kPrefix, 3, 0, boldTag},
    {'b', "", kEnd, 0, 0, boldTag},
    {'b', "r", kEnd, 1, 0, lineBreakTag},
    {'b', "ody", kPrefix, 3, kOpenOnly, bodyTag},
    {'b', "q", kEnd, 1, 0, blockquoteTag},
    {'b', "lockquote", kPrefix, 9, 0, blockquoteTag},
    {'b', "asefont", kPrefix, 7, 0, baseFontTag},
    {'b', "ase", kPrefix, 3, 0, onBaseTag},
    {'b', "ig", kEnd, 0, 0, bigTag},
    {'c', "ite", kPrefix, 3, 0, italicTag},
    {'c', "ode", kPrefix, 3, 0, codeTag},
    {'c', "aption", kPrefix, 6, 0, captionTag},
    {'c', "enter", kPrefix, 5, 0, centerTag},
    {'d', "ir", kPrefix, 2, 0, unorderedListTag},
    {'d', "", kOneLetter, 0, 0, definitionListTag},  // dd, dl, dt
    {'d', "fn", kPrefix, 2, 0, italicTag},
    {'d', "iv", kPrefix, 2, 0, divisionTag},
    {'e', "m", kEnd, 1, 0, italicTag},
    {'f', "ont", kPrefix, 3, 0, fontTag},
    {'h', "", kDigit, 0, 0, headingTag},  // h1 to h6
    {'h', "r", kEnd, 1, 0, ruleTag},
    {'h', "tml", kPrefix, 3, 0, htmlTag},
    {'h', "ead", kEnd, 3, 0, headTag},
    {'i', "talic", kPrefix, 5, 0, italicTag},
    {'i', "", kDirect, 0, 0, italicTag},
    {'i', "mg", kPrefix, 2, kOpenOnly, onImageTag},
    {'i', "mage", kPrefix, 4, kOpenOnly, onImageTag},
    {'k', "bd", kPrefix, 2, 0, keyboardTag},
    {'l', "i", kEnd, 1, 0, listItemTag},
    {'l', "isting", kPrefix, 6, 0, listingTag},
    {'m', "eta", kPrefix, 3, kFailEnds, metaTag},
    {'m', "enu", kPrefix, 3, 0, unorderedListTag},
    {'o', "l", kEnd, 1, 0, orderedListTag},
    {'p', "", kEnd, 0, 0, paragraphTag},
    {'p', "re", kPrefix, 2, 0, preTag},
    {'p', "laintext", kPrefix, 8, 0, plaintextTag},
    {'s', "trong", kPrefix, 5, 0, boldTag},
    {'s', "amp", kPrefix, 3, 0, codeTag},
    {'s', "trike", kPrefix, 5, 0, strikeTag},
    {'s', "", kEnd, 0, 0, strikeTag},
    {'s', "mall", kPrefix, 0, 0, smallTag},
    {'s', "tyle", kPrefix, 4, 0, styleTag},
    {'s', "up", kPrefix, 2, 0, superscriptTag},
    {'s', "ub", kPrefix, 2, 0, subscriptTag},
    {'s', "cript", kPrefix, 5, 0, scriptTag},
    {'s', "pan", kPrefix, 3, 0, onSpanTag},
    {'t', "itle", kPrefix, 4, kTryNext, titleTag},
    {'t', "t", kDirect, 1, 0, codeTag},
    {'t', "able", kPrefix, 4, kFailIsText, tableTag},
    {'t', "d", kEnd, 0, 0, dataCellTag},
    {'t', "h", kEnd, 0, 0, headerCellTag},
    {'t', "r", kEnd, 1, 0, rowTag},
    {'u', "nderline", kPrefix, 8, 0, underlineTag},
    {'u', "", kDirect, 0, 0, underlineTag},
    {'u', "l", kEnd, 1, 0, unorderedListTag},
    {'v', "ar", kPrefix, 2, 0, italicTag},
    {'x', "mp", kPrefix, 2, 0, xmpTag},
};

const int32_t TagTableSize = static_cast<int32_t>(sizeof TagTable / sizeof TagTable[0]);

namespace {

constexpr std::array<int16_t, 128> firstRows() {
  std::array<int16_t, 128> start{};
  for (int16_t& s : start) s = -1;
  for (int32_t i = TagTableSize - 1; i >= 0; --i)
    start[static_cast<uint8_t>(TagTable[i].first)] = static_cast<int16_t>(i);
  return start;
}

constexpr std::array<TagRowKey, kTagRowsMax> rowKeys() {
  std::array<TagRowKey, kTagRowsMax> keys{};
  for (int32_t i = 0; i < TagTableSize; ++i) {
    TagRowKey key{0, 0, 0};
    int32_t n = 0;
    for (; TagTable[i].after[n] != '\0'; ++n) {
      if (n >= 8) continue;
      const auto b = static_cast<uint8_t>(TagTable[i].after[n] | 0x20);
      const int32_t shift = std::endian::native == std::endian::little ? 8 * n : 56 - 8 * n;
      key.word |= static_cast<uint64_t>(b) << shift;
      key.mask |= uint64_t{0xFF} << shift;
    }
    key.length = static_cast<uint8_t>(n);
    keys[i] = key;
  }
  return keys;
}
static_assert(TagTableSize <= kTagRowsMax, "the row keys have room for every row");

// A byte of `after` folded never equals a folded NUL (0x20), so the word
// comparison fails on a NUL in the input as tagCompare does.
constexpr bool afterHoldsNoSpaceWhenFolded() {
  for (int32_t i = 0; i < TagTableSize; ++i)
    for (int32_t n = 0; TagTable[i].after[n] != '\0'; ++n)
      if ((static_cast<uint8_t>(TagTable[i].after[n]) | 0x20) == 0x20) return false;
  return true;
}
static_assert(afterHoldsNoSpaceWhenFolded(), "no compared byte folds to what a NUL does");

// The rows of one first letter must stand together for the index to find
// them all.
constexpr bool lettersStandTogether() {
  for (int32_t i = 0; i < TagTableSize; ++i)
    for (int32_t j = i + 2; j < TagTableSize; ++j)
      if (TagTable[j].first == TagTable[i].first && TagTable[j - 1].first != TagTable[i].first)
        return false;
  return true;
}
static_assert(lettersStandTogether(), "the rows of each first letter stand together");

// A row compares the byte after the first letter unless it compares nothing
// after it, or a digit or any letter.
constexpr bool comparesSecond(const TagRow& row) {
  return row.after[0] != 0 && row.match <= kDirect;
}

// Can the row match a name whose byte after the first letter is b?  A row
// that compares nothing after the first letter still tests that byte by its
// rule: the end of the name (b, h1 to h6, i and u alone), or any letter (dd).
constexpr bool mayMatchWith(const TagRow& row, uint8_t b) {
  if (comparesSecond(row)) return (static_cast<uint8_t>(row.after[0]) | 0x20) == (b | 0x20);
  switch (row.match) {
    case kEnd:
      return b == '>' || b <= 0x20;
    case kDirect:
      return b == '>';
    case kDigit:
      return b >= '1' && b <= '6';
    case kOneLetter:
      return (b | 0x20) >= 'a' && (b | 0x20) <= 'z';
    default:
      return true;
  }
}

constexpr std::array<std::array<uint16_t, kSecondSlots>, 128> candidateRows() {
  std::array<std::array<uint16_t, kSecondSlots>, 128> rows{};
  const std::array<int16_t, 128> start = firstRows();
  for (int32_t i = 0; i < TagTableSize; ++i) {
    const TagRow& row = TagTable[i];
    const uint8_t letter = static_cast<uint8_t>(row.first);
    const uint16_t bit = static_cast<uint16_t>(1u << (i - start[letter]));
    for (int32_t b = 0; b < 256; ++b) {
      if (!mayMatchWith(row, static_cast<uint8_t>(b))) continue;
      const int32_t slot = secondSlot(static_cast<uint8_t>(b));
      rows[letter][slot] = static_cast<uint16_t>(rows[letter][slot] | bit);
    }
  }
  return rows;
}

// The slots tell bytes apart exactly as the rows' first comparison does:
// every byte a row compares first is a letter or '-', and no letter has more
// rows than the bits of a mask.
constexpr bool slotsSuffice() {
  const std::array<int16_t, 128> start = firstRows();
  for (int32_t i = 0; i < TagTableSize; ++i) {
    const TagRow& row = TagTable[i];
    if (i - start[static_cast<uint8_t>(row.first)] >= 16) return false;
    if (!comparesSecond(row)) continue;
    const uint8_t f = static_cast<uint8_t>(row.after[0] | 0x20);
    if (!((f >= 'a' && f <= 'z') || f == '-')) return false;
  }
  return true;
}
static_assert(slotsSuffice(), "the second-byte slots tell the rows apart");

// The spellings of KnownTags, from '<': a '$' stands for a byte that ends
// the name ('>' or 0x20 and below), so "<td$" is "<td>" and "<td align=x>".
// The two bytes after "<" or "</" are the slot's key and never a '$'.
constexpr const char* kKnownSpellings[] = {
    "<p>",     "</p>",     "<b>",      "</b>",  "<i>",    "</i>",  "<u>",    "</u>",   "<a ",
    "</a>",    "<em$",     "</em>",    "<span", "</span", "<font", "</font", "<code",  "</code",
    "<div",    "</div",    "<li$",     "</li>", "<td$",   "</td>", "<tr$",   "</tr>",  "<th$",
    "</th>",   "<dd$",     "</dd>",    "<dt$",  "</dt>",  "<dl$",  "</dl>",  "<tt>",   "</tt>",
    "<strong", "</strong", "<ul$",     "</ul>", "<ol$",   "</ol>", "<pre",   "</pre",  "<br$",
    "<img",    "<p ",      "<script",  "<h1",   "</h1",   "<h2",   "</h2",   "<h3",    "</h3",
    "<h4",     "</h4",     "<h5",      "</h5",  "<h6",    "</h6",  "<html",  "</html", "<head$",
    "</head>", "<body",    "</script", "<hr$",  "</body",
};

// Frequent names that no row reads, as their tags begin: every tag that
// begins so is passed over whole.  No '$' here.
constexpr const char* kUnrowedSpellings[] = {
    "<input", "<section", "</sectio", "<nav",    "</nav", "<acronym", "</acrony",
    "<tbody", "</tbody",  "<label",   "</label", "</svg", "<aside",   "</aside",
};

// The same for names whose slot a known spelling holds (li, font, th, code,
// a, ol): they go in SpareKnownTags, which the dispatcher looks at where no
// row reads a name.
constexpr const char* kSpareSpellings[] = {
    "<link", "<form", "</form", "<thead", "</thead", "<col", "</col", "<svg", "<path", "</path",
};

constexpr bool endsNameByte(uint8_t b) {
  return b == '>' || b <= 0x20;
}

constexpr uint8_t foldedByte(char c) {
  return static_cast<uint8_t>(static_cast<uint8_t>(c) | 0x20);
}

// The row the dispatcher's search takes for the name whose first letter is
// `letter` and whose letters after it are `rest`, NUL-padded as the window
// pads its end.
constexpr int32_t rowOfName(char letter, const char* rest) {
  const std::array<int16_t, 128> start = firstRows();
  for (int32_t i = start[static_cast<uint8_t>(letter)]; i >= 0 && i < TagTableSize; ++i) {
    const TagRow& row = TagTable[i];
    if (row.first != letter) break;
    int32_t n = 0;
    bool same = true;
    // A folded NUL is 0x20, which no byte of `after` folds to: the
    // comparison stops at the end of `rest`.
    for (; row.after[n] != '\0'; ++n)
      if (foldedByte(row.after[n]) != foldedByte(rest[n])) {
        same = false;
        break;
      }
    const auto at = [&](int32_t k) { return static_cast<uint8_t>(rest[k]); };
    bool matches = false;
    switch (row.match) {
      case kPrefix:
        matches = same;
        break;
      case kEnd:
        matches = same && endsNameByte(at(n));
        break;
      case kDirect:
        matches = same && at(n) == '>';
        break;
      case kDigit:
        matches = at(0) >= '1' && at(0) <= '6';
        break;
      case kOneLetter:
        matches = (foldedByte(rest[0]) >= 'a' && foldedByte(rest[0]) <= 'z') && endsNameByte(at(1));
        break;
    }
    if (matches) return i;
  }
  return -1;
}

// Can a row of `letter` read a name that begins with `rest` (letters only),
// whatever follows?
constexpr bool someRowMayRead(char letter, const char* rest) {
  const std::array<int16_t, 128> start = firstRows();
  int32_t length = 0;
  while (rest[length] != '\0') ++length;
  for (int32_t i = start[static_cast<uint8_t>(letter)]; i >= 0 && i < TagTableSize; ++i) {
    const TagRow& row = TagTable[i];
    if (row.first != letter) break;
    if (row.match == kDigit) {
      if (rest[0] >= '1' && rest[0] <= '6') return true;
      continue;
    }
    if (row.match == kOneLetter) {
      if (length < 2) return true;
      continue;  // the byte after the letter is a letter, not an end
    }
    int32_t n = 0;
    bool same = true;
    for (; row.after[n] != '\0' && n < length; ++n)
      if (foldedByte(row.after[n]) != foldedByte(rest[n])) same = false;
    // kEnd and kDirect need an end byte where `rest` may still have a letter.
    if (same && (row.match == kPrefix || row.after[n] != '\0' || n == length)) return true;
  }
  return false;
}

using KnownTagSlots = std::array<std::array<KnownTag, kKnownTagSlots>, 2>;

struct KnownTagTable {
  KnownTagSlots slots;
  KnownTagSlots spare;  // SpareKnownTags
  bool valid;           // every spelling has a slot of its own and a row its handler may take
};

constexpr int32_t byteShift(int32_t n) {
  return std::endian::native == std::endian::little ? 8 * n : 56 - 8 * n;
}

// Puts a spelling's entry in the slot of the two bytes after its '<' or
// "</"; a slot that is taken already makes the table invalid.
constexpr void placeKnownTag(KnownTagTable& table, KnownTagSlots& slots, int32_t closing,
                             const char* spelling, const KnownTag& tag) {
  const uint8_t b0 = static_cast<uint8_t>(spelling[1 + closing]);
  const uint8_t b1 = static_cast<uint8_t>(spelling[2 + closing]);
  const uint16_t key = std::endian::native == std::endian::little
                           ? static_cast<uint16_t>(b0 | b1 << 8)
                           : static_cast<uint16_t>(b0 << 8 | b1);
  KnownTag& slot = slots[closing][knownTagSlot(key)];
  if (slot.mask != 0) table.valid = false;
  slot = tag;
}

// A spelling of kUnrowedSpellings or kSpareSpellings in its table.
constexpr void placeUnrowed(KnownTagTable& table, KnownTagSlots& slots, const char* spelling) {
  const int32_t closing = spelling[1] == '/' ? 1 : 0;
  KnownTag tag{0,
               0,
               passOverTagOnly,
               0,
               static_cast<uint8_t>(2 + closing),
               static_cast<uint8_t>(closing ? 0 : kOpen)};
  int32_t n = 0;
  for (; spelling[n] != '\0'; ++n) {
    if (n >= 8 || spelling[n] == '$') table.valid = false;
    tag.word |= static_cast<uint64_t>(static_cast<uint8_t>(spelling[n])) << byteShift(n);
    tag.mask |= uint64_t{0xFF} << byteShift(n);
  }
  if (n < 3 + closing || someRowMayRead(spelling[1 + closing], spelling + 2 + closing))
    table.valid = false;
  placeKnownTag(table, slots, closing, spelling, tag);
}

constexpr KnownTagTable knownTags() {
  KnownTagTable table{};
  table.valid = true;
  for (auto& half : table.slots)
    for (KnownTag& slot : half) slot = KnownTag{1, 0, nullptr, 0, 0, 0};
  table.spare = table.slots;
  for (const char* spelling : kKnownSpellings) {
    const int32_t closing = spelling[1] == '/' ? 1 : 0;
    const char letter = spelling[1 + closing];
    // The name after its first letter, with an end byte of each kind for '$'.
    char rest[2][16] = {};
    KnownTag tag{0, 0, nullptr, 0, 0, 0};
    int32_t n = 0;
    for (; spelling[n] != '\0'; ++n) {
      if (n >= 8) table.valid = false;
      if (spelling[n] == '$') {
        tag.endAt = static_cast<uint8_t>(n);
        if (spelling[n + 1] != '\0') table.valid = false;
      } else {
        tag.word |= static_cast<uint64_t>(static_cast<uint8_t>(spelling[n])) << byteShift(n);
        tag.mask |= uint64_t{0xFF} << byteShift(n);
      }
      if (n >= 2 + closing) {
        rest[0][n - 2 - closing] = spelling[n] == '$' ? '>' : spelling[n];
        rest[1][n - 2 - closing] = spelling[n] == '$' ? ' ' : spelling[n];
      }
    }
    const int32_t row = rowOfName(letter, rest[0]);
    if (row < 0 || row != rowOfName(letter, rest[1])) {
      table.valid = false;
      continue;
    }
    const TagRow& r = TagTable[row];
    // Only rows whose handler's result needs nothing but the pass over.
    if ((r.flags & ~kOpenOnly) != 0) table.valid = false;
    // (That the handler is not null is a test's: a function's address is
    // not a constant in every build.)  The closing tag of an open-only row
    // is passed over from the same byte, without the handler.
    tag.handler = closing && (r.flags & kOpenOnly) != 0 ? passOverTagOnly : r.handler;
    tag.handlerFrom = static_cast<uint8_t>(2 + closing + r.steps);
    tag.open = closing ? 0 : kOpen;
    if (spelling[2 + closing] == '$' || spelling[2 + closing] == '\0') table.valid = false;
    placeKnownTag(table, table.slots, closing, spelling, tag);
  }
  for (const char* spelling : kUnrowedSpellings) placeUnrowed(table, table.slots, spelling);
  for (const char* spelling : kSpareSpellings) placeUnrowed(table, table.spare, spelling);
  return table;
}
static_assert(knownTags().valid, "each known spelling has a slot of its own and a plain row");

}  // namespace

int32_t passOverTagOnly(HtmContext* cx, uint8_t open) {
  (void)cx;
  (void)open;
  return 1;
}

const std::array<int16_t, 128> TagTableStart = firstRows();
const std::array<TagRowKey, kTagRowsMax> TagTableKeys = rowKeys();
const std::array<std::array<uint16_t, kSecondSlots>, 128> TagTableCandidates = candidateRows();
const std::array<std::array<KnownTag, kKnownTagSlots>, 2> KnownTags = knownTags().slots;
const std::array<std::array<KnownTag, kKnownTagSlots>, 2> SpareKnownTags = knownTags().spare;
