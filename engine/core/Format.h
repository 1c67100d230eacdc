#pragma once

// Text forms of numbers and the numbered-placeholder format of on-screen and log texts.
//
// Everything here is independent of the C and C++ locales: the decimal separator is always ".",
// whatever std::setlocale or std::locale::global were given.
//
// ToText(float): the shortest form that reads back as the same float, capped at 7 significant
// digits ("33", "0.1", "45.2", "-1", "0.3333333"); outside 1E-05 <= |v| < 1E+07 it switches to
// an exponent ("1E-08", "1.5E+07"). Doubles use the same rules with 15 digits and an exponent
// from 1E+15. Bools are "True" / "False".
//
// Format(pattern, args...): "{0}" is replaced by the text form of the first argument, "{1}" by
// the second, and so on; "{{" and "}}" stand for literal braces. A numeric argument may carry a
// digit pattern after a colon: "{0:0.0}" one decimal, "{0:0.}" or "{0:0}" none, "{0:0.00}" two;
// extra leading zeros pad the integer part ("{0:00}" of 5 is "05"). Those patterns round halves
// AWAY from zero (2.5 -> "3", 0.25 -> "0.3"), unlike the game's integer rounding which goes to
// even. Before that rounding a float is taken to its 7 significant digits and a double to 15, so
// 1.45f shows as "1.5" although its binary value lies a hair above or below the half.
// A placeholder whose argument is missing, or that cannot be read, is kept as written. A digit
// pattern on a bool or a text argument is ignored; any other pattern gives the plain text form.

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>

namespace engine {

std::string ToText(int v);
std::string ToText(float v);
std::string ToText(double v);
std::string ToText(bool v);
std::string ToText(long long v);
std::string ToText(unsigned long long v);

// Other integer widths go through the 64-bit forms. Character types are excluded on purpose: a
// char is text, not a number.
template <std::integral T>
requires(!std::same_as<T, bool> && !std::same_as<T, int> && !std::same_as<T, long long> &&
         !std::same_as<T, unsigned long long> && !std::same_as<T, char> && !std::same_as<T, signed char> &&
         !std::same_as<T, unsigned char> && !std::same_as<T, char8_t> && !std::same_as<T, char16_t> &&
         !std::same_as<T, char32_t> && !std::same_as<T, wchar_t>) std::string ToText(T v) {
  if constexpr (std::is_signed_v<T>)
    return ToText(static_cast<long long>(v));
  else
    return ToText(static_cast<unsigned long long>(v));
}

// One argument of Format, borrowed for the duration of the call.
struct FormatArg {
  enum class Kind { Signed, Unsigned, Float, Double, Bool, Text };
  Kind kind = Kind::Text;
  long long i = 0;
  unsigned long long u = 0;
  double d = 0.0;  // also holds a float argument, exactly
  bool b = false;
  std::string_view text;

  FormatArg(bool v) : kind(Kind::Bool), b(v) {}
  FormatArg(float v) : kind(Kind::Float), d(v) {}
  FormatArg(double v) : kind(Kind::Double), d(v) {}
  FormatArg(std::string_view v) : kind(Kind::Text), text(v) {}
  FormatArg(const std::string& v) : kind(Kind::Text), text(v) {}
  FormatArg(const char* v) : kind(Kind::Text), text(v ? std::string_view(v) : std::string_view()) {}
  FormatArg(char c) = delete;  // ambiguous: a character or a small number
  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char>) FormatArg(T v) {
    if constexpr (std::is_signed_v<T>) {
      kind = Kind::Signed;
      i = v;
    } else {
      kind = Kind::Unsigned;
      u = v;
    }
  }
};

std::string FormatArgs(std::string_view pattern, std::span<const FormatArg> args);

template <typename... Args>
std::string Format(std::string_view pattern, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return FormatArgs(pattern, {});
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    return FormatArgs(pattern, list);
  }
}

}  // namespace engine
