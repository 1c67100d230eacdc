// flaggen: draws the opponents' country flags into 64x40 RGBA PNGs, one file per country.
//
//   flaggen <output dir>   writes <output dir>/<Country>.png for every flag of the table
//   flaggen --list         prints the country names, one a line
//
// Each flag is a list of layers painted in order over the whole frame: stripes, rectangles,
// crosses, bands, discs, polygons, stars, dot grids and other flags inset into a box. Every
// pixel is the mean of SUPERSAMPLE x SUPERSAMPLE point samples, which anti-aliases the edges.
//
// Coordinates: positions are fractions of the frame (u to the right, v downwards, both 0..1);
// lengths of round or square things (radii, bar widths) are in flag heights, so a disc stays
// round and a cross keeps one width in both directions although the frame is 1.6 times as wide
// as it is high. Real flags of other proportions are drawn stretched to that frame.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <set>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include <stb/stb_image_write.h>

namespace {

constexpr int WIDTH = 64;
constexpr int HEIGHT = 40;
constexpr float ASPECT = static_cast<float>(WIDTH) / static_cast<float>(HEIGHT);
constexpr int SUPERSAMPLE = 8;
// An inset may show a flag that has insets itself; a loop of insets through several flags stops here.
constexpr int MAX_INSET_DEPTH = 4;

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
};

constexpr Rgb Hex(uint32_t v) {
  return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)};
}

constexpr Rgb WHITE = Hex(0xFFFFFF);
constexpr Rgb BLACK = Hex(0x000000);

struct Vec2 {
  float x = 0, y = 0;
};

Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
float Dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
float Length(Vec2 a) { return std::sqrt(Dot(a, a)); }

// Frame fractions to flag heights, for a frame of the given width/height ratio.
Vec2 ToHeights(Vec2 uv, float aspect) { return {uv.x * aspect, uv.y}; }

struct Box {
  float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
  bool Contains(Vec2 p) const { return p.x >= u0 && p.x < u1 && p.y >= v0 && p.y < v1; }
};

// --- Shapes ------------------------------------------------------------------------------

struct Stripes {
  bool horizontal = true;
  std::vector<Rgb> colors;
  std::vector<float> weights;  // relative widths, one per colour
};

struct RectShape {
  Box box;
  Rgb color;
};

// Two bars crossing at centre; a bar that reaches past the frame makes a full-length cross.
struct Plus {
  Vec2 centre;
  float halfLength = 0, halfWidth = 0;  // flag heights
  Rgb color;
};

// A straight bar from one point to another with round ends, moved sideways by shift
// (positive: towards larger v).
struct Band {
  Vec2 from, to;
  float halfWidth = 0, shift = 0;  // flag heights
  Rgb color;
};

struct Disc {
  Vec2 centre;
  float radius = 0;  // flag heights
  Rgb color;
};

// A polygon with its corners in frame fractions (even-odd fill).
struct Polygon {
  std::vector<Vec2> points;
  Rgb color;
};

// A polygon drawn around centre, its corners in flag heights relative to it (so it stays
// undistorted): stars, leaves.
struct Figure {
  Vec2 centre;
  std::vector<Vec2> points;
  Rgb color;
};

// Rows of dots in a box, alternately cols and cols - 1 of them, the short rows set between the
// dots of the long ones (the star field of a canton).
struct DotGrid {
  Box box;
  int rows = 0, cols = 0;
  float radius = 0;  // flag heights
  Rgb color;
};

// Another flag of the table drawn into a box.
struct Inset {
  std::string flag;
  Box box;
};

using Shape = std::variant<Stripes, RectShape, Plus, Band, Disc, Polygon, Figure, DotGrid, Inset>;

struct Layer {
  Shape shape;
  Box clip;  // the layer paints only inside it
};

struct Flag {
  std::string name;  // file name without extension
  std::vector<Layer> layers;
};

