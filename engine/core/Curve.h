#pragma once

// A keyframed float curve (speed over time, a fade, a bounce profile…). Between two keys the
// value follows a cubic Hermite segment set by the left key's out-tangent and the right key's
// in-tangent (slopes in value per unit of time). Before the first key and after the last the
// curve holds the end value. An infinite tangent on either side of a segment makes it a step:
// the left key's value holds until the right key.

#include <vector>

namespace engine {

struct Keyframe {
  float time = 0.0f;
  float value = 0.0f;
  float inTangent = 0.0f;
  float outTangent = 0.0f;
};

class Curve {
 public:
  Curve() = default;
  // Keys are sorted by time; tangents are used as given.
  explicit Curve(std::vector<Keyframe> keys);

  // A straight line from (t0, v0) to (t1, v1), flat outside.
  static Curve Linear(float t0, float v0, float t1, float v1);
  // From (t0, v0) to (t1, v1) with zero slope at both ends.
  static Curve EaseInOut(float t0, float v0, float t1, float v1);
  static Curve Constant(float value);

  float Evaluate(float time) const;

  // Inserts a key in time order (after any key at the same time) and returns its index.
  int AddKey(Keyframe key);
  const std::vector<Keyframe>& Keys() const { return keys_; }
  bool Empty() const { return keys_.empty(); }

  // Tangent helpers; each rewrites tangents from the key values and times.
  // Smooth: an inner key gets the mean of the slopes of its two neighbouring segments (in and
  // out alike, so the curve has no kink); an end key gets the slope of its one segment, or 0
  // with flatEnds.
  void SmoothTangents(bool flatEnds = false);
  void SmoothTangent(int index, bool flatEnds = false);
  // Linear: each side of a key takes the slope of the segment on that side; the curve becomes
  // the polyline through the keys.
  void LinearTangents();

 private:
  float SegmentSlope(int left) const;  // slope of the segment from key left to key left + 1

  std::vector<Keyframe> keys_;
};

}  // namespace engine
