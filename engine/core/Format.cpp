/*
 * Turns numbers, bools and text into strings and fills the numbered placeholders of a pattern. A
 * finite non-zero floating value goes through std::to_chars once or twice, ParseScientific splits
 * that output into a sign, decimal digits and a point position, and the layout and any pattern
 * rounding then work on those digits as text. GeneralText lays out the plain form and FixedText
 * the form asked for by a digit pattern. FormatArgs scans the pattern and picks one of the two
 * routes for each placeholder, through PlainText or PatternText. No state is kept between calls.
 */
#include "engine/core/Format.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace engine {
namespace {

// Besides capping the digits, these limits set the exponent at which GeneralText leaves
// fixed-point form.
constexpr int FLOAT_DIGITS = 7;
constexpr int DOUBLE_DIGITS = 15;

// A finite non-zero number as significant digits: value = ±0.d1d2d3… × 10^pointPos, that is
// pointPos digits stand before the decimal point (pointPos may be <= 0 or beyond the digits).
struct Digits {
  // 45.2 is held as "452" with pointPos 2, and 0.00012 as "12" with pointPos -3.
  bool negative = false;
  std::string digits;  // no leading zero
  int pointPos = 0;
};

// Parses the output of std::to_chars in scientific form: "-d.ddde+XX".
Digits ParseScientific(std::string_view s) {
  Digits out;
  size_t i = 0;
  if (i < s.size() && s[i] == '-') {
    out.negative = true;
    ++i;
  }
  for (; i < s.size() && s[i] != 'e'; ++i)
    if (s[i] != '.') out.digits.push_back(s[i]);
  int exponent = 0;
  if (i < s.size()) {
    ++i;  // 'e'
    // from_chars reads a minus sign but rejects a plus, so the plus has to be skipped first.
    if (i < s.size() && s[i] == '+') ++i;
    std::from_chars(s.data() + i, s.data() + s.size(), exponent);
  }
  while (out.digits.size() > 1 && out.digits.back() == '0') out.digits.pop_back();
  // Scientific form has one digit before the point, hence the + 1: "4.52e+01" gives pointPos 2.
  // Dropping trailing zeros does not move the point.
  out.pointPos = exponent + 1;
  return out;
}

// A negative precision asks for the shortest digits that round-trip; otherwise precision counts
// the digits after the first. T matters: 0.1f has the single shortest digit "1" as a float, but
// many more once widened to double.
template <typename T>
Digits ScientificDigits(T v, int precision) {
  char buf[64];
  std::to_chars_result r =
      precision < 0 ? std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific)
                    : std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, precision);
  return ParseScientific(std::string_view(buf, static_cast<size_t>(r.ptr - buf)));
}

// The shortest digits that read back as v, or v rounded to maxDigits when that is shorter.
template <typename T>
Digits ShortestDigits(T v, int maxDigits) {
  Digits d = ScientificDigits(v, -1);
  // Rounds again from v itself, not from the shortest digits, so no value is rounded twice. The
  // float 1/3 has the shortest form 0.33333334, eight digits, and becomes 0.3333333.
  if (static_cast<int>(d.digits.size()) > maxDigits) d = ScientificDigits(v, maxDigits - 1);
  return d;
}

std::string NonFiniteText(double v) {
  if (std::isnan(v)) return "NaN";
  return v < 0 ? "-Infinity" : "Infinity";
}

// General form: fixed-point while -5 < exponent < maxDigits, else d.dddE±XX.
std::string GeneralText(const Digits& d, int maxDigits) {
  // Needs at least one digit, which is why FloatingText answers zero before calling this.
  std::string out;
  if (d.negative) out.push_back('-');
  const int exponent = d.pointPos - 1;
  const int n = static_cast<int>(d.digits.size());
  if (exponent > -5 && exponent < maxDigits) {
    // 0.00012 has pointPos -3: "0.", three zeros, then "12".
    if (d.pointPos <= 0) {
      out += "0.";
      out.append(static_cast<size_t>(-d.pointPos), '0');
      out += d.digits;
    } else if (d.pointPos >= n) {
      out += d.digits;
      // Puts back the zeros that ParseScientific dropped: 1200 arrives as "12" with pointPos 4.
      out.append(static_cast<size_t>(d.pointPos - n), '0');
    } else {
      out.append(d.digits, 0, static_cast<size_t>(d.pointPos));
      out.push_back('.');
      out.append(d.digits, static_cast<size_t>(d.pointPos));
    }
    return out;
  }
  out.push_back(d.digits[0]);
  if (n > 1) {
    out.push_back('.');
    out.append(d.digits, 1);
  }
  out.push_back('E');
  out.push_back(exponent < 0 ? '-' : '+');
  const int magnitude = exponent < 0 ? -exponent : exponent;
  if (magnitude < 10) out.push_back('0');
  out += std::to_string(magnitude);
  return out;
}

