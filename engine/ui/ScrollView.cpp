/*
 * Slides a content rectangle along the viewport's own y axis. Reads and moves both start with
 * Measure, which brings the two rectangles into the viewport's local units; a move then works out
 * where the content's lower edge belongs and hands the difference to MoveContent. No position is
 * stored, so a read reflects wherever the content is now.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/SceneObject.h"
#include "engine/ui/UiRect.h"

namespace engine {

bool ScrollView::Measure(Extents& e) const {
  UiRect* content = content_.Get();
  if (!content) return false;
  const SceneObject& view = Object();
  Vector2 vmin = Rect().LocalMin();
  Vector2 vsize = Rect().Size();
  e.viewMin = vmin.y;
  e.viewMax = vmin.y + vsize.y;
  auto corners = content->WorldCorners();
  // Seeded from a real corner; all four are then taken because the content may be turned against
  // the view.
  e.contentMin = e.contentMax = view.InverseTransformPoint(corners[0]).y;
  for (const Vector3& c : corners) {
    float y = view.InverseTransformPoint(c).y;
    e.contentMin = std::min(e.contentMin, y);
    e.contentMax = std::max(e.contentMax, y);
  }
  return true;
}

float ScrollView::NormalizedPosition() const {
  Extents e{};
  if (!Measure(e)) return 1.0f;
  float range = e.Range();
  if (range <= 1e-4f) return 1.0f;
  return std::clamp((e.viewMin - e.contentMin) / range, 0.0f, 1.0f);
}

// Callers must have had true from Measure, since the content is not checked for null here.
void ScrollView::MoveContent(float localDy) {
  if (localDy == 0.0f) return;
  UiRect* content = content_.Get();
  const SceneObject& view = Object();
  Vector3 worldDelta = view.TransformPoint({0.0f, localDy, 0.0f}) - view.TransformPoint({0.0f, 0.0f, 0.0f});
  // Through the object: the content's rectangle picks the move up as its anchored position.
  content->Object().Translate(worldDelta);
}

void ScrollView::SetNormalizedPosition(float p) {
  Extents e{};
  if (!Measure(e)) return;
  p = std::isnan(p) ? 1.0f : std::clamp(p, 0.0f, 1.0f);
  float range = e.Range();
  // With a view of 0 to 100 and content 300 tall, range is 200: p 1 puts the lower edge at -200
  // and p 0.25 at -50. Content that fits has its top aligned instead.
  float target = range <= 1e-4f ? e.viewMax - (e.contentMax - e.contentMin) : e.viewMin - p * range;
  MoveContent(target - e.contentMin);
}

void ScrollView::DragBy(float dy) {
  Extents e{};
  if (!Measure(e) || dy == 0.0f) return;
  // Screen pixels to the viewport's local units along its y axis.
  const SceneObject& view = Object();
  Vector3 up = view.TransformPoint({0.0f, 1.0f, 0.0f}) - view.TransformPoint({0.0f, 0.0f, 0.0f});
  float pixelsPerUnit = std::sqrt(up.x * up.x + up.y * up.y);
  if (pixelsPerUnit <= 1e-6f) return;
  float localDy = dy / pixelsPerUnit;
  float range = e.Range();
  if (range <= 1e-4f) return;
  // Content min may go from viewMin - range (top, position 1) up to viewMin (bottom, position 0).
  float newMin = std::clamp(e.contentMin + localDy, e.viewMin - range, e.viewMin);
  MoveContent(newMin - e.contentMin);
}

}  // namespace engine
