/*
 * Checks how engine::Curve evaluates at, between and beyond its keys, where AddKey puts a key, and
 * which slopes the tangent helpers set. A key is written as time, value, incoming tangent and
 * outgoing tangent. The curves are mostly probed at sample times through ExpectSamples, and the
 * helpers' tangents are also read directly from the keys.
 */
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Curve.h"

namespace {

using engine::Curve;
using engine::Keyframe;

struct Sample {
  float time;
  float expected;
};

// The tolerance is absolute, 1e-5, which suits the small values used here.
void ExpectSamples(const Curve& c, const std::vector<Sample>& samples, const char* what) {
  for (const Sample& s : samples)
    EXPECT_NEAR(c.Evaluate(s.time), s.expected, 1e-5f) << what << " at t=" << s.time;
}

TEST(Curve, ValuesAtTheKeysAreTheKeyValues) {
  // The tangents are not zero, to show that they shape the curve between keys without moving it at
  // them.
  Curve c({{0.0f, 1.0f, 0.0f, 3.0f}, {0.5f, -2.0f, 5.0f, -1.0f}, {2.0f, 4.0f, 0.0f, 0.0f}});
  ExpectSamples(c, {{0.0f, 1.0f}, {0.5f, -2.0f}, {2.0f, 4.0f}}, "keys");
}

TEST(Curve, BetweenKeysFollowsTheHermiteSegment) {
  ExpectSamples(Curve::Linear(0.0f, 0.0f, 2.0f, 10.0f), {{0.5f, 2.5f}, {1.0f, 5.0f}, {1.5f, 7.5f}}, "linear");
  // Zero tangents: v0 + (v1 - v0)(3s² - 2s³).
  ExpectSamples(Curve::EaseInOut(0.0f, 0.0f, 1.0f, 1.0f),
                {{0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}}, "ease in-out");
  // Tangents scale with the segment length: a slope of 1 over a segment of length 2.
  ExpectSamples(Curve({{1.0f, 0.0f, 0.0f, 1.0f}, {3.0f, 2.0f, 1.0f, 0.0f}}), {{2.0f, 1.0f}, {1.5f, 0.5f}},
                "slope matching the secant");
  // A hump: rising out of the first key, falling into the second.
  ExpectSamples(Curve({{0.0f, 0.0f, 0.0f, 4.0f}, {1.0f, 0.0f, -4.0f, 0.0f}}), {{0.5f, 1.0f}}, "hump");
}

TEST(Curve, ClampedOutsideItsKeys) {
  Curve c({{1.0f, 3.0f, 0.0f, 10.0f}, {2.0f, 5.0f, 10.0f, 0.0f}});
  ExpectSamples(c, {{-100.0f, 3.0f}, {0.999f, 3.0f}, {2.001f, 5.0f}, {1e9f, 5.0f}}, "clamp");
  // A NaN time compares false with everything; it must still give a defined value, here that of
  // the first key.
  EXPECT_EQ(c.Evaluate(std::numeric_limits<float>::quiet_NaN()), 3.0f);
}

TEST(Curve, DegenerateCurves) {
  // A curve without keys evaluates to 0.
  EXPECT_EQ(Curve().Evaluate(1.0f), 0.0f);
  ExpectSamples(Curve::Constant(7.0f), {{-1.0f, 7.0f}, {0.0f, 7.0f}, {5.0f, 7.0f}}, "constant");
  // Two keys at one time: a jump; the later key holds from that time on.
  Curve jump({{0.0f, 0.0f, 0.0f, 0.0f},
              {1.0f, 1.0f, 0.0f, 0.0f},
              {1.0f, 5.0f, 0.0f, 0.0f},
              {2.0f, 5.0f, 0.0f, 0.0f}});
  ExpectSamples(jump, {{0.5f, 0.5f}, {1.0f, 5.0f}, {1.5f, 5.0f}}, "jump");
}

TEST(Curve, InfiniteTangentMakesAStep) {
  const float inf = std::numeric_limits<float>::infinity();
  // An infinite outgoing tangent makes the segment hold its first value, 1, right up to the next
  // key, where the value becomes 2.
  Curve c({{0.0f, 1.0f, 0.0f, inf}, {1.0f, 2.0f, 0.0f, 0.0f}});
  ExpectSamples(c, {{0.0f, 1.0f}, {0.99f, 1.0f}, {1.0f, 2.0f}}, "step");
}

TEST(Curve, AddKeyKeepsTimeOrder) {
  Curve c;
  // AddKey returns the index where the key landed: 2.0 enters an empty curve at 0, 0.0 goes before
  // it at 0, and 1.0 goes between them at 1.
  EXPECT_EQ(c.AddKey({2.0f, 20.0f}), 0);
  EXPECT_EQ(c.AddKey({0.0f, 0.0f}), 0);
  EXPECT_EQ(c.AddKey({1.0f, 10.0f}), 1);
  // Called once all keys are in, because a tangent depends on the neighbouring keys. Both segments
  // then have slope 10.
  c.LinearTangents();
  ExpectSamples(c, {{0.5f, 5.0f}, {1.5f, 15.0f}}, "after adding out of order");
}

TEST(Curve, TangentHelpers) {
  Curve peak({{0.0f, 0.0f}, {1.0f, 1.0f}, {2.0f, 0.0f}});
  // The end keys take the slope of their only segment, 1 and -1; the middle key takes the mean of
  // the two, 0.
  peak.SmoothTangents();
  const auto& k = peak.Keys();
  EXPECT_FLOAT_EQ(k[0].outTangent, 1.0f);
  EXPECT_FLOAT_EQ(k[1].inTangent, 0.0f);
  EXPECT_FLOAT_EQ(k[1].outTangent, 0.0f);
  EXPECT_FLOAT_EQ(k[2].inTangent, -1.0f);

  Curve rising({{0.0f, 0.0f}, {1.0f, 1.0f}, {3.0f, 5.0f}});
  // With true the outer tangents are flat. The mean in the middle ignores segment lengths: (1 + 2)
  // / 2 is 1.5, though the second segment is twice as long.
  rising.SmoothTangents(true);
  EXPECT_FLOAT_EQ(rising.Keys()[1].inTangent, 1.5f);  // mean of slopes 1 and 2
  EXPECT_FLOAT_EQ(rising.Keys()[1].outTangent, 1.5f);
  EXPECT_FLOAT_EQ(rising.Keys()[0].outTangent, 0.0f);
  EXPECT_FLOAT_EQ(rising.Keys()[2].inTangent, 0.0f);

  Curve poly({{0.0f, 0.0f}, {1.0f, 2.0f}, {3.0f, 0.0f}});
  poly.LinearTangents();
  // The segments have slopes 2 and -1, so at 2.5 the value is 2 - 1.5 = 0.5.
  ExpectSamples(poly, {{0.5f, 1.0f}, {2.0f, 1.0f}, {2.5f, 0.5f}}, "polyline");
}

}  // namespace
