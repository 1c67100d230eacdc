// icongen: draws the game's application icon, an American football with white laces on a green
// rounded square, into a square RGBA PNG.
//
//   icongen <output.png> [size]   size in pixels, 16..1024 (default 256)
//
// Every pixel is the mean of SUPERSAMPLE x SUPERSAMPLE point samples, which anti-aliases the
// edges; outside the rounded square the icon is transparent.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <stb/stb_image_write.h>

namespace {

constexpr int SUPERSAMPLE = 4;

struct Rgba {
  float r = 0, g = 0, b = 0, a = 0;
};

constexpr Rgba FIELD{0.16f, 0.55f, 0.22f, 1.0f};
constexpr Rgba FIELD_LINE{0.85f, 0.95f, 0.85f, 1.0f};
constexpr Rgba LEATHER{0.55f, 0.27f, 0.10f, 1.0f};
constexpr Rgba LACE{1.0f, 1.0f, 1.0f, 1.0f};

// Distance from p to the segment a-b.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
  float dx = bx - ax, dy = by - ay;
  float t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// The colour at (u, v), both in -1..1 with v downwards.
Rgba Sample(float u, float v) {
  // Rounded square: corners of radius 0.3.
  constexpr float CORNER = 0.3f;
  float qx = std::max(std::fabs(u) - (1.0f - CORNER), 0.0f);
  float qy = std::max(std::fabs(v) - (1.0f - CORNER), 0.0f);
  if (std::hypot(qx, qy) > CORNER) return {};

  // The ball lies along the diagonal, from bottom left to top right.
  constexpr float C = 0.70710678f;
  float x = (u + v) * C;  // along the ball
  float y = (v - u) * C;  // across it
  // A football's outline: the intersection of two discs whose centres sit off the long axis.
  constexpr float R = 0.95f, OFFSET = 0.52f;
  bool ball = std::hypot(x, y - OFFSET) < R && std::hypot(x, y + OFFSET) < R;
  if (!ball) {
    // A yard line behind the ball.
    if (std::fabs(u + 0.05f) < 0.035f) return FIELD_LINE;
    return FIELD;
  }
  // The seam along the ball and the laces across it, on the upper face.
  if (std::fabs(y) < 0.02f && std::fabs(x) < 0.30f) return LACE;
  for (int i = -2; i <= 2; ++i) {
    float lx = static_cast<float>(i) * 0.12f;
    if (SegmentDistance(x, y, lx, -0.09f, lx, 0.09f) < 0.025f) return LACE;
  }
  // White stripes near both tips.
  float tip = std::fabs(x);
  if (tip > 0.56f && tip < 0.63f) return LACE;
  // A little shading towards the lower edge gives it volume.
  float shade = 1.0f - 0.35f * std::clamp((y + 0.43f) / 0.86f, 0.0f, 1.0f);
  return {LEATHER.r * shade, LEATHER.g * shade, LEATHER.b * shade, 1.0f};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: icongen <output.png> [size]\n");
    return 2;
  }
  int size = 256;
  if (argc == 3) {
    char* end = nullptr;
    long n = std::strtol(argv[2], &end, 10);
    if (*end != '\0' || n < 16 || n > 1024) {
      std::fprintf(stderr, "icongen: the size must be a whole number of pixels from 16 to 1024, not '%s'\n",
                   argv[2]);
      return 2;
    }
    size = static_cast<int>(n);
  }
  std::filesystem::path out = argv[1];
  std::error_code ec;
  if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), ec);

  std::vector<uint8_t> rgba(static_cast<size_t>(size) * static_cast<size_t>(size) * 4);
  const float step = 2.0f / static_cast<float>(size * SUPERSAMPLE);
  for (int py = 0; py < size; ++py) {
    for (int px = 0; px < size; ++px) {
      // Premultiplied sums, so that edge samples of no colour do not darken the edge.
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < SUPERSAMPLE; ++sy) {
        for (int sx = 0; sx < SUPERSAMPLE; ++sx) {
          float u = -1.0f + (static_cast<float>(px * SUPERSAMPLE + sx) + 0.5f) * step;
          float v = -1.0f + (static_cast<float>(py * SUPERSAMPLE + sy) + 0.5f) * step;
          Rgba c = Sample(u, v);
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      }
      uint8_t* p = &rgba[(static_cast<size_t>(py) * static_cast<size_t>(size) + static_cast<size_t>(px)) * 4];
      auto byte = [](float x) {
        return static_cast<uint8_t>(std::lround(std::clamp(x, 0.0f, 1.0f) * 255.0f));
      };
      p[0] = byte(a > 0 ? r / a : 0);
      p[1] = byte(a > 0 ? g / a : 0);
      p[2] = byte(a > 0 ? b / a : 0);
      p[3] = byte(a / static_cast<float>(SUPERSAMPLE * SUPERSAMPLE));
    }
  }
  if (stbi_write_png(out.c_str(), size, size, 4, rgba.data(), size * 4) == 0) {
    std::fprintf(stderr, "icongen: cannot write %s\n", out.c_str());
    return 1;
  }
  return 0;
}
