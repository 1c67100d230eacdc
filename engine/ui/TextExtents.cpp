/*
 * Measures where a label's text falls on the screen. DrawnTextRects first rules out labels that
 * would show nothing, then takes the layout from the UI system and derives an affine map from the
 * object's transform. LineRects pushes the lines through that map, and the result is cut by the
 * enabled, clipping scroll views among the label's ancestors. UnionOf folds such a list into one
 * rectangle.
 */
#include "engine/ui/TextExtents.h"

#include <algorithm>

#include "engine/core/SceneObject.h"
#include "engine/ui/Font.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

namespace engine {

std::vector<ScreenRect> LineRects(const Font* font, const TextLayout& layout, float fontSize,
                                  const UiAffine& a) {
  std::vector<ScreenRect> out;
  if (!font) return out;
  float ascent = font->Ascent(fontSize), descent = font->Descent(fontSize);
  for (const TextLayout::Line& line : layout.Lines()) {
    // A blank line gives no rectangle, so positions in the result need not match those in
    // layout.Lines().
    if (line.width <= 0.0f) continue;
    const Vector2 corners[4] = {a.Map(line.x, line.baseline + descent), a.Map(line.x, line.baseline + ascent),
                                a.Map(line.x + line.width, line.baseline + ascent),
                                a.Map(line.x + line.width, line.baseline + descent)};
    // A rotated or mirrored label can put any corner at an extreme, so the bounds start at one
    // corner and grow over the four.
    ScreenRect r{corners[0].x, corners[0].y, corners[0].x, corners[0].y};
    for (const Vector2& c : corners) {
      r.xMin = std::min(r.xMin, c.x);
      r.yMin = std::min(r.yMin, c.y);
      r.xMax = std::max(r.xMax, c.x);
      r.yMax = std::max(r.yMax, c.y);
    }
    out.push_back(r);
  }
  return out;
}

ScreenRect UnionOf(const std::vector<ScreenRect>& rects) {
  if (rects.empty()) return {};
  ScreenRect u = rects.front();
  for (const ScreenRect& r : rects) {
    u.xMin = std::min(u.xMin, r.xMin);
    u.yMin = std::min(u.yMin, r.yMin);
    u.xMax = std::max(u.xMax, r.xMax);
    u.yMax = std::max(u.yMax, r.yMax);
  }
  return u;
}

std::vector<ScreenRect> DrawnTextRects(UiSystem& ui, const TextLabel& label) {
  const SceneObject& obj = label.Object();
  if (!obj.ActiveInHierarchy() || !label.Enabled() || !label.ShownByControl() || label.Text().empty())
    return {};
  UiRect& rect = label.Rect();
  if (!rect.OnScreen()) return {};
  float alpha = std::clamp(label.GetColor().a, 0.0f, 1.0f) * PanelGroup::For(obj).alpha;
  // Written as a negation so that a NaN alpha, which std::clamp lets through, also counts as
  // invisible.
  if (!(alpha > 0.0f)) return {};
  TextLayout layout = ui.LayoutOf(label);
  // The layout's origin is the rectangle's bottom-left corner. Mapping it and the points one unit
  // along x and y gives the affine map: at scale 2 without rotation the axes come out as (2, 0)
  // and (0, 2).
  Vector2 mn = rect.LocalMin();
  Vector3 p0 = obj.TransformPoint({mn.x, mn.y, 0.0f});
  Vector3 px = obj.TransformPoint({mn.x + 1.0f, mn.y, 0.0f});
  Vector3 py = obj.TransformPoint({mn.x, mn.y + 1.0f, 0.0f});
  UiAffine a{{p0.x, p0.y}, {px.x - p0.x, px.y - p0.y}, {py.x - p0.x, py.y - p0.y}};
  std::vector<ScreenRect> lines = LineRects(ui.GetFont(), layout, label.FontSize(), a);
  for (const SceneObject* o = obj.Parent(); o; o = o->Parent())
    if (auto* sv = o->GetComponent<ScrollView>(); sv && sv->Enabled() && sv->Clips()) {
      ScreenRect clip = sv->Rect().ScreenBounds();
      for (ScreenRect& r : lines) r = r.Intersect(clip);
    }
  std::erase_if(lines, [](const ScreenRect& r) { return r.Empty(); });
  return lines;
}

}  // namespace engine
