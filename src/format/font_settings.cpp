// The built-in font settings: face name, point size, style letters.
#include <array>
#include <cstddef>
#include <utility>

#include "format/fonts.h"

namespace {

constexpr std::array<const char*, FaceFont> kSpecs = {
    "Arial 22 b",            // H1Font
    "Arial 18 b",            // H2Font
    "Arial 14 b",            // H3Font
    "Arial 12 b",            // H4Font
    "Arial 10 b",            // H5Font
    "Arial 8 b",             // H6Font
    "Times New Roman 12",    // NormalFont
    "Courier New 10",        // ListingFont
    "Courier New 10",        // XMPFont
    "Courier New 10",        // PlainTextFont
    "Courier New 10",        // PreFont
    "Times New Roman 12 i",  // AddressFont
    "Times New Roman 12",    // BlockQuoteFont
    "Times New Roman 12",    // FallbackFont
    "Arial 14 b",            // HeadingFallbackFont
};

template <size_t... I>
constexpr std::array<FontSpec, FaceFont> readAll(std::index_sequence<I...>) {
  return {readFontSpec(kSpecs[I])...};
}

}  // namespace

const std::array<const char*, FaceFont> DefaultFontSpecs = kSpecs;
constinit const std::array<FontSpec, FaceFont> DefaultFontParts =
    readAll(std::make_index_sequence<FaceFont>{});
