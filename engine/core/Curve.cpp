/*
 * Evaluates and edits a float curve held as keys sorted by time. The constructor sorts and AddKey
 * inserts in place, so Evaluate and SegmentSlope can rely on the order without checking it. The
 * tangent helpers write slopes into the keys, and Evaluate later reads them, so after adding a key
 * the neighbours keep their old tangents until a helper is called again.
 */
#include "engine/core/Curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

Curve::Curve(std::vector<Keyframe> keys) : keys_(std::move(keys)) {
  // Stable, so keys given with equal times keep their given order, which decides which value holds
  // at that time.
  std::stable_sort(keys_.begin(), keys_.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
  Curve c({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
  c.LinearTangents();
  return c;
}

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) {
  return Curve({{t0, v0, 0.0f, 0.0f}, {t1, v1, 0.0f, 0.0f}});
}

Curve Curve::Constant(float value) { return Curve({{0.0f, value, 0.0f, 0.0f}}); }

float Curve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (!(time > keys_.front().time)) return keys_.front().value;  // NaN lands here too
  // Past this test at least two keys exist, and the segment found below has a right key, so
  // neither iterator access can leave the vector.
  if (time >= keys_.back().time) return keys_.back().value;

  // First key strictly after `time`; the segment is [it - 1, it].
  auto it = std::upper_bound(keys_.begin(), keys_.end(), time,
                             [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& k0 = *(it - 1);
  const Keyframe& k1 = *it;
  // Never zero: k0.time <= time < k1.time, even where inner keys share a time.
  const float dt = k1.time - k0.time;
  if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;

  // The tangents are multiplied by dt because s runs from 0 to 1, not over real time. With zero
  // tangents from (0, 0) to (1, 10), time 0.25 gives h01 = 0.15625 and the value 1.5625.
  const float s = (time - k0.time) / dt;
  const float s2 = s * s;
  const float s3 = s2 * s;
  const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
  const float h10 = s3 - 2.0f * s2 + s;
  const float h01 = -2.0f * s3 + 3.0f * s2;
  const float h11 = s3 - s2;
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

int Curve::AddKey(Keyframe key) {
  auto it = std::upper_bound(keys_.begin(), keys_.end(), key.time,
                             [](float t, const Keyframe& k) { return t < k.time; });
  it = keys_.insert(it, key);
  return static_cast<int>(it - keys_.begin());
}

// The caller must make sure that key left + 1 exists. Two keys at the same time give 0 instead of
// a division by zero.
float Curve::SegmentSlope(int left) const {
  const Keyframe& a = keys_[static_cast<size_t>(left)];
  const Keyframe& b = keys_[static_cast<size_t>(left) + 1];
  const float dt = b.time - a.time;
  return dt > 0.0f ? (b.value - a.value) / dt : 0.0f;
}

void Curve::SmoothTangent(int index, bool flatEnds) {
  const int n = static_cast<int>(keys_.size());
  if (index < 0 || index >= n) return;
  Keyframe& k = keys_[static_cast<size_t>(index)];
  float slope = 0.0f;
  if (n >= 2) {
    if (index == 0)
      slope = flatEnds ? 0.0f : SegmentSlope(0);
    else if (index == n - 1)
      slope = flatEnds ? 0.0f : SegmentSlope(n - 2);
    else
      slope = 0.5f * (SegmentSlope(index - 1) + SegmentSlope(index));
  }
  k.inTangent = slope;
  k.outTangent = slope;
}

void Curve::SmoothTangents(bool flatEnds) {
  // Slopes come from values and times only, so the order of the updates does not matter.
  for (int i = 0; i < static_cast<int>(keys_.size()); ++i) SmoothTangent(i, flatEnds);
}

void Curve::LinearTangents() {
  const int n = static_cast<int>(keys_.size());
  for (int i = 0; i < n; ++i) {
    Keyframe& k = keys_[static_cast<size_t>(i)];
    // With both tangents equal to the segment's slope, the cubic in Evaluate reduces to v0 + s *
    // (v1 - v0).
    k.inTangent = i > 0 ? SegmentSlope(i - 1) : 0.0f;
    k.outTangent = i < n - 1 ? SegmentSlope(i) : 0.0f;
  }
}

}  // namespace engine