template <typename T>
std::string FloatingText(T v, int maxDigits) {
  if (!std::isfinite(v)) return NonFiniteText(static_cast<double>(v));
  if (v == 0) return "0";  // also for -0: a player never needs to see "-0"
  return GeneralText(ShortestDigits(v, maxDigits), maxDigits);
}

std::string UnsignedDigits(unsigned long long v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// A digit pattern such as "0.0": minimum integer digits and exact decimals.
struct DigitPattern {
  int intDigits = 1;
  int decimals = 0;
};

// Accepts only zeros with at most one point among them, so "0.00" gives 1 and 2, and ".0" gives 0
// and 1. The limit of 64 bounds the padding a pattern can ask for. On failure out is left
// untouched.
bool ParseDigitPattern(std::string_view patternText, DigitPattern& out) {
  if (patternText.empty()) return false;
  size_t i = 0;
  int intDigits = 0;
  while (i < patternText.size() && patternText[i] == '0') {
    ++intDigits;
    ++i;
  }
  int decimals = 0;
  if (i < patternText.size() && patternText[i] == '.') {
    ++i;
    while (i < patternText.size() && patternText[i] == '0') {
      ++decimals;
      ++i;
    }
  }
  if (i != patternText.size() || intDigits + decimals > 64) return false;
  out.intDigits = intDigits;
  out.decimals = decimals;
  return true;
}

// Fixed-point text of d with `decimals` decimals, rounded half away from zero on its digits.
std::string FixedText(const Digits& d, const DigitPattern& pattern) {
  // scaled = the digits of |value| × 10^decimals, rounded to an integer.
  std::string scaled;
  // 1.45 with one decimal has digits "145" and pointPos 1, so keep is 2: "14" stays, the next
  // digit 5 rounds it up to "15", and the result is "1.5". A negative keep means the value lies
  // too far below the last decimal to round up, and it becomes zero.
  const int keep = d.pointPos + pattern.decimals;  // digits of d that survive the rounding
  const int n = static_cast<int>(d.digits.size());
  if (keep >= n) {
    scaled = d.digits;
    scaled.append(static_cast<size_t>(keep - n), '0');
  } else if (keep >= 0) {
    scaled = d.digits.substr(0, static_cast<size_t>(keep));
    if (d.digits[static_cast<size_t>(keep)] >= '5') {
      int i = keep - 1;
      for (; i >= 0; --i) {
        if (scaled[static_cast<size_t>(i)] == '9') {
          scaled[static_cast<size_t>(i)] = '0';
        } else {
          ++scaled[static_cast<size_t>(i)];
          break;
        }
      }
      // The carry ran past the front: 9.96 with one decimal goes from "99" to "00" to "100",
      // giving "10.0". With keep 0 there are no digits to raise, so 0.5 with no decimals becomes
      // "1" here.
      if (i < 0) scaled.insert(scaled.begin(), '1');
    }
  }
  if (scaled.empty()) scaled = "0";
  const auto decimals = static_cast<size_t>(pattern.decimals);
  // Leaves at least one digit for the integer part: "5" with two decimals becomes "005", then
  // "0.05".
  if (scaled.size() <= decimals) scaled.insert(0, decimals + 1 - scaled.size(), '0');

  std::string intPart = scaled.substr(0, scaled.size() - decimals);
  std::string fracPart = scaled.substr(scaled.size() - decimals);
  if (intPart.size() > 1 && intPart[0] == '0') intPart.erase(0, intPart.find_first_not_of('0'));
  if (intPart.empty()) intPart = "0";
  // A pattern without integer zeros drops a lone zero, so 0.5 under ".0" is ".5".
  if (pattern.intDigits == 0 && intPart == "0") intPart.clear();
  if (static_cast<int>(intPart.size()) < pattern.intDigits)
    intPart.insert(0, static_cast<size_t>(pattern.intDigits) - intPart.size(), '0');

  const bool allZero = scaled.find_first_not_of('0') == std::string::npos;
  std::string out;
  if (d.negative && !allZero) out.push_back('-');  // -0.04 as "0.0", not "-0.0"
  out += intPart;
  if (!fracPart.empty()) {
    out.push_back('.');
    out += fracPart;
  }
  // Zero under the pattern "." has lost both parts by now.
  if (out.empty()) out = "0";
  return out;
}

// Trailing zeros stay in the digits, so pointPos equals their count and FixedText never rounds an
// integer. Callers handle zero themselves, because Digits allows no leading zero.
Digits IntegerDigits(bool negative, unsigned long long magnitude) {
  Digits d;
  d.negative = negative;
  d.digits = UnsignedDigits(magnitude);
  d.pointPos = static_cast<int>(d.digits.size());
  return d;
}

std::string PlainText(const FormatArg& a) {
  switch (a.kind) {
    case FormatArg::Kind::Signed: return ToText(a.i);
    case FormatArg::Kind::Unsigned: return ToText(a.u);
    // Narrowing back to float restores the original value and selects the 7-digit rules.
    case FormatArg::Kind::Float: return ToText(static_cast<float>(a.d));
    case FormatArg::Kind::Double: return ToText(a.d);
    case FormatArg::Kind::Bool: return ToText(a.b);
    case FormatArg::Kind::Text: return std::string(a.text);
  }
  return {};
}

std::string PatternText(const FormatArg& a, std::string_view patternText) {
  DigitPattern pattern;
  if (a.kind == FormatArg::Kind::Bool || a.kind == FormatArg::Kind::Text ||
      !ParseDigitPattern(patternText, pattern))
    return PlainText(a);
  switch (a.kind) {
    case FormatArg::Kind::Signed: {
      const bool negative = a.i < 0;
      // Negate in unsigned arithmetic: -LLONG_MIN does not fit a long long.
      const unsigned long long magnitude =
          negative ? 0ULL - static_cast<unsigned long long>(a.i) : static_cast<unsigned long long>(a.i);
      // Zero is passed as an empty digit string, which FixedText fills with zeros.
      if (magnitude == 0) return FixedText(Digits{false, "", 0}, pattern);
      return FixedText(IntegerDigits(negative, magnitude), pattern);
    }
    case FormatArg::Kind::Unsigned:
      if (a.u == 0) return FixedText(Digits{false, "", 0}, pattern);
      return FixedText(IntegerDigits(false, a.u), pattern);
    case FormatArg::Kind::Float:
    case FormatArg::Kind::Double: {
      if (!std::isfinite(a.d)) return NonFiniteText(a.d);
      if (a.d == 0) return FixedText(Digits{false, "", 0}, pattern);
      // Cutting to significant digits first hides binary error: the double 1.005 lies just below
      // the half, yet "0.00" shows "1.01". It also limits large floats: 16777216 under "0" shows
      // as "16777220".
      const Digits d = a.kind == FormatArg::Kind::Float
                           ? ScientificDigits(static_cast<float>(a.d), FLOAT_DIGITS - 1)
                           : ScientificDigits(a.d, DOUBLE_DIGITS - 1);
      return FixedText(d, pattern);
    }
    default: return PlainText(a);
  }
}

}  // namespace

