#pragma once

// A polyline through world-space points, drawn as a camera-facing ribbon. Colour and width run
// from the start values at the first point to the end values at the last, by length along the
// line. Unlit and alpha blended.

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderComponent.h"

namespace engine {

class LineRenderer : public RenderComponent {
 public:
  RenderKind Kind() const override { return RenderKind::Line; }

  int PositionCount() const { return static_cast<int>(points_.size()); }
  // Grows with copies of the last point (or the origin), shrinks from the end.
  void SetPositionCount(int count);
  // Out-of-range indices are ignored.
  void SetPosition(int index, Vector3 p);
  Vector3 GetPosition(int index) const;
  void SetPositions(std::vector<Vector3> points) { points_ = std::move(points); }
  const std::vector<Vector3>& Positions() const { return points_; }

  void SetWidth(float w) { startWidth = endWidth = w; }
  void SetColors(Color start, Color end) {
    startColor = start;
    endColor = end;
  }

  Color startColor = Color::White();
  Color endColor = Color::White();
  float startWidth = 0.1f;  // world units
  float endWidth = 0.1f;

 private:
  std::vector<Vector3> points_;
};

}  // namespace engine
