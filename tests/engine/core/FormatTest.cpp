/*
 * Pins down the text that engine::ToText and engine::Format produce for numbers, bools and
 * strings. Each test is a table of rows holding an actual and an expected string, which CheckAll
 * compares. Numbers are first reduced to a limited count of significant digits, 7 for floats and
 * 15 for doubles, and a digit pattern then rounds that decimal value. The last test repeats some
 * conversions under a decimal-comma locale, which its fixture installs for the whole process and
 * takes away again.
 */
#include <clocale>
#include <cstdint>
#include <limits>
#include <locale>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Format.h"

namespace {

using engine::Format;
using engine::ToText;

// The conversion runs while the table is built, so a row holds finished text and CheckAll only
// compares.
struct Case {
  const char* what;
  std::string actual;
  std::string expected;
};

void CheckAll(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(c.actual, c.expected) << c.what;
}

// Fixed notation reaches from 0.0001 to seven whole digits. Beyond that comes an exponent with a
// sign and at least two digits: 0.00001 gives 1E-05 and 10000000 gives 1E+07.
TEST(ToText, FloatsTakeTheShortestFormUpToSevenDigits) {
  CheckAll({
      {"whole", ToText(33.0f), "33"},
      {"tenth", ToText(0.1f), "0.1"},
      {"binary-inexact decimal", ToText(45.2f), "45.2"},
      {"negative", ToText(-1.0f), "-1"},
      {"zero", ToText(0.0f), "0"},
      {"negative zero shows as zero", ToText(-0.0f), "0"},
      {"needs 8 digits to round-trip: capped at 7", ToText(1.0f / 3.0f), "0.3333333"},
      {"rounded at the 7th digit", ToText(2.0f / 3.0f), "0.6666667"},
      {"sum capped at 7 digits", ToText(0.1f + 0.7f), "0.8"},
      {"small but fixed", ToText(0.0001f), "0.0001"},
      {"tiny goes to an exponent", ToText(1e-8f), "1E-08"},
      {"exponent boundary below", ToText(1e-5f), "1E-05"},
      {"large but fixed", ToText(1234567.0f), "1234567"},
      {"large goes to an exponent", ToText(12345678.0f), "1.234568E+07"},
      {"exact power", ToText(1e7f), "1E+07"},
      {"huge", ToText(3.0e38f), "3E+38"},
      {"not a number", ToText(std::numeric_limits<float>::quiet_NaN()), "NaN"},
      {"infinity", ToText(-std::numeric_limits<float>::infinity()), "-Infinity"},
  });
}

// 0.1 + 0.2 is slightly above 0.3 as a double; the excess lies beyond the 15th digit and
// disappears.
TEST(ToText, DoublesUseFifteenDigits) {
  CheckAll({
      {"tenth", ToText(0.1), "0.1"},
      {"sum off by an ulp", ToText(0.1 + 0.2), "0.3"},
      {"third", ToText(1.0 / 3.0), "0.333333333333333"},
      {"whole", ToText(1e14), "100000000000000"},
      {"exponent from 1E+15", ToText(1e15), "1E+15"},
  });
}

// The int minimum has no positive counterpart in its type, so a conversion that negated first
// would overflow on it.
TEST(ToText, IntsAndBools) {
  CheckAll({
      {"int", ToText(42), "42"},
      {"negative int", ToText(-1), "-1"},
      {"int minimum", ToText(std::numeric_limits<int>::min()), "-2147483648"},
      {"64-bit", ToText(int64_t{-9000000000}), "-9000000000"},
      {"unsigned", ToText(4000000000u), "4000000000"},
      {"true", ToText(true), "True"},
      {"false", ToText(false), "False"},
  });
}

// An index counts from 0 and may have several digits, so {10} takes the eleventh argument. A
// placeholder that cannot be filled stays in the text exactly as written, its pattern included,
// and doubled braces become single ones.
TEST(Format, NumberedPlaceholders) {
  const std::string name = "Ann";
  CheckAll({
      {"in order", Format("{0} and {1}", 1, 2), "1 and 2"},
      {"out of order and repeated", Format("{1}{0}{1}", "a", "b"), "bab"},
      {"no placeholders", Format("plain text"), "plain text"},
      {"missing argument stays", Format("{0} {1}", 7), "7 {1}"},
      {"missing argument keeps its pattern", Format("{2:0.0}", 1.0f), "{2:0.0}"},
      {"not a number stays", Format("{x} {}", 1), "{x} {}"},
      {"unclosed stays", Format("a {0", 1), "a {0"},
      {"escaped braces", Format("{{0}} is {0}", 5), "{0} is 5"},
      {"lone closing brace", Format("a } b", 5), "a } b"},
      {"bools", Format("{0}/{1}", true, false), "True/False"},
      {"std::string", Format("hi {0}", name), "hi Ann"},
      {"string_view", Format("[{0}]", std::string_view("sv")), "[sv]"},
      {"empty text", Format("[{0}]", ""), "[]"},
      {"float plain form", Format("d = {0}", 45.2f), "d = 45.2"},
      {"double plain form", Format("{0}", 0.1), "0.1"},
      {"long", Format("{0}", 3000000000L), "3000000000"},
      {"index beyond nine", Format("{10}", 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, "ten"), "ten"},
  });
}

// Rounding happens twice, and the order shows in the results. The float 16.65 is really just below
// that value, but seven digits make it 16.65 and the half then rounds up to 16.7; rounding the
// stored value directly would give 16.6. In the same way 16777216 becomes 16777220 before the
// pattern is applied.
TEST(Format, DigitPatternsRoundHalvesAwayFromZero) {
  // Zeros before the point are the least number of whole digits, so 5 with 00 gives 05. Zeros
  // after it are the exact number of decimals, so 3 with 0.00 gives 3.00. A point with nothing
  // after it is not printed.
  CheckAll({
      {"one decimal, half up", Format("{0:0.0}", 0.25f), "0.3"},
      {"one decimal, half of a negative", Format("{0:0.0}", -0.25f), "-0.3"},
      {"one decimal, float 2.25", Format("{0:0.0}", 2.25f), "2.3"},
      {"no decimals, 2.5", Format("{0:0.}", 2.5f), "3"},
      {"no decimals, 3.5", Format("{0:0.}", 3.5f), "4"},
      {"no decimals, -2.5", Format("{0:0.}", -2.5f), "-3"},
      {"no decimals, 0.5", Format("{0:0.}", 0.5f), "1"},
      {"no decimals without point", Format("{0:0}", 2.5), "3"},
      {"below half", Format("{0:0.}", 2.49f), "2"},
      {"two decimals", Format("{0:0.00}", 1.125), "1.13"},
      {"two decimals padded", Format("{0:0.00}", 3.0f), "3.00"},
      {"carry through nines", Format("{0:0.0}", 9.96f), "10.0"},
      {"carry into a new digit", Format("{0:0.}", 99.5f), "100"},
      {"small value rounds to zero", Format("{0:0.0}", 0.04f), "0.0"},
      {"negative rounding to zero has no sign", Format("{0:0.0}", -0.04f), "0.0"},
      {"small value rounds up", Format("{0:0.0}", 0.05f), "0.1"},
      {"tiny value", Format("{0:0.00}", 1e-9), "0.00"},
      {"zero", Format("{0:0.0}", 0.0f), "0.0"},
      {"integer padding", Format("{0:00}", 5), "05"},
      {"int gets decimals", Format("{0:0.0}", 5), "5.0"},
      {"negative int", Format("{0:0.}", -12), "-12"},
      {"large float", Format("{0:0.}", 16777216.0f), "16777220"},
      {"float taken to 7 digits first", Format("{0:0.0}", 1.45f), "1.5"},
      {"double taken to 15 digits first", Format("{0:0.00}", 0.285), "0.29"},
      {"frame-time overlay", Format("{0:0.0} ms ({1:0.} fps)", 16.65f, 60.06f), "16.7 ms (60 fps)"},
  });
}

// A pattern acts on numbers only. One that is not understood falls back to the plain form, unlike
// a missing argument, which leaves the placeholder standing.
TEST(Format, PatternsOnOtherValuesAndUnknownPatterns) {
  CheckAll({
      {"bool ignores the pattern", Format("{0:0.0}", true), "True"},
      {"text ignores the pattern", Format("{0:0.0}", "abc"), "abc"},
      {"unknown pattern gives the plain form", Format("{0:N2}", 1.5f), "1.5"},
      {"empty pattern gives the plain form", Format("{0:}", 7), "7"},
      {"not a number", Format("{0:0.0}", std::numeric_limits<float>::quiet_NaN()), "NaN"},
  });
}

// Decimal comma in both the C++ and (when one is installed) the C locale.
struct CommaNumpunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // The byte value 3 means groups of three digits: a stream using this locale would print 1234567
  // as 1.234.567.
  std::string do_grouping() const override { return "\3"; }
};

class CommaLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    // The locale takes ownership of the facet and deletes it with its last user, so the new needs
    // no matching delete.
    previousGlobal_ = std::locale::global(std::locale(std::locale::classic(), new CommaNumpunct));
    // A null name only queries the current setting. The result is copied into a string because a
    // later setlocale call may overwrite it.
    const char* previousC = std::setlocale(LC_NUMERIC, nullptr);
    previousC_ = previousC ? previousC : "C";
    // Names differ between systems, so several are tried and the first one installed is used.
    // There may be none, and then only the C++ locale has a decimal comma.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8", "de_DE"}) {
      if (std::setlocale(LC_NUMERIC, name)) {
        cCommaLocale_ = name;
        break;
      }
    }
  }
  // Both locales belong to the whole process; left in place, they would reach the tests that run
  // afterwards.
  void TearDown() override {
    std::setlocale(LC_NUMERIC, previousC_.c_str());
    std::locale::global(previousGlobal_);
  }
  std::locale previousGlobal_;
  std::string previousC_;
  std::string cCommaLocale_;
};

TEST_F(CommaLocale, DecimalSeparatorIsAlwaysAPoint) {
  CheckAll({
      {"float", ToText(45.2f), "45.2"},
      {"double", ToText(0.5), "0.5"},
      {"exponent", ToText(1e-8f), "1E-08"},
      {"large int has no grouping", ToText(1234567), "1234567"},
      {"pattern", Format("{0:0.0} ms", 16.65f), "16.7 ms"},
      {"plain placeholder", Format("{0}", 0.1f), "0.1"},
  });
  // Recorded so that the test results show whether the C locale was covered on this machine.
  RecordProperty("c_comma_locale", cCommaLocale_.empty() ? "none installed" : cCommaLocale_);
}

}  // namespace
