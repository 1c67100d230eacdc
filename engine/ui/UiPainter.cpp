/*
 * Turns images and laid-out text into coloured, textured triangles in a draw list. Image and Text
 * clamp the colour, map local corners through the affine map and pass the shapes to Quad or
 * Triangle. Those cut them to the current clip before adding them to the list. The clip is shared
 * state: it stays in force until the next SetClip. Shapes are added in drawing order, so what must
 * lie underneath goes first.
 */
#include "engine/ui/UiPainter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Assets.h"
#include "engine/ui/Font.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/TextLayout.h"

namespace engine {

namespace {

// A convex polygon gains at most one vertex per clip edge, so the eight that Polygon accepts
// become at most twelve.
constexpr int MAX_POLY = 16;

// Position, texture coordinates and colour are blended alike, so the picture does not shift where
// a shape is cut.
UiVertex Lerp(const UiVertex& a, const UiVertex& b, float t) {
  auto l = [t](float x, float y) { return x + (y - x) * t; };
  return {l(a.x, b.x), l(a.y, b.y), l(a.u, b.u), l(a.v, b.v),
          l(a.r, b.r), l(a.g, b.g), l(a.b, b.b), l(a.a, b.a)};
}

// One Sutherland-Hodgman pass: keeps the part of the polygon where dist(v) >= 0.
template <class Dist>
int ClipPass(const UiVertex* in, int n, UiVertex* out, Dist dist) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const UiVertex& a = in[i];
    const UiVertex& b = in[(i + 1) % n];
    float da = dist(a), db = dist(b);
    if (da >= 0.0f && m < MAX_POLY) out[m++] = a;
    // The edge crosses the border here. The distances lie on different sides of zero, so da - db
    // cannot be zero: da = 3 and db = -1 give t = 0.75.
    if ((da >= 0.0f) != (db >= 0.0f) && m < MAX_POLY) out[m++] = Lerp(a, b, da / (da - db));
  }
  return m;
}

// Image treats a sprite with no area or too few bytes as absent and draws the plain colour. The
// product is formed in size_t so that large dimensions do not overflow int.
bool UsableSprite(const Sprite* s) {
  return s && s->width > 0 && s->height > 0 &&
         s->rgba.size() >= static_cast<size_t>(s->width) * static_cast<size_t>(s->height) * 4;
}

}  // namespace

Color UiPainter::Clamped(Color c, float alpha) {
  // NaN needs its own test because std::clamp would return it unchanged.
  auto k = [](float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); };
  return {k(c.r), k(c.g), k(c.b), k(c.a) * k(alpha)};
}

// The rectangle is copied, so the pointer need not outlive the call; null turns clipping off.
void UiPainter::SetClip(const ScreenRect* clip) {
  clipping_ = clip != nullptr;
  if (clip) clip_ = *clip;
}

void UiPainter::Polygon(const UiVertex* v, int n, const Sprite* tex, bool alphaOnly) {
  if (n < 3 || n > 8) return;
  // The passes swap between two buffers. Their number is even, so the result ends in bufA, where
  // the unclipped path also leaves it; an added pass would have to keep that true.
  UiVertex bufA[MAX_POLY], bufB[MAX_POLY];
  std::copy(v, v + n, bufA);
  int m = n;
  if (clipping_) {
    const ScreenRect c = clip_;
    m = ClipPass(bufA, m, bufB, [&](const UiVertex& p) { return p.x - c.xMin; });
    m = ClipPass(bufB, m, bufA, [&](const UiVertex& p) { return c.xMax - p.x; });
    m = ClipPass(bufA, m, bufB, [&](const UiVertex& p) { return p.y - c.yMin; });
    m = ClipPass(bufB, m, bufA, [&](const UiVertex& p) { return c.yMax - p.y; });
  }
  if (m < 3) return;
  uint32_t idx[3 * (MAX_POLY - 2)];
  size_t k = 0;
  // A fan around vertex 0, valid because the polygon is convex. Five vertices give the triangles
  // 0-1-2, 0-2-3 and 0-3-4.
  for (int i = 1; i + 1 < m; ++i) {
    idx[k++] = 0;
    idx[k++] = static_cast<uint32_t>(i);
    idx[k++] = static_cast<uint32_t>(i + 1);
  }
  list_.AddTriangles(std::span<const UiVertex>(bufA, static_cast<size_t>(m)),
                     std::span<const uint32_t>(idx, k), tex, alphaOnly);
}

