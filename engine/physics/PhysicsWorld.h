#pragma once

// The physics world: the engine module that runs one Bullet step per fixed 0.02 s step of scaled
// time and turns the overlaps and contacts of each step into trigger and collision events.
//
// One step, after the scripts' physics ticks: the world takes the changes made since the last
// step (new and removed bodies and colliders, flags, layers, moved transforms), applies the queued
// velocity changes, simulates, writes dynamic bodies back to their transforms, then delivers
// trigger enters and exits, then collision enters. Handlers may change anything; the changes take
// effect at the next step and do not alter the batch being delivered, except that events for
// objects deactivated or marked for destruction earlier in the batch are dropped.
//
// Events. A pair of colliders qualifies while both are enabled on active objects, their layers
// interact, and at least one belongs to a body. With a trigger on either side it gives trigger
// enter at the first step with overlap and trigger exit at the first step without; two solid
// colliders give collision enter when they start touching, if one side is dynamic. Each side's
// object, and its body's object when that is another one, receives the event with the other
// collider. A pair that stops qualifying ends silently, without an exit. In a collision event the
// point is the deepest contact point, the normal points from the other collider towards the
// receiver's, and the relative velocity is the receiver's body velocity minus the other's.
//
// Fast movers: continuous detection does not sweep triggers, so a collider that moved more than
// its own thickness since the last step is swept from its previous to its current pose, and what
// it crossed counts as an overlap of this step (exit at the next step without one). This covers a
// fast dynamic body against trigger volumes and a trigger carried quickly by its transform (a
// thrown ball without a body) against the colliders of bodies. A sweep only adds enters, and a
// jump of more than 8 units in one step counts as a teleport, not as motion.

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"
#include "engine/core/Signal.h"
#include "engine/physics/PhysicsTypes.h"

namespace engine {

class Collider;
class Joint;
class RigidBody;
namespace physics_internal {
struct Impl;
}

class PhysicsWorld final : public EngineModule {
 public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // The world of an engine, or null when the engine has no physics module.
  static PhysicsWorld* Of(Engine& engine) { return engine.Module<PhysicsWorld>(); }

  void OnPhysicsStep(float step) override;
  void OnSceneUnloaded() override;

  Vector3 Gravity() const;
  void SetGravity(Vector3 g);

  // The symmetric layer matrix; all pairs interact by default. Takes effect at the next step.
  void SetLayerCollision(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const;
  // The row of a layer: bit i set when the layer interacts with layer i.
  uint32_t LayerRow(int layer) const;

  // The nearest collider hit by the ray, among enabled colliders on active objects whose own
  // object's layer is in layerMask (the matrix is not used). Triggers are hit; colliders that
  // contain the origin are not. Poses are those of the transforms at the moment of the call.
  std::optional<RaycastHit> Raycast(Vector3 origin, Vector3 direction,
                                    float maxDistance = std::numeric_limits<float>::infinity(),
                                    uint32_t layerMask = ALL_LAYERS);

  // Appends the outlines of every collider in the world (solid, trigger and sleeping in
  // different colours) as of the last step.
  void DebugLines(std::vector<Line>& out) const;

  // Delivers events to the receivers of the pair (a, b) by the rules above, as a step would:
  // for tests of handlers that need no fine geometry.
  void FireTriggerEnter(Collider& a, Collider& b);
  void FireTriggerExit(Collider& a, Collider& b);
  void FireCollisionEnter(Collider& a, Collider& b);

  // Every new solid contact in the world, once, after its collision events reached the scripts:
  // for listeners that follow the whole world (sound) rather than one object. relativeSpeed is
  // in units per second.
  struct Contact {
    Collider* a;
    Collider* b;
    Vector3 point;
    float relativeSpeed;
  };
  Signal<const Contact&> OnContact;

  // Introspection for tests.
  int64_t StepCount() const;
  int BodiesInWorld() const;
  int CollidersInWorld() const;
  int JointsInWorld() const;
  int TriggerOverlapCount() const;  // trigger pairs overlapping after the last step
  int ContactCount() const;         // solid pairs touching after the last step
  bool AreOverlapping(const Collider& a, const Collider& b) const;
  bool AreTouching(const Collider& a, const Collider& b) const;

 private:
  friend class Collider;
  friend class RigidBody;
  friend class Joint;

  void Register(Collider& c);
  void Register(RigidBody& b);
  void Register(Joint& j);
  void Unregister(Collider& c);
  void Unregister(RigidBody& b);
  void Unregister(Joint& j);
  // Something about the hierarchy, ownership or eligibility changed: re-evaluate at the next step.
  void MarkTopologyDirty();
  void MarkShapeDirty(Collider& c);
  void MarkJointDirty(Joint& j, bool resetFrames);
  // The enabled flag, the activation or the trigger flag changed: the record is looked at again
  // at the next step (records that cannot change are passed over until then).
  void NoteChanged(Collider& c);
  void NoteChanged(RigidBody& b);
  void NoteChanged(Joint& j);
  void ApplyKinematicSwitch(RigidBody& b);
  void ApplyBodySettings(RigidBody& b);

  Engine& engine_;
  std::unique_ptr<physics_internal::Impl> impl_;
};

}  // namespace engine
