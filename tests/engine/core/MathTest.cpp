/*
 * Pins down the numbers the engine's math types must give: rounding, clamping, the sense of
 * rotations, and the exact bits of some shortcut paths. The earlier tests compare against values
 * worked out by hand, mostly within a small tolerance. The bit-for-bit tests write the plain
 * formula out, run it and the engine's function over nested grids of inputs, and compare the
 * results with memcmp. The tests share no state, so they can run in any order.
 */
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Math.h"

#include "ExpectNear.h"

using namespace engine;
using testsupport::ExpectNear;

TEST(Math, RoundsHalvesToEven) {
  // A tie goes to the even neighbour, so 2.5 gives 2 and 3.5 gives 4; rounding away from zero
  // would turn 2.5 into 3. The 2.4 and 2.6 rows check that other values still go to the nearest
  // integer.
  struct Case {
    float in;
    int out;
  } cases[] = {{2.5f, 2}, {3.5f, 4}, {-2.5f, -2}, {0.5f, 0}, {1.5f, 2}, {2.4f, 2}, {2.6f, 3}};
  for (auto c : cases) EXPECT_EQ(Mathf::RoundToInt(c.in), c.out) << c.in;
}

TEST(Math, FloatThresholdsUseFloatConstants) {
  float timeLeft = 0.1f;
  EXPECT_TRUE(timeLeft <= 0.1f);
  // The trap the clock decision must avoid: promotion to double makes 0.1f > 0.1.
  EXPECT_FALSE(static_cast<double>(timeLeft) <= 0.1);
}

TEST(Math, LerpClampsItsFactor) {
  // Unclamped, a factor of 1.7 would overshoot to 5.4 and a factor of -1 would give 0.
  EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, 1.7f), 4);
  EXPECT_FLOAT_EQ(Mathf::Lerp(2, 4, -1), 2);
  ExpectNear(Vector3::Lerp({0, 0, 0}, {10, 0, 0}, 0.25f), {2.5f, 0, 0});
  Color c = Color::Lerp({0, 0, 0, 0}, {1, 1, 1, 1}, 2.0f);
  EXPECT_FLOAT_EQ(c.a, 1.0f);
}

TEST(Math, NormaliseTinyVectorGivesZero) {
  EXPECT_EQ(Vector3(1e-6f, 0, 0).Normalized(), Vector3::Zero());
  ExpectNear(Vector3(0, 3, 4).Normalized(), {0, 0.6f, 0.8f});
}

TEST(Math, EulerSenseMatchesTheWorldAxes) {
  // +y turns forward towards right, +x pitches forward down, +z rolls right towards up.
  ExpectNear(Quaternion::Euler(0, 90, 0) * Vector3::Forward(), {1, 0, 0});
  ExpectNear(Quaternion::Euler(90, 0, 0) * Vector3::Forward(), {0, -1, 0});
  ExpectNear(Quaternion::Euler(0, 0, 90) * Vector3::Right(), {0, 1, 0});
  // z first, then x, then y about world axes.
  Quaternion q = Quaternion::Euler(30, 45, 60);
  // The rightmost factor of a quaternion product acts first, which is why the z turn is written
  // last.
  Quaternion manual = Quaternion::AngleAxis(45, Vector3::Up()) * Quaternion::AngleAxis(30, Vector3::Right()) *
                      Quaternion::AngleAxis(60, Vector3::Forward());
  EXPECT_LT(Quaternion::Angle(q, manual), 1e-3f);
}

TEST(Math, EulerAnglesRoundTripIntoTheirRanges) {
  // The x angle keeps its sign (-20 stays -20), while negative y and z angles come back a full
  // turn higher: -90 as 270 and -15 as 345.
  struct Case {
    Vector3 in, out;
  } cases[] = {
      {{30, 45, 60}, {30, 45, 60}},     {{-20, -90, 0}, {-20, 270, 0}}, {{0, 180, 0}, {0, 180, 0}},
      {{30, 200, 350}, {30, 200, 350}}, {{10, 0, -15}, {10, 0, 345}},
  };
  for (auto c : cases) ExpectNear(Quaternion::Euler(c.in).EulerAngles(), c.out, 2e-3f);
}