void UiPainter::Quad(const Vector2 p[4], const Vector2 uv[4], Color c, const Sprite* tex, bool alphaOnly) {
  if (clipping_) {
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (int i = 1; i < 4; ++i) {
      x0 = std::min(x0, p[i].x);
      x1 = std::max(x1, p[i].x);
      y0 = std::min(y0, p[i].y);
      y1 = std::max(y1, p[i].y);
    }
    // Touching the edge from outside leaves nothing visible.
    if (x1 <= clip_.xMin || x0 >= clip_.xMax || y1 <= clip_.yMin || y0 >= clip_.yMax) return;
    // Quads wholly inside skip the polygon path. For a rotated quad the bounding box is larger
    // than the shape, which at worst costs a needless clip.
    bool inside = x0 >= clip_.xMin && x1 <= clip_.xMax && y0 >= clip_.yMin && y1 <= clip_.yMax;
    if (!inside) {
      UiVertex v[4];
      for (int i = 0; i < 4; ++i) v[i] = {p[i].x, p[i].y, uv[i].x, uv[i].y, c.r, c.g, c.b, c.a};
      Polygon(v, 4, tex, alphaOnly);
      return;
    }
  }
  list_.AddQuad(p, uv, c, tex, alphaOnly);
}

void UiPainter::Triangle(const UiVertex& a, const UiVertex& b, const UiVertex& c, const Sprite* tex) {
  const UiVertex v[3] = {a, b, c};
  Polygon(v, 3, tex, false);
}

