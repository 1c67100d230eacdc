#pragma once

// Small value types shared by the widgets.

namespace engine {

// Where text sits in its rectangle: vertical placement first, then horizontal.
enum class TextAlignment {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight,
};

// Legibility over the bright field: a dark rim around the glyphs, or a drop shadow.
enum class TextEffect { None, Outline, Shadow };

// How an image shows its fill amount. None draws the whole image whatever the amount.
enum class FillMethod { None, Horizontal, Vertical, Radial360 };

// The side a fill grows from. Horizontal fills use Left or Right, vertical ones Bottom or Top,
// radial ones any of the four (the direction of the first ray from the centre). A side that
// does not fit the method means Left for horizontal and Bottom for vertical fills.
enum class FillOrigin { Bottom, Right, Top, Left };

// A rectangle of the immediate-mode GUI: pixels, origin top-left, y down.
struct GuiRect {
  float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
};

// An axis-aligned rectangle in screen pixels, origin bottom-left.
struct ScreenRect {
  float xMin = 0.0f, yMin = 0.0f, xMax = 0.0f, yMax = 0.0f;
  bool Contains(float x, float y) const { return x >= xMin && x <= xMax && y >= yMin && y <= yMax; }
  bool Empty() const { return xMax <= xMin || yMax <= yMin; }
  ScreenRect Intersect(const ScreenRect& o) const {
    return {xMin > o.xMin ? xMin : o.xMin, yMin > o.yMin ? yMin : o.yMin, xMax < o.xMax ? xMax : o.xMax,
            yMax < o.yMax ? yMax : o.yMax};
  }
};

}  // namespace engine