// The cast selects the long long overload; without it the function would call itself.
std::string ToText(int v) { return ToText(static_cast<long long>(v)); }

std::string ToText(long long v) {
  char buf[32];
  auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

std::string ToText(unsigned long long v) { return UnsignedDigits(v); }

std::string ToText(float v) { return FloatingText(v, FLOAT_DIGITS); }

std::string ToText(double v) { return FloatingText(v, DOUBLE_DIGITS); }

std::string ToText(bool v) { return v ? "True" : "False"; }

// A single pass over the pattern: inserted text is not scanned again, so braces inside an argument
// come out unchanged.
std::string FormatArgs(std::string_view pattern, std::span<const FormatArg> args) {
  std::string out;
  out.reserve(pattern.size() + 16 * args.size());
  size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    if (c == '}') {
      out.push_back('}');
      // A lone closing brace is kept, and a doubled one gives a single brace.
      i += (i + 1 < pattern.size() && pattern[i + 1] == '}') ? 2 : 1;
      continue;
    }
    if (c != '{') {
      out.push_back(c);
      ++i;
      continue;
    }
    if (i + 1 < pattern.size() && pattern[i + 1] == '{') {
      out.push_back('{');
      i += 2;
      continue;
    }
    // "{index}" or "{index:pattern}"; anything else is literal text.
    const size_t close = pattern.find('}', i + 1);
    if (close == std::string_view::npos) {
      out.append(pattern.substr(i));
      break;
    }
    const std::string_view body = pattern.substr(i + 1, close - i - 1);
    const size_t colon = body.find(':');
    const std::string_view indexText = body.substr(0, colon);
    size_t index = 0;
    // Nine digits at most keep the index below a billion, so the sum cannot overflow.
    bool ok = !indexText.empty() && indexText.size() <= 9;
    for (char ch : indexText) {
      if (ch < '0' || ch > '9') {
        ok = false;
        break;
      }
      index = index * 10 + static_cast<size_t>(ch - '0');
    }
    if (!ok || index >= args.size()) {
      out.append(pattern.substr(i, close - i + 1));
    } else if (colon == std::string_view::npos) {
      out += PlainText(args[index]);
    } else {
      // "{0:}" passes an empty pattern, which ParseDigitPattern rejects, so the plain form is
      // used.
      out += PatternText(args[index], body.substr(colon + 1));
    }
    i = close + 1;
  }
  return out;
}

}  // namespace engine
