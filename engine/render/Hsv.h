#pragma once

// RGB <-> HSV, every component in [0, 1].

#include "engine/core/Math.h"

namespace engine {

struct Hsv {
  float h = 0.0f, s = 0.0f, v = 0.0f;
};

// Alpha is ignored; greys (and black) have h = 0 and s = 0.
Hsv RGBToHSV(Color c);
void RGBToHSV(Color c, float& h, float& s, float& v);
// Alpha is 1. h wraps (1.25 is 0.25); s is clamped to [0, 1]; v above 1 (a colour brighter
// than white, which RGBToHSV gives for such colours) is kept, so the round trip holds.
Color HSVToRGB(float h, float s, float v);
inline Color HSVToRGB(Hsv hsv) { return HSVToRGB(hsv.h, hsv.s, hsv.v); }

}  // namespace engine
