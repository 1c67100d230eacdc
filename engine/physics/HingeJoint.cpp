/*
 * Stores the hinge's limits, reports changes in a way that keeps the joint frame, and reads the
 * current angle from the Bullet constraint, converting radians to degrees.
 */
#include "engine/physics/HingeJoint.h"

#include <btBulletDynamicsCommon.h>

#include "engine/physics/PhysicsInternal.h"

namespace engine {

void HingeJoint::SetUseLimits(bool on) {
  if (on == useLimits_) return;
  useLimits_ = on;
  LimitsChanged();
}

void HingeJoint::SetLimits(float minDeg, float maxDeg) {
  minAngle_ = minDeg;
  maxAngle_ = maxDeg;
  LimitsChanged();
}

float HingeJoint::Angle() const {
  const physics_internal::JointRec* rec = Record();
  if (!rec || !rec->constraint) return 0.0f;
  return static_cast<btHingeConstraint*>(rec->constraint)->getHingeAngle() * RAD2DEG;
}

}  // namespace engine
