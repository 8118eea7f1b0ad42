// The named entities: two codes per name, chosen by the case of the
// reference's first letter.  Two rows differ from the usual Western code
// page: nbsp gives a plain space, and yuml gives 0xFF in both cases.
#include <bit>

#include "input/entities.h"

constexpr EntityRow EntityTable[kEntityCount] = {
    {"aacute", 0xE1, 0xC1}, {"acirc", 0xE2, 0xC2},  {"acute", 0xB4, 0xB4},  {"aelig", 0xE6, 0xC6},
    {"agrave", 0xE0, 0xC0}, {"amp", 0x26, 0x26},    {"aring", 0xE5, 0xC5},  {"atilde", 0xE3, 0xC3},
    {"auml", 0xE4, 0xC4},   {"bdquo", 0x84, 0x84},  {"brvbar", 0xA6, 0xA6}, {"bull", 0x95, 0x95},
    {"ccedil", 0xE7, 0xC7}, {"cedil", 0xB8, 0xB8},  {"cent", 0xA2, 0xA2},   {"circ", 0x88, 0x88},
    {"copy", 0xA9, 0xA9},   {"curren", 0xA4, 0xA4}, {"dagger", 0x86, 0x87}, {"deg", 0xB0, 0xB0},
    {"divide", 0xF7, 0xF7}, {"eacute", 0xE9, 0xC9}, {"ecirc", 0xEA, 0xCA},  {"egrave", 0xE8, 0xC8},
    {"eth", 0xF0, 0xD0},    {"euml", 0xEB, 0xCB},   {"euro", 0x80, 0x80},   {"fnof", 0x83, 0x83},
    {"frac12", 0xBD, 0xBD}, {"frac14", 0xBC, 0xBC}, {"frac34", 0xBE, 0xBE}, {"gt", 0x3E, 0x3E},
    {"hellip", 0x85, 0x85}, {"iacute", 0xED, 0xCD}, {"icirc", 0xEE, 0xCE},  {"iexcl", 0xA1, 0xA1},
    {"igrave", 0xEC, 0xCC}, {"iquest", 0xBF, 0xBF}, {"iuml", 0xEF, 0xCF},   {"laquo", 0xAB, 0xAB},
    {"ldquo", 0x93, 0x93},  {"lsaquo", 0x8B, 0x8B}, {"lsquo", 0x91, 0x91},  {"lt", 0x3C, 0x3C},
    {"macr", 0xAF, 0xAF},   {"mdash", 0x97, 0x97},  {"micro", 0xB5, 0xB5},  {"middot", 0xB7, 0xB7},
    {"nbsp", 0x20, 0x20},   {"ndash", 0x96, 0x96},  {"ntilde", 0xF1, 0xD1}, {"oacute", 0xF3, 0xD3},
    {"ocirc", 0xF4, 0xD4},  {"oelig", 0x9C, 0x8C},  {"ograve", 0xF2, 0xD2}, {"ordf", 0xAA, 0xAA},
    {"ordm", 0xBA, 0xBA},   {"oslash", 0xF8, 0xD8}, {"otilde", 0xF5, 0xD5}, {"ouml", 0xF6, 0xD6},
    {"permil", 0x89, 0x89}, {"plusmn", 0xB1, 0xB1}, {"pound", 0xA3, 0xA3},  {"quot", 0x22, 0x22},
    {"raquo", 0xBB, 0xBB},  {"rdquo", 0x94, 0x94},  {"reg", 0xAE, 0xAE},    {"rsaquo", 0x9B, 0x9B},
    {"rsquo", 0x92, 0x92},  {"sbquo", 0x82, 0x82},  {"scaron", 0x9A, 0x8A}, {"sect", 0xA7, 0xA7},
    {"shy", 0xAD, 0xAD},    {"sup1", 0xB9, 0xB9},   {"sup2", 0xB2, 0xB2},   {"sup3", 0xB3, 0xB3},
    {"szlig", 0xDF, 0xDF},  {"thorn", 0xFE, 0xDE},  {"times", 0xD7, 0xD7},  {"trade", 0x99, 0x99},
    {"uacute", 0xFA, 0xDA}, {"ucirc", 0xFB, 0xDB},  {"ugrave", 0xF9, 0xD9}, {"uml", 0xA8, 0xA8},
    {"uuml", 0xFC, 0xDC},   {"yacute", 0xFD, 0xDD}, {"yen", 0xA5, 0xA5},    {"yuml", 0xFF, 0xFF},
};

namespace {

constexpr bool isLowerLetter(char c) {
  return c >= 'a' && c <= 'z';
}

constexpr std::array<std::array<EntityRange, 32>, 32> pairRows() {
  std::array<std::array<EntityRange, 32>, 32> rows{};
  for (auto& row : rows) row.fill(EntityRange{kNoEntityKey, kNoEntityKey + 1});
  for (int32_t i = kEntityCount - 1; i >= 0; --i) {
    const char* name = EntityTable[i].name;
    EntityRange& r = rows[name[0] & 0x1F][name[1] & 0x1F];
    if (r.begin == kNoEntityKey) r.end = static_cast<uint8_t>(i + 1);
    r.begin = static_cast<uint8_t>(i);
  }
  return rows;
}

// Every name begins with two lower-case letters, and the rows of each pair
// stand together (the table is in order, so they do when it holds).
constexpr bool pairsStandTogether() {
  for (int32_t i = 0; i < kEntityCount; ++i) {
    const char* a = EntityTable[i].name;
    if (!isLowerLetter(a[0]) || !isLowerLetter(a[1])) return false;
    for (int32_t j = i + 2; j < kEntityCount; ++j) {
      const char* b = EntityTable[j].name;
      const char* between = EntityTable[j - 1].name;
      if (a[0] == b[0] && a[1] == b[1] && (between[0] != a[0] || between[1] != a[1])) return false;
    }
  }
  return true;
}
static_assert(pairsStandTogether(), "the rows of each first pair of letters stand together");

constexpr std::array<EntityKey, kEntityCount + 1> entityKeys() {
  std::array<EntityKey, kEntityCount + 1> keys{};
  keys[kNoEntityKey].mask = ~uint64_t{0};
  for (int32_t i = 0; i < kEntityCount; ++i) {
    EntityKey key{0,
                  0,
                  0,
                  static_cast<uint8_t>(EntityTable[i].name[0]),
                  EntityTable[i].lower,
                  EntityTable[i].upper};
    for (int32_t k = 0; k < static_cast<int32_t>(sizeof EntityRow::name); ++k) {
      const auto b = static_cast<uint8_t>(EntityTable[i].name[k]);
      if (b == 0) break;
      const int32_t shift = std::endian::native == std::endian::little ? 8 * k : 56 - 8 * k;
      key.word |= static_cast<uint64_t>(b | 0x20) << shift;
      key.mask |= uint64_t{0xFF} << shift;
      key.length = k + 1;
    }
    keys[i] = key;
  }
  return keys;
}

// A name byte folded with 0x20 never equals a folded NUL (0x20), so a word
// comparison fails on a NUL in the input as the byte-wise one does.
constexpr bool namesHoldNoSpaceWhenFolded() {
  for (const EntityRow& row : EntityTable)
    for (char b : row.name)
      if (b != 0 && (static_cast<uint8_t>(b) | 0x20) == 0x20) return false;
  return true;
}
static_assert(namesHoldNoSpaceWhenFolded(), "no entity name byte folds to what a NUL does");

}  // namespace

const std::array<std::array<EntityRange, 32>, 32> EntityPairRows = pairRows();
const std::array<EntityKey, kEntityCount + 1> EntityKeys = entityKeys();
