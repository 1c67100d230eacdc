// The game's arithmetic must round the same on every CPU it ships on, so that a seed (and a
// recorded replay) plays the same matches on a phone as on the desktop. Compilers may fuse
// a * b + c into one fused multiply-add, which rounds once instead of twice: clang does so
// by default wherever the CPU has the instruction (every arm64 phone; x86-64 only when built for
// a CPU with FMA). The build turns that off for all of our code; this fails if it ever comes back.

#include <cmath>

#include <gtest/gtest.h>

namespace {

// Loaded through volatile so that the compiler cannot fold the expressions at build time.
volatile float gOnePlusTiny = 1.0f + 0x1p-12f;
volatile float gSquareRounded = 1.0f + 0x1p-11f;  // (1 + 2^-12)^2 = 1 + 2^-11 + 2^-24, rounded
volatile double gOnePlusTinyD = 1.0 + 0x1p-27;
volatile double gSquareRoundedD = 1.0 + 0x1p-26;

TEST(FloatContraction, MultiplyThenAddRoundsTwice) {
  const float x = gOnePlusTiny, y = gSquareRounded;
  const float unfused = x * x - y;
  EXPECT_EQ(unfused, 0.0f) << "x * x - y was fused into one rounding (got " << unfused
                           << "): build with -ffp-contract=off";
  // The fused result, for contrast: it keeps the 2^-24 that the separate product rounds away.
  EXPECT_EQ(std::fma(x, x, -y), 0x1p-24f);

  const double xd = gOnePlusTinyD, yd = gSquareRoundedD;
  const double unfusedD = xd * xd - yd;
  EXPECT_EQ(unfusedD, 0.0) << "x * x - y was fused into one rounding (got " << unfusedD
                           << "): build with -ffp-contract=off";
  EXPECT_EQ(std::fma(xd, xd, -yd), 0x1p-54);
}

}  // namespace
