/*
 * Converts colours between RGB and hue, saturation and value. Hue is a fraction of a turn, split
 * into six sectors by which channel is largest and which smallest.
 */
#include "engine/render/Hsv.h"

#include <algorithm>
#include <cmath>

namespace engine {

Hsv RGBToHSV(Color c) {
  float mx = std::max({c.r, c.g, c.b});
  float mn = std::min({c.r, c.g, c.b});
  float delta = mx - mn;
  Hsv out;
  out.v = mx;
  if (delta <= 0.0f) return out;  // grey: h = s = 0
  out.s = mx > 0.0f ? delta / mx : 0.0f;
  float h;
  if (mx == c.r)
    h = (c.g - c.b) / delta;
  else if (mx == c.g)
    h = 2.0f + (c.b - c.r) / delta;
  else
    h = 4.0f + (c.r - c.g) / delta;
  h /= 6.0f;
  // Reds leaning to blue come out negative: (1, 0, 0.5) gives -0.5 / 6, about -0.083, stored as
  // 0.917.
  if (h < 0.0f) h += 1.0f;
  out.h = h;
  return out;
}

void RGBToHSV(Color c, float& h, float& s, float& v) {
  Hsv x = RGBToHSV(c);
  h = x.h;
  s = x.s;
  v = x.v;
}

Color HSVToRGB(float h, float s, float v) {
  h -= std::floor(h);
  s = std::clamp(s, 0.0f, 1.0f);
  v = std::max(v, 0.0f);
  float sector = h * 6.0f;
  // A tiny negative h can round up to exactly 1 above, making sector 6; the remainder brings it
  // back to sector 0.
  int i = static_cast<int>(sector) % 6;
  float f = sector - std::floor(sector);
  float p = v * (1.0f - s);
  float q = v * (1.0f - s * f);
  float t = v * (1.0f - s * (1.0f - f));
  switch (i) {
    case 0: return {v, t, p, 1.0f};
    case 1: return {q, v, p, 1.0f};
    case 2: return {p, v, t, 1.0f};
    case 3: return {p, q, v, 1.0f};
    case 4: return {t, p, v, 1.0f};
    default: return {v, p, q, 1.0f};
  }
}

}  // namespace engine