TEST(Math, LookRotationPointsForwardAlongTheDirection) {
  ExpectNear(Quaternion::LookRotation({1, 0, 0}) * Vector3::Forward(), {1, 0, 0});
  ExpectNear(Quaternion::LookRotation({1, 0, 0}) * Vector3::Up(), {0, 1, 0});
  Vector3 d = Vector3(0, -14, 8).Normalized();
  ExpectNear(Quaternion::LookRotation(d) * Vector3::Forward(), d);
  EXPECT_GT((Quaternion::LookRotation(d) * Vector3::Up()).y, 0.0f);
  EXPECT_EQ(Quaternion::LookRotation(Vector3::Zero()), Quaternion::Identity());
  // Straight up: a stable, valid rotation rather than NaN.
  Quaternion up = Quaternion::LookRotation({0, 1, 0});
  ExpectNear(up * Vector3::Forward(), {0, 1, 0});
  EXPECT_EQ(up, Quaternion::LookRotation({0, 1, 0}));
}

TEST(Math, SlerpTakesTheShortPathAndClamps) {
  Quaternion a = Quaternion::Euler(0, 10, 0);
  Quaternion b = Quaternion::Euler(0, 350, 0);
  // 10 and 350 degrees are 20 apart through zero, so halfway is 0; the long way round would give
  // 180. A result just under 360 would fail as well, since the comparison does not wrap.
  EXPECT_NEAR(Quaternion::Slerp(a, b, 0.5f).EulerAngles().y, 0.0f, 1e-3f);
  Quaternion c = Quaternion::Euler(0, 90, 0);
  EXPECT_NEAR(Quaternion::Slerp(Quaternion::Identity(), c, 0.5f).EulerAngles().y, 45.0f, 1e-3f);
  EXPECT_NEAR(Quaternion::Slerp(Quaternion::Identity(), c, 3.0f).EulerAngles().y, 90.0f, 1e-3f);
}

TEST(Math, MatrixInverseAndPerspectiveLookAlongPlusZ) {
  Matrix4 m = Matrix4::TRS({1, 2, 3}, Quaternion::Euler(10, 20, 30), {2, 2, 2});
  ExpectNear(m.Inverse().MultiplyPoint(m.MultiplyPoint({0.5f, -1, 4})), {0.5f, -1, 4});
  Matrix4 p = Matrix4::Perspective(60, 1, 0.3f, 1000);
  EXPECT_NEAR(p.MultiplyPoint({0, 0, 0.3f}).z, -1.0f, 1e-4f);
  EXPECT_NEAR(p.MultiplyPoint({0, 0, 1000}).z, 1.0f, 1e-3f);
}

TEST(Math, EulerIsTheProductOfThreeAxisTurnsBitForBit) {
  // Euler takes shortcuts for the principal axes and for zero angles; the result must stay the
  // very bits of the plain composition, signed zeros included (memcmp tells -0 from +0).
  const float angles[] = {0.0f, -0.0f, 90.0f, -90.0f, 180.0f, 360.0f, 12.5f, -47.25f, 1e-30f, -1e-30f, 1e-3f};
  for (float x : angles)
    for (float y : angles)
      for (float z : angles) {
        // Float products do not associate, so the grouping (y * x) * z is part of what the
        // shortcut has to reproduce.
        Quaternion plain = Quaternion::AngleAxis(y, Vector3::Up()) *
                           Quaternion::AngleAxis(x, Vector3::Right()) *
                           Quaternion::AngleAxis(z, Vector3::Forward());
        Quaternion fast = Quaternion::Euler(x, y, z);
        ASSERT_EQ(std::memcmp(&plain, &fast, sizeof plain), 0)
            << x << " " << y << " " << z << ": " << fast.x << " " << fast.y << " " << fast.z << " " << fast.w;
      }
}

