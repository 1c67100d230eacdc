// The command line's parser on hostile input: every bad value gives one error naming the
// option, and a good command line is inside the ranges the program relies on.

#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CommandLine.h"

namespace {

// One command line and the outcome expected of it.
struct LineCase {
  std::vector<std::string> args;
  const char* errorPart;  // nullptr: the line is good
};

class HostileCommandLines : public ::testing::TestWithParam<LineCase> {};

// A refused line must have an error containing the expected part; a good one must have no error
// and values in range.
TEST_P(HostileCommandLines, AreRefusedWithTheOptionNamed) {
  const LineCase& c = GetParam();
  const gridiron::ParseResult r = gridiron::ParseCommandLine(c.args);
  if (!c.errorPart) {
    EXPECT_EQ(r.error, "");
    const gridiron::Options& o = r.options;
    // NaN fails each comparison, so these range checks would catch it as well as a value that is
    // too large. For fixedDt, -1.0 is the one value accepted outside the range above 0 and up to
    // 1.
    EXPECT_TRUE(o.adFill >= 0.0 && o.adFill <= 1.0) << o.adFill;
    EXPECT_TRUE(o.adDelay >= 0.0 && o.adDelay <= 600.0) << o.adDelay;
    EXPECT_TRUE(o.fixedDt == -1.0 || (o.fixedDt > 0.0 && o.fixedDt <= 1.0)) << o.fixedDt;
  } else {
    EXPECT_NE(r.error.find(c.errorPart), std::string::npos) << "error: '" << r.error << "'";
  }
}

// Some numbers are well formed but do not fit: 1e400 overflows a double, 1e-400 is too small for
// one, and the twenty nines exceed 64 bits. The explicit length 12 keeps the zero byte and the x
// after --headless; read as a C string, that argument would look like the valid option.
INSTANTIATE_TEST_SUITE_P(
    Table, HostileCommandLines,
    ::testing::Values(
        LineCase{{"--headless", "--autoplay", "--matches", "3", "--ad-fill", "0.5", "--soak"}, nullptr},
        LineCase{{"--ad-fill", "nan"}, "--ad-fill"}, LineCase{{"--ad-fill", "-nan"}, "--ad-fill"},
        LineCase{{"--ad-delay", "NAN"}, "--ad-delay"}, LineCase{{"--ad-delay", "inf"}, "--ad-delay"},
        LineCase{{"--ad-fill", "1e400"}, "--ad-fill"}, LineCase{{"--fixed-dt", "nan"}, "--fixed-dt"},
        LineCase{{"--fixed-dt", "1e-400"}, "--fixed-dt"}, LineCase{{"--frames"}, "--frames needs a value"},
        LineCase{{"--frames", "99999999999999999999"}, "--frames"},
        LineCase{{"--size", "0x99999999999999999999"}, "--size"}, LineCase{{"--size", "x"}, "--size"},
        LineCase{{"--seed", "-1"}, "--seed"}, LineCase{{"--data-dir", ""}, "--data-dir"},
        LineCase{{"--soak"}, "--soak only makes sense with --autoplay"},
        LineCase{{"--screenshot", "s.png", "--overdraw"}, nullptr},
        LineCase{{"--headless", "--overdraw"}, "--overdraw needs a window or --screenshot"},
        LineCase{{std::string("--headless\0x", 12)}, "unknown option"}, LineCase{{""}, "unknown option"}),
    [](const ::testing::TestParamInfo<LineCase>& test) { return "Line" + std::to_string(test.index); });

}  // namespace
