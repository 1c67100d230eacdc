#include "engine/physics/ConeTwistJoint.h"

namespace engine {

void ConeTwistJoint::SetSwingAxis(Vector3 axis) {
  swingAxis_ = axis;
  // The frame is built from it: take it afresh.
  ResetFrames();
}

void ConeTwistJoint::SetLimits(float swing1Deg, float swing2Deg, float twistDeg) {
  swing1_ = swing1Deg;
  swing2_ = swing2Deg;
  twist_ = twistDeg;
  LimitsChanged();
}

}  // namespace engine
