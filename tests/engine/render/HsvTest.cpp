/*
 * Checks the conversion between RGB and HSV with known colours, with round trips and with hues
 * outside the normal range. Hue is a fraction of the full circle, from 0 up to but not including
 * 1. HSV carries no alpha, so colours come back opaque.
 */
#include <gtest/gtest.h>

#include "engine/render/Hsv.h"

namespace engine {
namespace {

TEST(HsvTest, KnownColoursConvertBothWays) {
  const struct {
    const char* name;
    Color rgb;
    Hsv hsv;
  } cases[] = {
      {"red", {1, 0, 0, 1}, {0, 1, 1}},
      {"green", {0, 1, 0, 1}, {1.0f / 3.0f, 1, 1}},
      {"blue", {0, 0, 1, 1}, {2.0f / 3.0f, 1, 1}},
      {"magenta wraps below red", {1, 0, 1, 1}, {5.0f / 6.0f, 1, 1}},
      {"dark orange", {0.5f, 0.25f, 0, 1}, {1.0f / 12.0f, 1, 0.5f}},
      {"pale teal", {0.4f, 0.8f, 0.8f, 1}, {0.5f, 0.5f, 0.8f}},
      {"white is a grey", {1, 1, 1, 1}, {0, 0, 1}},
      {"mid grey", {0.5f, 0.5f, 0.5f, 1}, {0, 0, 0.5f}},
      {"black", {0, 0, 0, 1}, {0, 0, 0}},
  };
  // Dark orange worked through: the largest channel 0.5 is the value, (0.5 - 0) / 0.5 = 1 the
  // saturation and (0.25 - 0) / 0.5 / 6 = 1/12 the hue. Greys and black have no hue of their own
  // and give 0 for both hue and saturation.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Hsv got = RGBToHSV(c.rgb);
    EXPECT_NEAR(got.h, c.hsv.h, 1e-6f);
    EXPECT_NEAR(got.s, c.hsv.s, 1e-6f);
    EXPECT_NEAR(got.v, c.hsv.v, 1e-6f);
    Color back = HSVToRGB(c.hsv);
    EXPECT_NEAR(back.r, c.rgb.r, 1e-6f);
    EXPECT_NEAR(back.g, c.rgb.g, 1e-6f);
    EXPECT_NEAR(back.b, c.rgb.b, 1e-6f);
  }
}

TEST(HsvTest, RoundTripGivesAlphaOneAndKeepsTheColour) {
  const Color colours[] = {{0.9f, 0.1f, 0.3f, 0.25f},
                           {0.2f, 0.7f, 0.35f, 0.0f},
                           {0.33f, 0.33f, 0.33f, 0.5f},
                           {0.05f, 0.02f, 0.6f, 1.0f}};
  for (Color c : colours) {
    // Starts out of range, so a hue that is never written fails the check below.
    float h = -1, s = -1, v = -1;
    RGBToHSV(c, h, s, v);
    EXPECT_GE(h, 0.0f);
    EXPECT_LT(h, 1.0f);
    Color back = HSVToRGB(h, s, v);
    EXPECT_NEAR(back.r, c.r, 1e-5f);
    EXPECT_NEAR(back.g, c.g, 1e-5f);
    EXPECT_NEAR(back.b, c.b, 1e-5f);
    EXPECT_EQ(back.a, 1.0f) << "the crowd colour becomes opaque";
  }
}

TEST(HsvTest, HueShiftWrapsAround) {
  // A hue pushed past 1 by a script lands where the same hue below 1 would.
  Color a = HSVToRGB(1.25f, 1, 1), b = HSVToRGB(0.25f, 1, 1);
  EXPECT_NEAR(a.r, b.r, 1e-5f);
  EXPECT_NEAR(a.g, b.g, 1e-5f);
  EXPECT_NEAR(a.b, b.b, 1e-5f);
  // Negative hues wrap upwards: -0.25 + 1 = 0.75.
  Color c = HSVToRGB(-0.25f, 1, 1), d = HSVToRGB(0.75f, 1, 1);
  EXPECT_NEAR(c.r, d.r, 1e-5f);
  EXPECT_NEAR(c.b, d.b, 1e-5f);
}

}  // namespace
}  // namespace engine
