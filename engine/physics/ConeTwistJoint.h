#pragma once

#include "engine/physics/Joint.h"

namespace engine {

// A shoulder or hip: the connected body may swing the twist axis (Axis()) inside an elliptic cone
// and twist about it. Swing 1 is the swing about SwingAxis(), swing 2 the swing about the third
// axis; all limits are half-angles in degrees.
class ConeTwistJoint final : public Joint {
 public:
  JointKind Kind() const override { return JointKind::ConeTwist; }

  // In the own object's local space; made perpendicular to Axis() when the joint is built.
  Vector3 SwingAxis() const { return swingAxis_; }
  void SetSwingAxis(Vector3 axis);

  float Swing1Limit() const { return swing1_; }
  float Swing2Limit() const { return swing2_; }
  float TwistLimit() const { return twist_; }
  void SetLimits(float swing1Deg, float swing2Deg, float twistDeg);

 private:
  Vector3 swingAxis_ = Vector3::Up();
  float swing1_ = 45.0f;
  float swing2_ = 45.0f;
  float twist_ = 20.0f;
};

}  // namespace engine
