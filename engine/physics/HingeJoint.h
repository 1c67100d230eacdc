#pragma once

#include "engine/physics/Joint.h"

namespace engine {

// Turns about Axis() only. With limits on, the angle stays within [minAngle, maxAngle] degrees,
// measured from the placement at the moment the joint was built.
class HingeJoint final : public Joint {
 public:
  JointKind Kind() const override { return JointKind::Hinge; }

  bool UseLimits() const { return useLimits_; }
  void SetUseLimits(bool on);
  float MinAngle() const { return minAngle_; }
  float MaxAngle() const { return maxAngle_; }
  void SetLimits(float minDeg, float maxDeg);

  // Current angle in degrees (0 until the joint is built).
  float Angle() const;

 private:
  bool useLimits_ = false;
  float minAngle_ = -45.0f;
  float maxAngle_ = 45.0f;
};

}  // namespace engine