void UiPainter::Image(const ImageWidget& image, const UiAffine& a, Vector2 size, float alpha) {
  Color c = Clamped(image.GetColor(), alpha);
  if (c.a <= 0.0f) return;
  const Sprite* sprite = UsableSprite(image.GetSprite()) ? image.GetSprite() : nullptr;

  float x0 = 0.0f, y0 = 0.0f, w = size.x, h = size.y;
  // Fits the image inside the rectangle and centres it. A square sprite in 200 x 100 gets w = 100
  // and x0 = 50. Sliced images stretch instead, as their border already keeps its proportions.
  if (image.PreserveAspect() && image.SliceBorder() <= 0.0f && sprite && w > 0.0f && h > 0.0f) {
    float spriteAspect = static_cast<float>(sprite->width) / static_cast<float>(sprite->height);
    if (w / h > spriteAspect) {
      float fitted = h * spriteAspect;
      x0 = (w - fitted) * 0.5f;
      w = fitted;
    } else {
      float fitted = w / spriteAspect;
      y0 = (h - fitted) * 0.5f;
      h = fitted;
    }
  }
  // The slicing below divides by w and h, so zero must leave here.
  if (w == 0.0f || h == 0.0f) return;

  float fill = image.FillAmount();
  FillMethod method = image.GetFillMethod();
  if (method != FillMethod::None && fill <= 0.0f) return;

  // The visible part in fractions of the image, u right and t up (t = 1 - v).
  auto vertex = [&](float u, float t) {
    Vector2 p = a.Map(x0 + u * w, y0 + t * h);
    return UiVertex{p.x, p.y, u, 1.0f - t, c.r, c.g, c.b, c.a};
  };
  // Draws a part of the image given in fractions. Position and texture use the same fractions, so
  // a partial fill crops the picture instead of squeezing it.
  auto band = [&](float u0, float t0, float u1, float t1) {
    const Vector2 p[4] = {a.Map(x0 + u0 * w, y0 + t0 * h), a.Map(x0 + u0 * w, y0 + t1 * h),
                          a.Map(x0 + u1 * w, y0 + t1 * h), a.Map(x0 + u1 * w, y0 + t0 * h)};
    const Vector2 uv[4] = {{u0, 1.0f - t0}, {u0, 1.0f - t1}, {u1, 1.0f - t1}, {u1, 1.0f - t0}};
    Quad(p, uv, c, sprite, false);
  };

  FillOrigin origin = image.GetFillOrigin();
  // A radial fill ignores the border and draws the image unsliced.
  bool sliced = sprite && image.SliceBorder() > 0.0f && method != FillMethod::Radial360;
  if (sliced) {
    // The visible part of a fill, in fractions of the image; the slices are cut to it.
    float c0 = 0.0f, c1 = 1.0f, r0 = 0.0f, r1 = 1.0f;
    if (method == FillMethod::Horizontal && fill < 1.0f) {
      if (origin == FillOrigin::Right)
        c0 = 1.0f - fill;
      else
        c1 = fill;
    } else if (method == FillMethod::Vertical && fill < 1.0f) {
      if (origin == FillOrigin::Top)
        r0 = 1.0f - fill;
      else
        r1 = fill;
    }
    float border = image.SliceBorder();
    float units = border * image.SliceUnitsPerPixel();
    // Opposite borders may meet but not overlap. With a border of 20 units and a width of 30, bx
    // is 15, and the middle column has no width and is skipped.
    float bx = std::min(units, std::fabs(w) * 0.5f), by = std::min(units, std::fabs(h) * 0.5f);
    // Positions and texture coordinates of the four cuts along each axis, as fractions.
    const float xs[4] = {0.0f, bx / w, 1.0f - bx / w, 1.0f};
    const float ys[4] = {0.0f, by / h, 1.0f - by / h, 1.0f};
    // The texture cut keeps the full border even where the drawn one was capped, so a corner
    // shrinks as a whole.
    float su = std::min(border / static_cast<float>(sprite->width), 0.5f);
    float sv = std::min(border / static_cast<float>(sprite->height), 0.5f);
    const float us[4] = {0.0f, su, 1.0f - su, 1.0f};
    const float ts[4] = {0.0f, sv, 1.0f - sv, 1.0f};
    for (int j = 0; j < 3; ++j)
      for (int i = 0; i < 3; ++i) {
        // With cuts at 0, 0.2, 0.8, 1 and a fill of 0.5 from the left, the middle slice ends at
        // 0.5 and the right one drops out.
        float x0f = std::max(xs[i], c0), x1f = std::min(xs[i + 1], c1);
        float y0f = std::max(ys[j], r0), y1f = std::min(ys[j + 1], r1);
        if (x1f <= x0f || y1f <= y0f) continue;
        // Texture coordinates follow the cut inside the slice.
        auto at = [](const float* pos, const float* tex, int k, float f) {
          // For that middle slice, texture cuts at 0.1 and 0.9 give u = 0.1 + 0.8 * 0.3 / 0.6 =
          // 0.5 at the fill's edge. An empty slice returns its start, which avoids dividing by
          // zero.
          float span = pos[k + 1] - pos[k];
          return span > 0.0f ? tex[k] + (tex[k + 1] - tex[k]) * (f - pos[k]) / span : tex[k];
        };
        float u0 = at(xs, us, i, x0f), u1 = at(xs, us, i, x1f);
        float t0 = at(ys, ts, j, y0f), t1 = at(ys, ts, j, y1f);
        const Vector2 p[4] = {a.Map(x0 + x0f * w, y0 + y0f * h), a.Map(x0 + x0f * w, y0 + y1f * h),
                              a.Map(x0 + x1f * w, y0 + y1f * h), a.Map(x0 + x1f * w, y0 + y0f * h)};
        const Vector2 uv[4] = {{u0, 1.0f - t0}, {u0, 1.0f - t1}, {u1, 1.0f - t1}, {u1, 1.0f - t0}};
        Quad(p, uv, c, sprite, false);
      }
    return;
  }
  if (method == FillMethod::None || fill >= 1.0f) {
    band(0.0f, 0.0f, 1.0f, 1.0f);
    return;
  }
  if (method == FillMethod::Horizontal) {
    if (origin == FillOrigin::Right)
      band(1.0f - fill, 0.0f, 1.0f, 1.0f);
    else
      band(0.0f, 0.0f, fill, 1.0f);
    return;
  }
  if (method == FillMethod::Vertical) {
    if (origin == FillOrigin::Top)
      band(0.0f, 1.0f - fill, 1.0f, 1.0f);
    else
      band(0.0f, 0.0f, 1.0f, fill);
    return;
  }

  // Radial: angles in the image's normalised square, so a quarter fill always reaches a corner.
  float start = origin == FillOrigin::Bottom  ? -0.5f * PI
                : origin == FillOrigin::Right ? 0.0f
                : origin == FillOrigin::Top   ? 0.5f * PI
                                              : PI;
  // Angles grow counter-clockwise with y up, so clockwise is the negative direction.
  float dir = image.FillClockwise() ? -1.0f : 1.0f;
  float sweep = fill * 2.0f * PI;
  // Finds where a ray from the centre meets the square's edge, by scaling the direction until its
  // larger component is 1. An angle of 0 gives (1, 0.5), and 45 degrees gives the corner (1, 1).
  auto boundary = [&](float angle) {
    float cx = std::cos(angle), sy = std::sin(angle);
    float t = 1.0f / std::max(std::fabs(cx), std::fabs(sy));
    return vertex(0.5f + 0.5f * cx * t, 0.5f + 0.5f * sy * t);
  };
  auto wrap = [](float x) {
    x = std::fmod(x, 2.0f * PI);
    return x < 0.0f ? x + 2.0f * PI : x;
  };
  struct Stop {
    float delta;
    UiVertex v;
  };
  // Room for the start, four corners and the end.
  Stop stops[6];
  int n = 0;
  stops[n++] = {0.0f, boundary(start)};
  const float cornerAngles[4] = {0.25f * PI, 0.75f * PI, -0.75f * PI, -0.25f * PI};
  for (float ca : cornerAngles) {
    // The distance from the start to this corner in the direction of the sweep. From the top,
    // clockwise, with a fill of 0.25, the top-right corner is at PI / 4, inside the sweep of PI /
    // 2, and the next one at 3 * PI / 4 is not.
    float delta = wrap(dir < 0.0f ? start - ca : ca - start);
    // Corners inside the sweep must become stops, or a triangle's outer edge would cut straight
    // across them. One that coincides with the start or the end is left out, as that stop already
    // stands there.
    if (delta > 0.0f && delta < sweep)
      stops[n++] = {delta, vertex(ca > -PI * 0.5f && ca < PI * 0.5f ? 1.0f : 0.0f, ca > 0.0f ? 1.0f : 0.0f)};
  }
  // At most four corners: an insertion sort by how far round the sweep they come.
  for (int i = 2; i < n; ++i)
    for (int j = i; j > 1 && stops[j].delta < stops[j - 1].delta; --j) std::swap(stops[j], stops[j - 1]);
  stops[n++] = {sweep, boundary(start + dir * sweep)};
  UiVertex centre = vertex(0.5f, 0.5f);
  // Neighbouring stops lie on one side of the square, so each triangle follows the edge exactly.
  for (int i = 0; i + 1 < n; ++i) Triangle(centre, stops[i].v, stops[i + 1].v, sprite);
}