TEST(Math, EulerWithZeroAxesGivesTheBitsOfTheFullProduct) {
  // Every mask, with the live angles over signed zeros, tiny, large, negative and random values
  // (some past 180 degrees, where the half-turn cosine is negative); the axes of the mask are +0.
  std::vector<float> angles = {0.0f,   -0.0f,  1e-40f,  -1e-40f, 1e-30f, -1e-30f, 1e-3f, 90.0f,
                               -90.0f, 180.0f, -180.0f, 270.0f,  360.0f, -540.0f, 12.5f, -47.25f};
  uint32_t seed = 12345;
  for (int i = 0; i < 60; ++i) {
    // The unsigned multiplication wraps at 32 bits by design, and the fixed seed gives the same
    // angles on each run.
    seed = seed * 1664525u + 1013904223u;
    // The upper 24 bits fit a float exactly. Dividing by 2^24 gives a value from 0 up to but not
    // including 1, which is stretched to -720 up to 720 degrees: 8388608 becomes 0.5 and then 0
    // degrees.
    angles.push_back(static_cast<float>(seed >> 8) / static_cast<float>(1 << 24) * 1440.0f - 720.0f);
  }
  for (unsigned mask = 0; mask < 8; ++mask)
    for (float x : angles)
      for (float y : angles)
        for (float z : angles) {
          // A set bit promises that the angle is +0. A clear bit promises nothing, so a live angle
          // may be zero too.
          Vector3 deg{mask & Quaternion::EULER_X ? 0.0f : x, mask & Quaternion::EULER_Y ? 0.0f : y,
                      mask & Quaternion::EULER_Z ? 0.0f : z};
          Quaternion full = Quaternion::Euler(deg), fast = Quaternion::EulerWithZeroAxes(deg, mask);
          ASSERT_EQ(std::memcmp(&full, &fast, sizeof full), 0)
              << "mask " << mask << ": " << deg.x << " " << deg.y << " " << deg.z << " -> " << fast.x << " "
              << fast.y << " " << fast.z << " " << fast.w;
        }
}

TEST(Math, SlerpAtTheFullWeightGivesTheBitsOfTheGeneralFormula) {
  // The general weights, written out: what a full-weight slerp must reproduce bit for bit.
  auto general = [](Quaternion a, Quaternion b, float t) {
    float d = Quaternion::Dot(a, b);
    if (d < 0.0f) {
      b = {-b.x, -b.y, -b.z, -b.w};
      d = -d;
    }
    // Nearly parallel inputs bring sin(theta) close to zero and make the division below
    // inaccurate, so past this dot product the engine's own result is used.
    if (d > 0.9995f) return Quaternion::SlerpUnclamped(a, b, t);
    float theta = std::acos(Mathf::Clamp(d, -1.0f, 1.0f));
    float s = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / s, wb = std::sin(t * theta) / s;
    // At t = 1 the weights are 0 and 1, yet this is not a plain copy of b: with a.x = 0.5 and b.x
    // = -0, the sum is +0, and memcmp sees the difference.
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .Normalized();
  };
  const float angles[] = {0.0f, -0.0f, 90.0f, -90.0f, 180.0f, 12.5f, -47.25f, 135.0f, 1e-3f};
  std::vector<Quaternion> qs;
  for (float x : angles)
    for (float y : angles)
      for (float z : angles) qs.push_back(Quaternion::Euler(x, y, z));
  qs.push_back({0.0f, -0.0f, 0.0f, -1.0f});
  qs.push_back({0.5f, 0.5f, -0.5f, 0.5f});
  for (const Quaternion& a : qs)
    for (const Quaternion& b : qs)
      for (float t : {1.0f, 0.5f}) {
        Quaternion fast = Quaternion::SlerpUnclamped(a, b, t), plain = general(a, b, t);
        ASSERT_EQ(std::memcmp(&fast, &plain, sizeof fast), 0) << t;
      }
}
