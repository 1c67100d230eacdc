#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "game/scene/GeneratedArt.h"

// The pictures' drawing alone, without an engine: the game draws with it at run time, and the
// build's artgen bakes the pictures that never change size with it.

namespace game::art {

using engine::Color;

namespace {

// Coverage-based drawing: a shape is a signed distance (negative inside) in pixels, and the
// shapes are laid down in the order they were given. A pixel's colour depends only on its own
// earlier colours, so the picture is made row by row, every shape in turn on one row kept in
// floats: the float picture is never held whole.
//
// Every shape here is a true distance or a bound that changes by at most one per pixel of
// movement (distances to points, segments and edges, their minima, maxima and offsets, scaled
// with the picture). So a pixel at distance d from the edge tells about the |d| - 0.5 pixels after
// it in its row: they lie wholly outside (left alone) or wholly inside (fully covered) as it does.
// The quick fill steps over them instead of asking the shape; the slack keeps a rounding error of
// the distance from ever changing a pixel, so the bytes are those of the pixel-by-pixel fill.
struct Canvas {
  int w, h;
  FillMode mode;
  std::vector<std::function<void(float* row, int y)>> layers;
  Canvas(int w_, int h_, FillMode m) : w(w_), h(h_), mode(m) {}

  template <class Sdf>
  void Fill(Sdf sdf, Color c) {
    layers.push_back([this, sdf = std::move(sdf), c](float* row, int y) { FillRow(sdf, c, row, y); });
  }
  template <class Sdf>
  void FillRow(const Sdf& sdf, Color c, float* row, int y) const {
    constexpr float SLACK = 0.05f;  // pixels; rounding errors here are below 0.01
    const bool quick = mode == FillMode::Quick;
    for (int x = 0; x < w;) {
      float d = sdf(x + 0.5f, y + 0.5f);
      Blend(row + x * 4, std::clamp(0.5f - d, 0.0f, 1.0f) * c.a, c, quick);
      ++x;
      if (!quick) continue;
      float room = std::fabs(d) - 0.5f - SLACK;
      if (room < 1.0f) continue;
      int run = std::min(static_cast<int>(room), w - x);
      if (d < 0.0f)
        for (int k = 0; k < run; ++k) Blend(row + (x + k) * 4, c.a, c, quick);
      x += run;
    }
  }
  // Lays colour c with coverage `cover` over the pixel. A whole cover gives the colour, opaque:
  // the quick fill writes that straight away.
  static void Blend(float* p, float cover, Color c, bool quick) {
    if (cover <= 0.0f) return;
    if (cover == 1.0f && quick) {
      p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 1.0f;
      return;
    }
    float outA = cover + p[3] * (1.0f - cover);
    for (int k = 0; k < 3; ++k) {
      float src = k == 0 ? c.r : (k == 1 ? c.g : c.b);
      p[k] = outA > 0 ? (src * cover + p[k] * p[3] * (1.0f - cover)) / outA : 0.0f;
    }
    p[3] = outA;
  }
  Picture Bytes() const {
    const size_t rowFloats = static_cast<size_t>(w) * 4;
    Picture out{w, h, std::vector<uint8_t>(rowFloats * static_cast<size_t>(h))};
    std::vector<float> row(rowFloats);
    for (int y = 0; y < h; ++y) {
      std::fill(row.begin(), row.end(), 0.0f);
      for (const auto& layer : layers) layer(row.data(), y);
      uint8_t* bytes = &out.rgba[rowFloats * static_cast<size_t>(y)];
      for (size_t i = 0; i < rowFloats; ++i)
        bytes[i] = static_cast<uint8_t>(std::clamp(row[i], 0.0f, 1.0f) * 255.0f);
    }
    return out;
  }
};

float Circle(float x, float y, float cx, float cy, float r) { return std::hypot(x - cx, y - cy) - r; }

// Distance to the segment from a to b.
float Segment(float x, float y, float ax, float ay, float bx, float by) {
  float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
  float t = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return std::hypot(px - dx * t, py - dy * t);
}

float RoundBox(float x, float y, float cx, float cy, float hw, float hh, float r) {
  float qx = std::fabs(x - cx) - hw + r, qy = std::fabs(y - cy) - hh + r;
  return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

// A five-pointed star pointing up (rows run top-down, hence the flipped y); rf sets how deep
// the points are cut.
float Star(float x, float y, float cx, float cy, float r, float rf = 0.45f) {
  const float k1x = 0.809016994f, k1y = -0.587785252f;
  const float k2x = -k1x, k2y = k1y;
  float px = std::fabs(x - cx), py = -(y - cy);
  float d1 = std::max(k1x * px + k1y * py, 0.0f);
  px -= 2.0f * d1 * k1x;
  py -= 2.0f * d1 * k1y;
  float d2 = std::max(k2x * px + k2y * py, 0.0f);
  px -= 2.0f * d2 * k2x;
  py -= 2.0f * d2 * k2y;
  px = std::fabs(px);
  py -= r;
  float bax = rf * -k1y, bay = rf * k1x - 1.0f;
  float h = std::clamp((px * bax + py * bay) / (bax * bax + bay * bay), 0.0f, r);
  float dx = px - bax * h, dy = py - bay * h;
  float side = py * bax - px * bay;
  return std::hypot(dx, dy) * (side < 0.0f ? -1.0f : 1.0f);
}

}  // namespace

// The plates are 192 pixels square with a corner radius of 52: a quarter of the sprite is
// corner, well inside the slice border of 64.
Picture DrawArt(Art art, FillMode mode) {
  switch (art) {
    case Art::RoundedPlate: {
      Canvas c(192, 192, mode);
      c.Fill([](float x, float y) { return RoundBox(x, y, 96, 96, 95, 95, 52); }, Color::White());
      return c.Bytes();
    }
    case Art::PlateRim: {
      Canvas c(192, 192, mode);
      // Six sprite pixels, three reference units: a line that stays visible on a small screen.
      c.Fill([](float x, float y) { return std::fabs(RoundBox(x, y, 96, 96, 92, 92, 49)) - 3.0f; },
             Color::White());
      return c.Bytes();
    }
    case Art::Coin: {
      Canvas c(96, 96, mode);
      c.Fill([](float x, float y) { return Circle(x, y, 48, 48, 44); }, Color::FromBytes(214, 150, 20));
      c.Fill([](float x, float y) { return Circle(x, y, 48, 48, 36); }, Color::FromBytes(255, 206, 58));
      c.Fill([](float x, float y) { return RoundBox(x, y, 48, 48, 7, 20, 3); },
             Color::FromBytes(214, 150, 20));
      return c.Bytes();
    }
    case Art::Disc: {
      Canvas c(96, 96, mode);
      c.Fill([](float x, float y) { return Circle(x, y, 48, 48, 46); }, Color::White());
      return c.Bytes();
    }
    case Art::Tick: {
      Canvas c(96, 96, mode);
      // Rows run top-down: the short stroke falls to the bottom point, the long one rises from it.
      c.Fill(
          [](float x, float y) {
            return std::min(Segment(x, y, 20, 50, 40, 72), Segment(x, y, 40, 72, 78, 26)) - 8.0f;
          },
          Color::White());
      return c.Bytes();
    }
    case Art::ArrowDown: {
      Canvas c(96, 128, mode);
      // Rows run top-down: a shaft from the top, and a head whose point touches the bottom.
      c.Fill([](float x, float y) { return RoundBox(x, y, 48, 34, 16, 32, 6); }, Color::White());
      c.Fill(
          [](float x, float y) {
            // Inside the triangle (8, 58), (88, 58), (48, 124): the largest of the edge distances.
            float top = 58.0f - y;
            float left =
                ((124.0f - 58.0f) * (8.0f - x) + (48.0f - 8.0f) * (y - 58.0f)) / std::hypot(66.0f, 40.0f);
            float right =
                ((124.0f - 58.0f) * (x - 88.0f) + (88.0f - 48.0f) * (y - 58.0f)) / std::hypot(66.0f, 40.0f);
            return std::max(top, std::max(left, right));
          },
          Color::White());
      return c.Bytes();
    }
  }
  return {};
}

Picture DrawBadge(bool reached, bool final, FillMode mode) {
  Canvas c(128, 128, mode);
  Color ring = reached ? Color::FromBytes(255, 206, 58) : Color::FromBytes(110, 118, 136);
  Color inner = reached ? Color::FromBytes(36, 92, 200) : Color::FromBytes(52, 58, 72);
  c.Fill([](float x, float y) { return Circle(x, y, 64, 64, 60); }, ring);
  c.Fill([](float x, float y) { return Circle(x, y, 64, 64, 50); }, inner);
  Color mark = reached ? Color::FromBytes(255, 226, 90) : Color::FromBytes(90, 98, 116);
  if (final) {
    // A trophy; rows run top-down: the bowl under its rim, then the stem and the base.
    c.Fill([](float x, float y) { return std::max(Circle(x, y, 64, 48, 26), 48.0f - y); }, mark);
    c.Fill([](float x, float y) { return RoundBox(x, y, 64, 80, 5, 10, 2); }, mark);
    c.Fill([](float x, float y) { return RoundBox(x, y, 64, 94, 18, 6, 3); }, mark);
  } else {
    c.Fill([](float x, float y) { return Star(x, y, 64, 64, 34); }, mark);
  }
  return c.Bytes();
}

namespace {

// The largest of a convex triangle's edge distances: negative inside. Good enough for shapes
// of a few pixels' rounding.
float Triangle(float x, float y, float ax, float ay, float bx, float by, float cx, float cy) {
  auto edge = [x, y](float px, float py, float qx, float qy, float ox, float oy) {
    float nx = qy - py, ny = px - qx;
    float len = std::hypot(nx, ny);
    float d = (nx * (x - px) + ny * (y - py)) / len;
    // Point the normal away from the opposite corner.
    return (nx * (ox - px) + ny * (oy - py)) > 0.0f ? -d : d;
  };
  return std::max(edge(ax, ay, bx, by, cx, cy),
                  std::max(edge(bx, by, cx, cy, ax, ay), edge(cx, cy, ax, ay, bx, by)));
}

}  // namespace

Picture DrawResult(ResultIcon icon, int pixels, FillMode mode) {
  pixels = std::clamp(pixels, 32, 1024);
  Canvas c(pixels, pixels, mode);
  // Shapes are laid out on a 160-unit square and scaled to the sprite, distances with them.
  const float k = static_cast<float>(pixels) / 160.0f;
  auto fill = [&c, k](auto sdf, Color col) {
    c.Fill([sdf, k](float x, float y) { return sdf(x / k, y / k) * k; }, col);
  };
  const bool win = icon == ResultIcon::Check || icon == ResultIcon::Star || icon == ResultIcon::Trophy;
  Color disc = win ? Color::FromBytes(46, 178, 92) : Color::FromBytes(214, 64, 64);
  if (icon == ResultIcon::Trophy) disc = Color::FromBytes(44, 104, 214);
  if (icon == ResultIcon::Flag) disc = Color::FromBytes(70, 80, 110);
  Color rim = Color(disc.r * 0.7f, disc.g * 0.7f, disc.b * 0.7f, 1.0f);
  const Color white = Color::White();
  const Color gold = Color::FromBytes(255, 206, 58);
  fill([](float x, float y) { return Circle(x, y, 80, 80, 78); }, rim);
  fill([](float x, float y) { return Circle(x, y, 80, 80, 70); }, disc);
  // Rows run top-down in every shape below.
  switch (icon) {
    case ResultIcon::Check:
      fill(
          [](float x, float y) {
            return std::min(Segment(x, y, 46, 82, 70, 106), Segment(x, y, 70, 106, 116, 56)) - 11.0f;
          },
          white);
      break;
    case ResultIcon::Star: fill([](float x, float y) { return Star(x, y, 80, 84, 48); }, gold); break;
    case ResultIcon::Trophy:
      // Handles first, so the bowl covers their inner halves; then the bowl, rim, stem and base.
      fill([](float x, float y) { return std::fabs(Circle(x, y, 50, 66, 15)) - 4.5f; }, gold);
      fill([](float x, float y) { return std::fabs(Circle(x, y, 110, 66, 15)) - 4.5f; }, gold);
      fill([](float x, float y) { return std::max(Circle(x, y, 80, 56, 34), 56.0f - y); }, gold);
      fill([](float x, float y) { return RoundBox(x, y, 80, 54, 36, 6, 3); }, gold);
      fill([](float x, float y) { return RoundBox(x, y, 80, 100, 7, 12, 2); }, gold);
      fill([](float x, float y) { return RoundBox(x, y, 80, 118, 26, 8, 3); }, gold);
      break;
    case ResultIcon::Cross:
      fill(
          [](float x, float y) {
            return std::min(Segment(x, y, 54, 54, 106, 106), Segment(x, y, 106, 54, 54, 106)) - 12.0f;
          },
          white);
      break;
    case ResultIcon::Flag:
      // A thrown penalty flag: the stick, and the cloth hanging from its top.
      fill([](float x, float y) { return Segment(x, y, 56, 38, 56, 124) - 5.0f; }, white);
      fill([](float x, float y) { return RoundBox(x, y, 86, 62, 28, 22, 4); }, gold);
      break;
    case ResultIcon::DownArrow:
      fill([](float x, float y) { return RoundBox(x, y, 80, 62, 13, 26, 4); }, white);
      fill([](float x, float y) { return Triangle(x, y, 46, 84, 114, 84, 80, 124); }, white);
      break;
  }
  return c.Bytes();
}

std::string ArtPath(Art art) {
  switch (art) {
    case Art::RoundedPlate: return "Generated/RoundedPlate";
    case Art::PlateRim: return "Generated/PlateRim";
    case Art::Coin: return "Generated/Coin";
    case Art::Disc: return "Generated/Disc";
    case Art::Tick: return "Generated/Tick";
    case Art::ArrowDown: return "Generated/ArrowDown";
  }
  return "Generated/Unknown";
}

std::string BadgePath(bool reached, bool final) {
  return std::string("Generated/Badge") + (reached ? "On" : "Off") + (final ? "Final" : "");
}

}  // namespace game::art
