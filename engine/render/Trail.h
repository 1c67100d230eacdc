#pragma once

// A ribbon left behind a moving object. While emitting, the object's world position is sampled
// every effects step (a new point once it moved minVertexDistance from the last one); a point
// lives `lifetime` seconds of scaled time, so after emitting stops the trail shrinks away.
// Width and colour run from start at the head to end at the oldest point.
//
// The points are simulated headless too (EffectsSystem), so tests can read them.

#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderComponent.h"

namespace engine {

class Trail : public RenderComponent {
 public:
  using ListedAs = Trail;
  Trail() { JoinKind<Trail>(); }
  struct Point {
    Vector3 position;
    double birth;  // scaled time since start
  };

  RenderKind Kind() const override { return RenderKind::Trail; }

  bool Emitting() const { return emitting_; }
  void SetEmitting(bool on) { emitting_ = on; }
  // Drops every point.
  void Clear() { points_.clear(); }

  // Oldest first. The renderer adds the object's current position as the head while emitting.
  const std::vector<Point>& Points() const { return points_; }

  float lifetime = 0.5f;  // seconds of scaled time
  float startWidth = 0.12f;
  float endWidth = 0.0f;
  Color startColor{1, 1, 1, 0.8f};
  Color endColor{1, 1, 1, 0};
  float minVertexDistance = 0.1f;

  // Effects step: `now` is the scaled time since start.
  void Simulate(double now);

 private:
  bool emitting_ = true;
  std::vector<Point> points_;
};

}  // namespace engine
