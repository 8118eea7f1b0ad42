// Readable names for the cases of parameterised suites, so that a failing
// case says what it was and keeps the same name in every build:
//
//   INSTANTIATE_TEST_SUITE_P(Keys, MetaTags, ::testing::Values(...), htmtest::CaseName());
//
// The name is the case's index and a readable field of its parameter (its
// name, else its input document, else its input bytes ...), with every byte
// that cannot stand in a test name turned into '_'.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>

namespace htmtest {

// The index, then the text folded to letters, digits and single '_'s.
inline std::string caseName(size_t index, std::string_view text) {
  std::string name = std::to_string(index);
  constexpr size_t kMaxLength = 60;
  bool gap = true;
  for (unsigned char c : text) {
    if (name.size() >= kMaxLength) break;
    const bool keep = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (keep) {
      if (gap) name += '_';
      name += static_cast<char>(c);
      gap = false;
    } else {
      gap = true;
    }
  }
  return name;
}

template <typename T>
std::string toText(const T& v) {
  if constexpr (std::is_arithmetic_v<T>)
    return std::to_string(v);
  else
    return std::string(v);
}

// The field of a case that best says what it is.
template <typename T>
std::string caseText(const T& p) {
  if constexpr (requires { p.name; })
    return toText(p.name);
  else if constexpr (requires { p.pattern; })
    return toText(p.pattern) + " " + toText(p.input) + " " + toText(p.n);
  else if constexpr (requires { p.html; })
    return toText(p.html);
  else if constexpr (requires { p.input; })
    return toText(p.input);
  else if constexpr (requires { p.listing; })
    return toText(p.listing);
  else if constexpr (requires { p.offset; })
    return "offset " + toText(p.offset) + " origin " + toText(p.origin);
  else if constexpr (requires { p.flags; })
    return "flags " + toText(p.flags);
  else if constexpr (std::is_arithmetic_v<T>)
    return std::to_string(p);
  else
    return "";
}

struct CaseName {
  template <typename T>
  std::string operator()(const ::testing::TestParamInfo<T>& info) const {
    return caseName(info.index, caseText(info.param));
  }
};

}  // namespace htmtest
