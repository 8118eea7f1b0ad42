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

constexpr std::array<EntityRange, 256> firstRows() {
  std::array<EntityRange, 256> rows{};
  for (int32_t b = 0; b < 256; ++b) {
    const uint8_t f = static_cast<uint8_t>(b | 0x20);
    int32_t low = 0;
    while (low < kEntityCount && (static_cast<uint8_t>(EntityTable[low].name[0]) | 0x20) < f) ++low;
    int32_t high = low;
    while (high < kEntityCount && (static_cast<uint8_t>(EntityTable[high].name[0]) | 0x20) == f)
      ++high;
    if (high > kEntityCount - 1) high = kEntityCount - 1;
    if (low > high) low = high;
    rows[b] = EntityRange{static_cast<uint8_t>(low), static_cast<uint8_t>(high)};
  }
  return rows;
}

// The ranges hold only when the first letters ascend.
constexpr bool firstLettersAscend() {
  for (int32_t i = 0; i + 1 < kEntityCount; ++i)
    if ((static_cast<uint8_t>(EntityTable[i].name[0]) | 0x20) >
        (static_cast<uint8_t>(EntityTable[i + 1].name[0]) | 0x20))
      return false;
  return true;
}
static_assert(firstLettersAscend(), "the entity names' first letters ascend");

constexpr std::array<EntityKey, kEntityCount> entityKeys() {
  std::array<EntityKey, kEntityCount> keys{};
  for (int32_t i = 0; i < kEntityCount; ++i) {
    EntityKey key{0, 0, 0};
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

const std::array<EntityRange, 256> EntityFirstRows = firstRows();
const std::array<EntityKey, kEntityCount> EntityKeys = entityKeys();
