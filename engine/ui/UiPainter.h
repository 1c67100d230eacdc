#pragma once

// Turns widgets into draw-list geometry: clipping to a screen rectangle, image fills, text.
//
// Widgets are drawn through a UiAffine, the map from the widget rectangle's local coordinates
// (origin at its bottom-left corner, in its own units) to screen pixels. Screen-overlay
// widgets take it from their object's transform; world-space ones from a projection through
// the camera around their pivot.

#include "engine/core/Math.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class Font;
class ImageWidget;
class TextLabel;
class TextLayout;

struct UiAffine {
  Vector2 origin;  // screen position of the rectangle's bottom-left corner
  Vector2 ax;      // screen pixels per unit along the rectangle's x
  Vector2 ay;      // and along its y
  Vector2 Map(float x, float y) const {
    return {origin.x + ax.x * x + ay.x * y, origin.y + ax.y * x + ay.y * y};
  }
  // Pixels per unit of height: picks the font atlas.
  float YScale() const { return ay.Magnitude(); }
};

class UiPainter {
 public:
  explicit UiPainter(UiDrawList& list) : list_(list) {}

  // Everything painted until the next call is clipped to `clip` (nullptr: no clipping).
  void SetClip(const ScreenRect* clip);

  // A convex polygon of up to 8 vertices in screen pixels.
  void Polygon(const UiVertex* v, int n, const Sprite* tex, bool alphaOnly);
  // Corners and uv bottom-left, top-left, top-right, bottom-right.
  void Quad(const Vector2 p[4], const Vector2 uv[4], Color c, const Sprite* tex, bool alphaOnly);

  // `alpha` is the panel groups' product; colours are clamped here.
  void Image(const ImageWidget& image, const UiAffine& a, Vector2 size, float alpha);
  void Text(const TextLabel& label, const Font* font, const TextLayout& layout, const UiAffine& a,
            float alpha);
  // Text of the given colour at a layout (the immediate-mode labels share this).
  void TextRun(const Font* font, const TextLayout& layout, float fontSize, const UiAffine& a, Color c);

  // A colour clamped to [0, 1] per channel, times alpha.
  static Color Clamped(Color c, float alpha);

 private:
  void Triangle(const UiVertex& a, const UiVertex& b, const UiVertex& c, const Sprite* tex);
  UiDrawList& list_;
  ScreenRect clip_;
  bool clipping_ = false;
};

}  // namespace engine
