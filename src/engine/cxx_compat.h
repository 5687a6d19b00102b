#pragma once
// What the browser's C++ library (an older libc++) lacks of C++20 and the game uses:
// std::bit_cast and the shortest round-trip std::to_chars of a float or a double. The
// browser's build includes this header before every file; elsewhere the standard ones
// stand. The same text as the standard's: the fewest digits that read back as the same
// value, fixed or scientific whichever is shorter (fixed on a tie), as printf writes them.
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <type_traits>

namespace engine::cxx_compat {

template <typename T>
std::to_chars_result ShortestToChars(char* first, char* last, T value) {
  char text[64];
  int n;
  if (!std::isfinite(value)) {
    n = std::snprintf(text, sizeof text, "%s%s", std::signbit(value) ? "-" : "", std::isnan(value) ? "nan" : "inf");
  } else {
    // The fewest significant digits that read back as the value.
    constexpr int kMost = std::is_same_v<T, float> ? 9 : 17;
    char sci[64];
    int digits = 1;
    for (; digits < kMost; ++digits) {
      std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
      T back = std::is_same_v<T, float> ? static_cast<T>(std::strtof(sci, nullptr))
                                        : static_cast<T>(std::strtod(sci, nullptr));
      if (back == value) break;
    }
    int sci_n = std::snprintf(sci, sizeof sci, "%.*e", digits - 1, static_cast<double>(value));
    // The same digits in fixed notation: as many places after the point as they reach.
    int exponent = value == 0 ? 0 : std::atoi(std::strchr(sci, 'e') + 1);
    int places = digits - 1 - exponent;
    char fixed[400];
    int fixed_n = std::snprintf(fixed, sizeof fixed, "%.*f", places > 0 ? places : 0, static_cast<double>(value));
    if (fixed_n <= sci_n) {
      n = fixed_n;
      std::memcpy(text, fixed, static_cast<size_t>(n));
    } else {
      n = sci_n;
      std::memcpy(text, sci, static_cast<size_t>(n));
    }
  }
  if (n > last - first) return {last, std::errc::value_too_large};
  std::memcpy(first, text, static_cast<size_t>(n));
  return {first + n, std::errc()};
}

}  // namespace engine::cxx_compat

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std {
template <class To, class From>
constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
inline to_chars_result to_chars(char* first, char* last, float value) {
  return engine::cxx_compat::ShortestToChars(first, last, value);
}
inline to_chars_result to_chars(char* first, char* last, double value) {
  return engine::cxx_compat::ShortestToChars(first, last, value);
}
}  // namespace std
#endif
