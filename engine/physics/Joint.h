#pragma once

// Joints link the body on their own object to a connected body (or to a fixed point in the world
// when there is none). The joint frame is taken once, when both bodies are first in the world: the
// anchor and axes are read in the own object's space at that moment and fixed in both bodies, so
// the bodies keep their relative placement at the anchor. Linked bodies do not collide with each
// other. A joint takes part only while it is enabled, its object is active and both bodies are in
// the world; it goes with its object or either body.

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class PhysicsWorld;
class RigidBody;
namespace physics_internal {
struct JointRec;
struct Impl;
}  // namespace physics_internal

enum class JointKind { Hinge, ConeTwist };

class Joint : public Component {
 public:
  ~Joint() override;

  virtual JointKind Kind() const = 0;

  // Null: the joint holds its body to the world.
  RigidBody* ConnectedBody() const { return connected_.Get(); }
  void SetConnectedBody(RigidBody* body);

  // In the own object's local space.
  Vector3 Anchor() const { return anchor_; }
  void SetAnchor(Vector3 anchor);
  // The main axis in the own object's local space: the hinge's turning axis, the cone's twist axis.
  Vector3 Axis() const { return axis_; }
  void SetAxis(Vector3 axis);

  // World positions of the anchor as seen from the own body and from the connected body; they
  // differ when the joint is stretched. Both equal the own anchor until the joint is built.
  Vector3 WorldAnchor() const;
  Vector3 ConnectedWorldAnchor() const;

  // Tests: whether the joint is in the world since the last step.
  bool InWorld() const;

 protected:
  Joint() = default;
  // Subclasses call this when a limit changes, or ResetFrames when the frame must be taken anew.
  void LimitsChanged();
  void ResetFrames();
  const physics_internal::JointRec* Record() const { return rec_; }

  void OnAttached() override;
  void OnEnabledChanged() override;
  void OnActiveChanged(bool activeInHierarchy) override;
  void OnDetached() override;

 private:
  friend class PhysicsWorld;
  friend struct physics_internal::Impl;
  PhysicsWorld* world_ = nullptr;
  physics_internal::JointRec* rec_ = nullptr;
  Handle<RigidBody> connected_;
  Vector3 anchor_;
  Vector3 axis_ = Vector3::Right();
};

}  // namespace engine
