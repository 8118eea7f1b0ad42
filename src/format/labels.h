// Labels of rendered list items: decimal, letters, roman numerals or the
// bullet.
#pragma once

#include <cstdint>

// Long enough for every label: ten digits, seven letters, or twenty roman
// letters (88888), plus the period.
inline constexpr int32_t kLabelCapacity = 24;

// Roman counters above this show in decimal: the built-in letters have no
// "ten" for the ten-thousands place.
inline constexpr int32_t kLargestRoman = 89999;

// The roman letters, one and five for each decimal place from the units up.
extern const char RomanLetters[11];

// Writes the label for `counter` in `style` into out (kLabelCapacity bytes)
// and returns its length.  Numbering styles end with a period; any other
// style is the style byte alone.
int32_t formatLabel(uint8_t style, int32_t counter, uint8_t* out);