bool InsidePolygon(const std::vector<Vec2>& pts, Vec2 p) {
  bool inside = false;
  for (size_t i = 0, j = pts.size() - 1; i < pts.size(); j = i++) {
    const Vec2 a = pts[i], b = pts[j];
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

float DistanceToSegment(Vec2 p, Vec2 a, Vec2 b) {
  const Vec2 ab = b - a;
  const float len2 = Dot(ab, ab);
  const float t = len2 > 0 ? std::clamp(Dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
  return Length(p - (a + ab * t));
}

class Painter {
 public:
  using Lookup = std::function<const Flag*(std::string_view)>;
  explicit Painter(Lookup flagNamed) : lookup(std::move(flagNamed)) {}

  // The colour of the flag at uv (frame fractions) in a frame of the given ratio.
  Rgb ColourAt(const Flag& flag, Vec2 uv, float aspect, int depth = 0) const {
    Rgb out = BLACK;
    for (const Layer& layer : flag.layers) {
      if (!layer.clip.Contains(uv)) continue;
      Rgb c;
      if (std::visit([&](const auto& s) { return Paint(s, uv, aspect, depth, c); }, layer.shape)) out = c;
    }
    return out;
  }

 private:
  Lookup lookup;

  static bool Paint(const Stripes& s, Vec2 uv, float, int, Rgb& out) {
    if (s.colors.empty()) return false;
    float total = 0;
    for (size_t i = 0; i < s.colors.size(); ++i) total += i < s.weights.size() ? s.weights[i] : 1.0f;
    const float at = (s.horizontal ? uv.y : uv.x) * total;
    float edge = 0;
    for (size_t i = 0; i < s.colors.size(); ++i) {
      edge += i < s.weights.size() ? s.weights[i] : 1.0f;
      if (at < edge || i + 1 == s.colors.size()) {
        out = s.colors[i];
        return true;
      }
    }
    return false;
  }
  static bool Paint(const RectShape& s, Vec2 uv, float, int, Rgb& out) {
    if (!s.box.Contains(uv)) return false;
    out = s.color;
    return true;
  }
  static bool Paint(const Plus& s, Vec2 uv, float aspect, int, Rgb& out) {
    const Vec2 d = ToHeights(uv, aspect) - ToHeights(s.centre, aspect);
    const float ax = std::fabs(d.x), ay = std::fabs(d.y);
    const bool across = ay <= s.halfWidth && ax <= s.halfLength;
    const bool upright = ax <= s.halfWidth && ay <= s.halfLength;
    if (!across && !upright) return false;
    out = s.color;
    return true;
  }
  static bool Paint(const Band& s, Vec2 uv, float aspect, int, Rgb& out) {
    Vec2 a = ToHeights(s.from, aspect), b = ToHeights(s.to, aspect);
    const Vec2 dir = b - a;
    const float len = Length(dir);
    if (len <= 0) return false;
    Vec2 normal{-dir.y / len, dir.x / len};
    if (normal.y < 0) normal = normal * -1.0f;
    a = a + normal * s.shift;
    b = b + normal * s.shift;
    if (DistanceToSegment(ToHeights(uv, aspect), a, b) > s.halfWidth) return false;
    out = s.color;
    return true;
  }
  static bool Paint(const Disc& s, Vec2 uv, float aspect, int, Rgb& out) {
    if (Length(ToHeights(uv, aspect) - ToHeights(s.centre, aspect)) > s.radius) return false;
    out = s.color;
    return true;
  }
  static bool Paint(const Polygon& s, Vec2 uv, float, int, Rgb& out) {
    if (s.points.size() < 3 || !InsidePolygon(s.points, uv)) return false;
    out = s.color;
    return true;
  }
  static bool Paint(const Figure& s, Vec2 uv, float aspect, int, Rgb& out) {
    if (s.points.size() < 3 || !InsidePolygon(s.points, ToHeights(uv, aspect) - ToHeights(s.centre, aspect)))
      return false;
    out = s.color;
    return true;
  }
  static bool Paint(const DotGrid& s, Vec2 uv, float aspect, int, Rgb& out) {
    if (!s.box.Contains(uv) || s.rows <= 0 || s.cols <= 0) return false;
    const float w = s.box.u1 - s.box.u0, h = s.box.v1 - s.box.v0;
    const Vec2 p = ToHeights(uv, aspect);
    for (int row = 0; row < s.rows; ++row) {
      const float v = s.box.v0 + h * static_cast<float>(row + 1) / static_cast<float>(s.rows + 1);
      const bool longRow = row % 2 == 0;
      const int count = longRow ? s.cols : s.cols - 1;
      for (int col = 0; col < count; ++col) {
        const float slot = static_cast<float>(2 * col + (longRow ? 1 : 2));
        const float u = s.box.u0 + w * slot / static_cast<float>(2 * s.cols);
        if (Length(p - ToHeights({u, v}, aspect)) <= s.radius) {
          out = s.color;
          return true;
        }
      }
    }
    return false;
  }
  bool Paint(const Inset& s, Vec2 uv, float aspect, int depth, Rgb& out) const {
    if (!s.box.Contains(uv) || depth >= MAX_INSET_DEPTH) return false;
    const Flag* inner = lookup(s.flag);
    if (inner == nullptr) return false;
    const float w = s.box.u1 - s.box.u0, h = s.box.v1 - s.box.v0;
    const Vec2 local{(uv.x - s.box.u0) / w, (uv.y - s.box.v0) / h};
    out = ColourAt(*inner, local, aspect * w / h, depth + 1);
    return true;
  }
};

// --- Table helpers -----------------------------------------------------------------------

// Builds a flag's layers in painting order.
class Design {
 public:
  std::vector<Layer> layers;

  Design& Fill(Rgb c) { return Add(RectShape{{}, c}); }
  Design& HStripes(std::vector<Rgb> colors, std::vector<float> weights = {}) {
    return Add(Stripes{true, std::move(colors), std::move(weights)});
  }
  Design& VStripes(std::vector<Rgb> colors, std::vector<float> weights = {}) {
    return Add(Stripes{false, std::move(colors), std::move(weights)});
  }
  // count stripes alternating between two colours, starting with the first.
  Design& Alternating(int count, Rgb first, Rgb second) {
    std::vector<Rgb> colors;
    for (int i = 0; i < count; ++i) colors.push_back(i % 2 == 0 ? first : second);
    return HStripes(std::move(colors));
  }
  Design& Rect(Box box, Rgb c) { return Add(RectShape{box, c}); }
  // A rectangle centred on a point, its half sizes in flag heights.
  Design& RectAround(Vec2 centre, float halfW, float halfH, Rgb c) {
    return Rect({centre.x - halfW / ASPECT, centre.y - halfH, centre.x + halfW / ASPECT, centre.y + halfH},
                c);
  }
  // Full-length cross through centre (Nordic when centre.x < 0.5).
  Design& Cross(Vec2 centre, float halfWidth, Rgb c) { return Add(Plus{centre, 4.0f, halfWidth, c}); }
  Design& PlusSign(Vec2 centre, float halfLength, float halfWidth, Rgb c) {
    return Add(Plus{centre, halfLength, halfWidth, c});
  }
  Design& Bar(Vec2 from, Vec2 to, float halfWidth, Rgb c, float shift = 0) {
    return Add(Band{from, to, halfWidth, shift, c});
  }
  Design& Saltire(float halfWidth, Rgb c) {
    return Bar({0, 0}, {1, 1}, halfWidth, c).Bar({0, 1}, {1, 0}, halfWidth, c);
  }
  Design& Circle(Vec2 centre, float radius, Rgb c) { return Add(Disc{centre, radius, c}); }
  Design& Poly(std::vector<Vec2> points, Rgb c) { return Add(Polygon{std::move(points), c}); }
  // Triangle on the hoist edge with its apex at (apexU, 0.5).
  Design& HoistTriangle(float apexU, Rgb c) { return Poly({{0, 0}, {apexU, 0.5f}, {0, 1}}, c); }
  // The hoist triangle moved inwards by inset flag heights on its two slanted sides, as the
  // inner triangle of a bordered one.
  Design& HoistTriangleInset(float apexU, float inset, Rgb c) {
    const float px = apexU * ASPECT;
    const float len = Length({px, 0.5f});
    const float top = inset * len / px;
    const float apex = (px - 2.0f * inset * len) / ASPECT;
    return Poly({{0, top}, {apex, 0.5f}, {0, 1 - top}}, c);
  }
  // A star of n points, radius in flag heights, one point up, turned clockwise by turnDeg.
  Design& Star(Vec2 centre, float radius, Rgb c, int n = 5, float turnDeg = 0, float innerRatio = 0.382f) {
    std::vector<Vec2> pts;
    for (int k = 0; k < 2 * n; ++k) {
      const float angle = (-90.0f + turnDeg + 180.0f * static_cast<float>(k) / static_cast<float>(n)) *
                          std::numbers::pi_v<float> / 180.0f;
      const float r = k % 2 == 0 ? radius : radius * innerRatio;
      pts.push_back({r * std::cos(angle), r * std::sin(angle)});
    }
    return Add(Figure{centre, std::move(pts), c});
  }
  // A five-pointed star with one point aimed at target (both in frame fractions).
  Design& StarToward(Vec2 centre, float radius, Vec2 target, Rgb c) {
    const Vec2 d = ToHeights(target, ASPECT) - ToHeights(centre, ASPECT);
    const float deg = std::atan2(d.y, d.x) * 180.0f / std::numbers::pi_v<float>;
    return Star(centre, radius, c, 5, deg + 90.0f);
  }
  // A polygon given in a unit box (-1..1, y down), scaled to scale flag heights around centre,
  // its right half mirrored to make the left.
  Design& MirroredFigure(Vec2 centre, float scale, const std::vector<Vec2>& rightHalf, Rgb c) {
    std::vector<Vec2> pts;
    for (Vec2 p : rightHalf) pts.push_back(p * scale);
    for (auto it = rightHalf.rbegin(); it != rightHalf.rend(); ++it)
      if (it->x != 0) pts.push_back(Vec2{-it->x, it->y} * scale);
    return Add(Figure{centre, std::move(pts), c});
  }
  Design& Dots(Box box, int rows, int cols, float radius, Rgb c) {
    return Add(DotGrid{box, rows, cols, radius, c});
  }
  Design& FlagIn(std::string flag, Box box) { return Add(Inset{std::move(flag), box}); }
  // Three bars (broken where bits say so, top bar first) centred at distance from the middle
  // towards a corner, across that diagonal.
  Design& Trigram(Vec2 corner, float distance, bool brokenTop, bool brokenMiddle, bool brokenBottom, Rgb c) {
    Vec2 dir = ToHeights(corner, ASPECT) - ToHeights({0.5f, 0.5f}, ASPECT);
    dir = dir * (1.0f / Length(dir));
    const Vec2 across{-dir.y, dir.x};
    const Vec2 mid = ToHeights({0.5f, 0.5f}, ASPECT) + dir * distance;
    const float halfLen = 0.11f, halfThick = 0.018f, gap = 0.05f;
    const bool broken[3] = {brokenTop, brokenMiddle, brokenBottom};
    for (int i = 0; i < 3; ++i) {
      const Vec2 centre = mid + dir * (gap * static_cast<float>(1 - i));
      const Vec2 a = centre - across * halfLen, b = centre + across * halfLen;
      if (broken[i]) {
        Bar(FromHeights(a), FromHeights(centre - across * 0.02f), halfThick, c);
        Bar(FromHeights(centre + across * 0.02f), FromHeights(b), halfThick, c);
      } else {
        Bar(FromHeights(a), FromHeights(b), halfThick, c);
      }
    }
    return *this;
  }
  // Restricts the last layer to a box.
  Design& Clip(Box box) {
    layers.back().clip = box;
    return *this;
  }

 private:
  static Vec2 FromHeights(Vec2 p) { return {p.x / ASPECT, p.y}; }
  Design& Add(Shape s) {
    layers.push_back({std::move(s), {}});
    return *this;
  }
};

// The maple leaf's right half in a unit box, from the top point down to the stem.
const std::vector<Vec2> MAPLE_RIGHT = {
    {0.00f, -1.00f}, {0.16f, -0.70f}, {0.34f, -0.78f}, {0.26f, -0.24f}, {0.58f, -0.58f},
    {0.64f, -0.42f}, {0.94f, -0.48f}, {0.82f, -0.14f}, {0.96f, -0.06f}, {0.52f, 0.30f},
    {0.60f, 0.46f},  {0.08f, 0.40f},  {0.05f, 0.86f},  {0.00f, 0.86f},
};

std::vector<Flag> BuildFlags() {
  std::vector<Flag> f;
  auto add = [&f](std::string name, Design& d) { f.push_back({std::move(name), std::move(d.layers)}); };
  const float third = 1.0f / 3.0f;

  {  // 13 stripes, a blue canton over the top seven with 50 stars in 9 rows of 6 and 5.
    const Rgb red = Hex(0xB22234), blue = Hex(0x3C3B6E);
    Design d;
    d.Alternating(13, red, WHITE)
        .Rect({0, 0, 0.4f, 7.0f / 13.0f}, blue)
        .Dots({0, 0, 0.4f, 7.0f / 13.0f}, 9, 6, 0.017f, WHITE);
    add("United-States", d);
  }
  {  // The red saltire is counterchanged: the broad white lies above it at the hoist, below it at the fly.
    const Rgb blue = Hex(0x012169), red = Hex(0xC8102E);
    const float w = 1.0f / 30.0f;
    Design d;
    d.Fill(blue).Saltire(0.1f, WHITE);
    d.Bar({0, 0}, {1, 1}, w, red, w).Clip({0, 0, 0.5f, 0.5f});
    d.Bar({0, 1}, {1, 0}, w, red, w).Clip({0, 0.5f, 0.5f, 1});
    d.Bar({0, 1}, {1, 0}, w, red, -w).Clip({0.5f, 0, 1, 0.5f});
    d.Bar({0, 0}, {1, 1}, w, red, -w).Clip({0.5f, 0.5f, 1, 1});
    d.Cross({0.5f, 0.5f}, 1.0f / 6.0f, WHITE).Cross({0.5f, 0.5f}, 0.1f, red);
    add("United-Kingdom", d);
  }
  {
    Design d;
    d.HStripes({WHITE, Hex(0x0039A6), Hex(0xD52B1E)});
    add("Russia", d);
  }
  {
    Design d;
    d.HStripes({BLACK, Hex(0xDD0000), Hex(0xFFCE00)});
    add("Germany", d);
  }
  {
    Design d;
    d.VStripes({Hex(0x002395), WHITE, Hex(0xED2939)});
    add("France", d);
  }
  {
    Design d;
    d.Fill(WHITE).Circle({0.5f, 0.5f}, 0.3f, Hex(0xBC002D));
    add("Japan", d);
  }
  {
    Design d;
    d.VStripes({Hex(0x009246), WHITE, Hex(0xCE2B37)});
    add("Italy", d);
  }
  {
    Design d;
    d.HStripes({Hex(0xAA151B), Hex(0xF1BF00), Hex(0xAA151B)}, {1, 2, 1});
    add("Spain", d);
  }
  {
    Design d;
    d.Fill(Hex(0x009C3B))
        .Poly({{0.085f, 0.5f}, {0.5f, 0.12f}, {0.915f, 0.5f}, {0.5f, 0.88f}}, Hex(0xFFDF00))
        .Circle({0.5f, 0.5f}, 0.25f, Hex(0x002776));
    add("Brazil", d);
  }
  {
    const Rgb red = Hex(0xD80621);
    Design d;
    d.VStripes({red, WHITE, red}, {1, 2, 1}).MirroredFigure({0.5f, 0.5f}, 0.4f, MAPLE_RIGHT, red);
    add("Canada", d);
  }
  {  // The eagle on its cactus, reduced to a brown disc above a green wreath.
    Design d;
    d.VStripes({Hex(0x006847), WHITE, Hex(0xCE1126)})
        .Circle({0.5f, 0.5f}, 0.14f, Hex(0x3D8B37))
        .Clip({0, 0.5f, 1, 1})
        .Circle({0.5f, 0.5f}, 0.105f, Hex(0x8C5A2B));
    add("Mexico", d);
  }
  {
    const Rgb blue = Hex(0x74ACDF), gold = Hex(0xF6B40E);
    Design d;
    d.HStripes({blue, WHITE, blue})
        .Star({0.5f, 0.5f}, 0.13f, gold, 16, 0, 0.6f)
        .Circle({0.5f, 0.5f}, 0.07f, gold);
    add("Argentina", d);
  }
  {
    Design d;
    d.Fill(Hex(0x006AA7)).Cross({6.0f / 16.0f, 0.5f}, 0.1f, Hex(0xFECC00));
    add("Sweden", d);
  }
  {
    Design d;
    d.Fill(Hex(0xBA0C2F))
        .Cross({8.0f / 22.0f, 0.5f}, 0.125f, WHITE)
        .Cross({8.0f / 22.0f, 0.5f}, 0.0625f, Hex(0x00205B));
    add("Norway", d);
  }
  {
    Design d;
    d.Fill(Hex(0xC8102E)).Cross({14.0f / 37.0f, 0.5f}, 2.0f / 28.0f, WHITE);
    add("Denmark", d);
  }
  {
    Design d;
    d.Fill(WHITE).Cross({6.5f / 18.0f, 0.5f}, 1.5f / 11.0f, Hex(0x002F6C));
    add("Finland", d);
  }
  {
    Design d;
    d.Fill(Hex(0x02529C))
        .Cross({9.0f / 25.0f, 0.5f}, 2.0f / 18.0f, WHITE)
        .Cross({9.0f / 25.0f, 0.5f}, 1.0f / 18.0f, Hex(0xDC1E35));
    add("Iceland", d);
  }
  {
    Design d;
    d.Fill(Hex(0xDA291C)).PlusSign({0.5f, 0.5f}, 0.3125f, 0.09375f, WHITE);
    add("Switzerland", d);
  }
  {
    const Rgb red = Hex(0xED2939);
    Design d;
    d.HStripes({red, WHITE, red});
    add("Austria", d);
  }
  {
    Design d;
    d.VStripes({BLACK, Hex(0xFDDA24), Hex(0xEF3340)});
    add("Belgium", d);
  }
  {
    Design d;
    d.HStripes({Hex(0xAE1C28), WHITE, Hex(0x21468B)});
    add("Netherlands", d);
  }
  {
    Design d;
    d.HStripes({WHITE, Hex(0xDC143C)});
    add("Poland", d);
  }
  {
    Design d;
    d.HStripes({Hex(0x0057B7), Hex(0xFFD700)});
    add("Ukraine", d);
  }
  {
    Design d;
    d.VStripes({Hex(0x169B62), WHITE, Hex(0xFF883E)});
    add("Ireland", d);
  }
  {  // The armillary sphere as a yellow disc behind a white shield bordered red.
    const Vec2 centre{0.4f, 0.5f};
    Design d;
    d.VStripes({Hex(0x006600), Hex(0xFF0000)}, {2, 3})
        .Circle(centre, 0.2f, Hex(0xFFE000))
        .RectAround(centre, 0.09f, 0.11f, Hex(0xFF0000))
        .RectAround(centre, 0.055f, 0.075f, WHITE)
        .Circle(centre, 0.03f, Hex(0x003399));
    add("Portugal", d);
  }
  {  // Nine stripes; the square canton over the top five holds a white cross.
    const Rgb blue = Hex(0x0D5EAF);
    const float side = 5.0f / 9.0f;
    Design d;
    d.Alternating(9, blue, WHITE)
        .Rect({0, 0, side / ASPECT, side}, blue)
        .PlusSign({side / ASPECT / 2, side / 2}, side / 2, 1.0f / 18.0f, WHITE);
    add("Greece", d);
  }
  {  // Crescent: a white disc with a red one over it, moved towards the fly; the star beyond.
    const Rgb red = Hex(0xE30A17);
    Design d;
    d.Fill(red)
        .Circle({0.5f / ASPECT, 0.5f}, 0.25f, WHITE)
        .Circle({0.5625f / ASPECT, 0.5f}, 0.2f, red)
        .Star({0.83f / ASPECT, 0.5f}, 0.125f, WHITE, 5, -90.0f);
    add("Turkey", d);
  }
  {
    const Rgb yellow = Hex(0xFFDE00);
    const Vec2 big{5.0f / 30.0f, 5.0f / 20.0f};
    Design d;
    d.Fill(Hex(0xDE2910)).Star(big, 0.15f, yellow);
    for (Vec2 small : {Vec2{10.0f / 30, 2.0f / 20}, Vec2{12.0f / 30, 4.0f / 20}, Vec2{12.0f / 30, 7.0f / 20},
                       Vec2{10.0f / 30, 9.0f / 20}})
      d.StarToward(small, 0.05f, big, yellow);
    add("China", d);
  }
  {  // Red over blue in the disc with the two small lobes, the trigrams at the corners.
    const Rgb red = Hex(0xCD2E3A), blue = Hex(0x0047A0);
    const float r = 0.25f;
    Design d;
    d.Fill(WHITE)
        .Circle({0.5f, 0.5f}, r, red)
        .Circle({0.5f, 0.5f}, r, blue)
        .Clip({0, 0.5f, 1, 1})
        .Circle({0.5f - r / 2 / ASPECT, 0.5f}, r / 2, red)
        .Circle({0.5f + r / 2 / ASPECT, 0.5f}, r / 2, blue)
        .Trigram({0, 0}, 0.42f, false, false, false, BLACK)
        .Trigram({1, 1}, 0.42f, true, true, true, BLACK)
        .Trigram({1, 0}, 0.42f, true, false, true, BLACK)
        .Trigram({0, 1}, 0.42f, false, true, false, BLACK);
    add("South-Korea", d);
  }
  {  // The wheel: a navy ring, its hub and twelve spokes through the middle.
    const Rgb navy = Hex(0x000080);
    const Vec2 c{0.5f, 0.5f};
    Design d;
    d.HStripes({Hex(0xFF9933), WHITE, Hex(0x138808)}).Circle(c, 0.145f, navy).Circle(c, 0.12f, WHITE);
    for (int i = 0; i < 12; ++i) {
      const float a = std::numbers::pi_v<float> * static_cast<float>(i) / 12.0f;
      const Vec2 reach{0.12f * std::cos(a) / ASPECT, 0.12f * std::sin(a)};
      d.Bar(c - reach, c + reach, 0.007f, navy);
    }
    d.Circle(c, 0.03f, navy);
    add("India", d);
  }
  {
    const Rgb green = Hex(0x008751);
    Design d;
    d.VStripes({green, WHITE, green});
    add("Nigeria", d);
  }
  {
    Design d;
    d.HStripes({Hex(0xCE1126), Hex(0xFCD116), Hex(0x006B3F)}).Star({0.5f, 0.52f}, 0.17f, BLACK);
    add("Ghana", d);
  }
  {  // The eagle reduced to a gold shield.
    const Rgb gold = Hex(0xC09300);
    Design d;
    d.HStripes({Hex(0xCE1126), WHITE, BLACK})
        .Poly({{0.47f, 0.38f}, {0.53f, 0.38f}, {0.53f, 0.56f}, {0.5f, 0.63f}, {0.47f, 0.56f}}, gold);
    add("Egypt", d);
  }
  {  // A green Y bordered white between red and blue, with a black triangle bordered gold at the hoist.
    const Vec2 fork{0.36f, 0.5f};
    const float border = 1.0f / 6.0f, arm = 0.1f;
    Design d;
    d.HStripes({Hex(0xE03C31), Hex(0x001489)});
    auto y = [&d, fork](float w, Rgb c) {
      d.Bar({0, 0}, fork, w, c).Bar({0, 1}, fork, w, c).Bar(fork, {1.1f, 0.5f}, w, c);
    };
    // The gold fills the whole triangle between the arms' centre lines; the green arms then
    // cover its outer part and the black its inner, leaving the gold border between them.
    y(border, WHITE);
    d.HoistTriangle(fork.x, Hex(0xFFB81C));
    y(arm, Hex(0x007749));
    d.HoistTriangleInset(fork.x, arm + 1.0f / 15.0f, BLACK);
    add("South-Africa", d);
  }
  {  // The Union Flag in the canton, the seven-pointed star below it, the Southern Cross on the fly.
    Design d;
    d.Fill(Hex(0x012169))
        .FlagIn("United-Kingdom", {0, 0, 0.5f, 0.5f})
        .Star({0.25f, 0.75f}, 0.15f, WHITE, 7, 0, 0.45f)
        .Star({0.75f, 0.84f}, 0.075f, WHITE, 7, 0, 0.45f)
        .Star({0.62f, 0.42f}, 0.075f, WHITE, 7, 0, 0.45f)
        .Star({0.75f, 0.16f}, 0.075f, WHITE, 7, 0, 0.45f)
        .Star({0.88f, 0.36f}, 0.075f, WHITE, 7, 0, 0.45f)
        .Star({0.81f, 0.56f}, 0.045f, WHITE);
    add("Australia", d);
  }
  {
    const Rgb red = Hex(0xC8102E);
    Design d;
    d.Fill(Hex(0x012169)).FlagIn("United-Kingdom", {0, 0, 0.5f, 0.5f});
    for (auto [c, r] : {std::pair{Vec2{0.75f, 0.82f}, 0.09f}, std::pair{Vec2{0.63f, 0.42f}, 0.08f},
                        std::pair{Vec2{0.75f, 0.17f}, 0.075f}, std::pair{Vec2{0.87f, 0.37f}, 0.075f}})
      d.Star(c, r, WHITE).Star(c, r * 0.72f, red);
    add("New-Zealand", d);
  }
  {
    const float side = 0.5f / ASPECT;
    Design d;
    d.HStripes({WHITE, Hex(0xD52B1E)})
        .Rect({0, 0, side, 0.5f}, Hex(0x0039A6))
        .Star({side / 2, 0.25f}, 0.13f, WHITE);
    add("Chile", d);
  }
  {
    Design d;
    d.HStripes({Hex(0xFCD116), Hex(0x003893), Hex(0xCE1126)}, {2, 1, 1});
    add("Colombia", d);
  }
  {
    const Rgb red = Hex(0xD91023);
    Design d;
    d.VStripes({red, WHITE, red});
    add("Peru", d);
  }
  {
    Design d;
    d.HStripes({WHITE, Hex(0xD7141A)}).HoistTriangle(0.5f, Hex(0x11457E));
    add("Czechia", d);
  }
  {
    Design d;
    d.HStripes({Hex(0xCE2939), WHITE, Hex(0x477050)});
    add("Hungary", d);
  }
  {
    Design d;
    d.VStripes({Hex(0x002B7F), Hex(0xFCD116), Hex(0xCE1126)});
    add("Romania", d);
  }
  {
    Design d;
    d.HStripes({WHITE, Hex(0x00966E), Hex(0xD62612)});
    add("Bulgaria", d);
  }
  {
    Design d;
    d.HStripes({Hex(0x0072CE), BLACK, WHITE});
    add("Estonia", d);
  }
  {
    Design d;
    d.HStripes({Hex(0xFDB913), Hex(0x006A44), Hex(0xC1272D)});
    add("Lithuania", d);
  }
  {
    const Rgb carmine = Hex(0x9E3039);
    Design d;
    d.HStripes({carmine, WHITE, carmine}, {2, 1, 2});
    add("Latvia", d);
  }
  {
    Design d;
    d.Fill(Hex(0x006A4E)).Circle({0.45f, 0.5f}, third, Hex(0xF42A41));
    add("Bangladesh", d);
  }
  {
    const Rgb red = Hex(0xA51931), white = Hex(0xF4F5F8);
    Design d;
    d.HStripes({red, white, Hex(0x2D2A4A), white, red}, {1, 1, 2, 1, 1});
    add("Thailand", d);
  }
  {
    Design d;
    d.Fill(Hex(0x009B3A))
        .HoistTriangle(0.5f, BLACK)
        .Poly({{1, 0}, {0.5f, 0.5f}, {1, 1}}, BLACK)
        .Saltire(1.0f / 12.0f, Hex(0xFED100));
    add("Jamaica", d);
  }
  {
    const float apex = 0.866f / ASPECT;
    Design d;
    d.Alternating(5, Hex(0x002A8F), WHITE)
        .HoistTriangle(apex, Hex(0xCF142B))
        .Star({apex * third, 0.5f}, 0.13f, WHITE);
    add("Cuba", d);
  }
  {
    Design d;
    d.Fill(Hex(0xDA251D)).Star({0.5f, 0.52f}, 0.3f, Hex(0xFFFF00));
    add("Vietnam", d);
  }
  {
    Design d;
    d.Fill(Hex(0x4189DD)).Star({0.5f, 0.52f}, 0.22f, WHITE);
    add("Somalia", d);
  }
  {
    const Rgb red = Hex(0xDA121A), blue = Hex(0x072357);
    Design d;
    d.Fill(WHITE)
        .Rect({0.5f, 0, 1, 0.5f}, red)
        .Rect({0, 0.5f, 0.5f, 1}, blue)
        .Star({0.25f, 0.26f}, 0.12f, blue)
        .Star({0.75f, 0.76f}, 0.12f, red);
    add("Panama", d);
  }
  {
    const Rgb aqua = Hex(0x00778B);
    Design d;
    d.HStripes({aqua, Hex(0xFFC72C), aqua}).HoistTriangle(0.36f, BLACK);
    add("Bahamas", d);
  }
  {
    const Rgb red = Hex(0xFF0000);
    Design d;
    d.Fill(WHITE).Cross({0.5f, 0.5f}, 0.1f, red);
    for (Vec2 q : {Vec2{0.25f, 0.25f}, Vec2{0.75f, 0.25f}, Vec2{0.25f, 0.75f}, Vec2{0.75f, 0.75f}})
      d.PlusSign(q, 0.11f, 0.03f, red);
    add("Georgia", d);
  }
  {
    const Rgb green = Hex(0x00853F);
    Design d;
    d.VStripes({green, Hex(0xFDEF42), Hex(0xE31B23)}).Star({0.5f, 0.52f}, 0.15f, green);
    add("Senegal", d);
  }
  {
    Design d;
    d.VStripes({Hex(0x14B53A), Hex(0xFCD116), Hex(0xCE1126)});
    add("Mali", d);
  }
  {
    Design d;
    d.VStripes({Hex(0xCE1126), Hex(0xFCD116), Hex(0x009460)});
    add("Guinea", d);
  }
  {
    Design d;
    d.VStripes({Hex(0xF77F00), WHITE, Hex(0x009E60)});
    add("Ivory-Coast", d);
  }
  {
    Design d;
    d.HStripes({Hex(0x009E60), Hex(0xFCD116), Hex(0x3A75C4)});
    add("Gabon", d);
  }
  {
    Design d;
    d.HStripes({Hex(0x1EB53A), WHITE, Hex(0x0072C6)});
    add("Sierra-Leone", d);
  }
  {
    Design d;
    d.HStripes({Hex(0xCE1126), WHITE, BLACK});
    add("Yemen", d);
  }
  {
    const Rgb blue = Hex(0x6DA9D2);
    Design d;
    d.HStripes({blue, WHITE, BLACK, WHITE, blue}, {9, 1, 4, 1, 9});
    add("Botswana", d);
  }
  {
    const Rgb yellow = Hex(0xFCD116);
    Design d;
    d.VStripes({Hex(0x007A5E), Hex(0xCE1126), yellow}).Star({0.5f, 0.52f}, 0.13f, yellow);
    add("Cameroon", d);
  }
  {
    Design d;
    d.HStripes({Hex(0xED2939), WHITE, Hex(0x00A1DE)});
    add("Luxembourg", d);
  }
  return f;
}

// Names become file names and asset paths: letters and hyphens only, each once. An inset must
// name another flag of the table.
bool CheckTable(const std::vector<Flag>& flags) {
  std::set<std::string> seen;
  for (const Flag& flag : flags) seen.insert(flag.name);
  if (seen.size() != flags.size()) {
    std::fprintf(stderr, "flaggen: a flag name is in the table twice\n");
    return false;
  }
  for (const Flag& flag : flags) {
    const bool plain = !flag.name.empty() && std::all_of(flag.name.begin(), flag.name.end(), [](char ch) {
      return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '-';
    });
    if (!plain) {
      std::fprintf(stderr, "flaggen: flag name \"%s\" must be letters and hyphens only\n", flag.name.c_str());
      return false;
    }
    for (const Layer& layer : flag.layers) {
      const auto* inset = std::get_if<Inset>(&layer.shape);
      if (inset != nullptr && (inset->flag == flag.name || !seen.contains(inset->flag))) {
        std::fprintf(stderr, "flaggen: flag \"%s\" insets \"%s\", which is itself or not in the table\n",
                     flag.name.c_str(), inset->flag.c_str());
        return false;
      }
    }
  }
  return true;
}

std::vector<uint8_t> Render(const Painter& painter, const Flag& flag) {
  std::vector<uint8_t> rgba(static_cast<size_t>(WIDTH) * HEIGHT * 4);
  constexpr float samples = static_cast<float>(SUPERSAMPLE * SUPERSAMPLE);
  for (int y = 0; y < HEIGHT; ++y) {
    for (int x = 0; x < WIDTH; ++x) {
      float r = 0, g = 0, b = 0;
      for (int sy = 0; sy < SUPERSAMPLE; ++sy) {
        for (int sx = 0; sx < SUPERSAMPLE; ++sx) {
          const Vec2 uv{(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / SUPERSAMPLE) / WIDTH,
                        (static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / SUPERSAMPLE) / HEIGHT};
          const Rgb c = painter.ColourAt(flag, uv, ASPECT);
          r += c.r;
          g += c.g;
          b += c.b;
        }
      }
      uint8_t* px = &rgba[(static_cast<size_t>(y) * WIDTH + static_cast<size_t>(x)) * 4];
      px[0] = static_cast<uint8_t>(std::lround(r / samples));
      px[1] = static_cast<uint8_t>(std::lround(g / samples));
      px[2] = static_cast<uint8_t>(std::lround(b / samples));
      px[3] = 255;
    }
  }
  return rgba;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: flaggen <output dir> | flaggen --list\n");
    return 2;
  }
  const std::vector<Flag> flags = BuildFlags();
  if (!CheckTable(flags)) return 1;

  if (std::string_view(argv[1]) == "--list") {
    for (const Flag& flag : flags) std::printf("%s\n", flag.name.c_str());
    return 0;
  }

  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "flaggen: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    return 1;
  }
  const Painter painter([&flags](std::string_view name) -> const Flag* {
    for (const Flag& flag : flags)
      if (flag.name == name) return &flag;
    return nullptr;
  });
  for (const Flag& flag : flags) {
    const std::vector<uint8_t> rgba = Render(painter, flag);
    const std::filesystem::path file = dir / (flag.name + ".png");
    if (stbi_write_png(file.c_str(), WIDTH, HEIGHT, 4, rgba.data(), WIDTH * 4) == 0) {
      std::fprintf(stderr, "flaggen: cannot write %s\n", file.c_str());
      return 1;
    }
  }
  std::printf("flaggen: %zu flags in %s\n", flags.size(), dir.c_str());
  return 0;
}