void UiPainter::TextRun(const Font* font, const TextLayout& layout, float fontSize, const UiAffine& a,
                        Color c) {
  if (!font || c.a <= 0.0f || layout.Glyphs().empty()) return;
  // The font is logically const here; packing an atlas on first use is a cache fill.
  const Font::Atlas* atlas = const_cast<Font*>(font)->AtlasFor(fontSize * a.YScale());
  if (!atlas) return;
  // Converts atlas pixels to the label's units: size 48 from an atlas with 96 pixels to the em
  // gives 0.5.
  float k = fontSize / atlas->emPixels;
  for (const TextLayout::Glyph& g : layout.Glyphs()) {
    const Font::AtlasGlyph& ag = atlas->glyphs[static_cast<size_t>(g.slot)];
    // Glyphs without an area have nothing to draw.
    if (ag.x1 <= ag.x0 || ag.y1 <= ag.y0) continue;
    float gx0 = g.x + ag.x0 * k, gx1 = g.x + ag.x1 * k;
    float gy0 = g.y + ag.y0 * k, gy1 = g.y + ag.y1 * k;
    const Vector2 p[4] = {a.Map(gx0, gy0), a.Map(gx0, gy1), a.Map(gx1, gy1), a.Map(gx1, gy0)};
    // The glyph's top edge takes v0, since v runs down while y runs up.
    const Vector2 uv[4] = {{ag.u0, ag.v1}, {ag.u0, ag.v0}, {ag.u1, ag.v0}, {ag.u1, ag.v1}};
    Quad(p, uv, c, &atlas->sprite, true);
  }
}

void UiPainter::Text(const TextLabel& label, const Font* font, const TextLayout& layout, const UiAffine& a,
                     float alpha) {
  Color c = Clamped(label.GetColor(), alpha);
  // Fully transparent text leaves before its effect is drawn, so no rim or shadow remains.
  if (c.a <= 0.0f) return;
  if (label.Effect() != TextEffect::None) {
    Color e = Clamped(label.EffectColor(), 1.0f);
    // An effect alpha of 0.8 on text at 0.5 becomes 0.4.
    e.a *= c.a;
    float d = label.EffectDistance();
    auto shifted = [&](float dx, float dy) {
      UiAffine s = a;
      // The offset goes through the label's own map, so it turns and scales with the label.
      s.origin = a.Map(dx, dy);
      return s;
    };
    if (label.Effect() == TextEffect::Shadow) {
      // The effect goes in before the text, which then covers it. A positive distance puts the
      // shadow to the right and below.
      TextRun(font, layout, label.FontSize(), shifted(d, -d), e);
    } else {
      const float o[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};
      // The outline is eight copies around the text. The diagonal ones move by d on both axes, so
      // they lie about 1.41 * d away.
      for (const auto& off : o) TextRun(font, layout, label.FontSize(), shifted(off[0] * d, off[1] * d), e);
    }
  }
  TextRun(font, layout, label.FontSize(), a, c);
}

}  // namespace engine
