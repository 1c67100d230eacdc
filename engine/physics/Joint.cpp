/*
 * Passes a joint component's settings to the physics world and reports where its two anchors are
 * now. Setters only mark the joint dirty; the anchor queries read the frames kept in the world's
 * record, once there are some.
 */
#include "engine/physics/Joint.h"

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace engine {

using namespace physics_internal;

Joint::~Joint() = default;

void Joint::OnAttached() {
  world_ = PhysicsWorld::Of(GetEngine());
  if (world_)
    world_->Register(*this);
  else
    GetEngine().GetLog().Warning("Physics: joint on \"" + Object().Name() +
                                 "\" ignored: the engine has no physics world");
}

void Joint::OnDetached() {
  if (world_) world_->Unregister(*this);
  world_ = nullptr;
}

void Joint::OnEnabledChanged() {
  if (world_) world_->NoteChanged(*this);
}
void Joint::OnActiveChanged(bool) {
  if (world_) world_->NoteChanged(*this);
}

void Joint::SetConnectedBody(RigidBody* body) {
  connected_ = body;
  // True has the joint frames taken anew. There is no check for an equal value, so even setting
  // the same body again does this.
  if (world_) world_->MarkJointDirty(*this, true);
}

void Joint::SetAnchor(Vector3 anchor) {
  anchor_ = anchor;
  if (world_) world_->MarkJointDirty(*this, true);
}

void Joint::SetAxis(Vector3 axis) {
  axis_ = axis;
  if (world_) world_->MarkJointDirty(*this, true);
}

void Joint::LimitsChanged() {
  // False: limits do not enter the frames, so the reference placement is kept.
  if (world_) world_->MarkJointDirty(*this, false);
}

void Joint::ResetFrames() {
  if (world_) world_->MarkJointDirty(*this, true);
}

Vector3 Joint::WorldAnchor() const {
  if (!rec_ || !rec_->haveFrames) return Object().TransformPoint(anchor_);
  // With the object unrotated at (0, 2, 0) and a frame at (0, -1, 0), this gives (0, 1, 0).
  return (ObjectPose(Object()) * rec_->frameInA).position;
}

Vector3 Joint::ConnectedWorldAnchor() const {
  if (!rec_ || !rec_->haveFrames) return Object().TransformPoint(anchor_);
  RigidBody* b = connected_.Get();
  // Without a connected body the frame is already in world space.
  if (!b) return rec_->frameInB.position;
  return (ObjectPose(b->Object()) * rec_->frameInB).position;
}

bool Joint::InWorld() const { return rec_ && rec_->constraint; }

}  // namespace engine
