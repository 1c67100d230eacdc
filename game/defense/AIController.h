#pragma once

// A defender or goalkeeper of the computer team, on the root object of its figure: moves in one
// of three patterns, turns to face where it goes, and decides the moment to leap at the ball.
// The leap is not animated: the figure switches to a ragdoll flung at the ball, its body model is
// cut loose and this object (with the script) is destroyed.
//
// Scene contract: an animation controller in the hierarchy (float "Offset", triggers "Idle" and
// "Run"); the action sphere, which must be the first sphere collider of the hierarchy (so it comes
// before the body model in sibling order), with an EnemyTrigger; a body model child "Man" or
// "Enemy" whose bones carry rigid bodies and colliders, and a BodyControll on the model; a rigid
// body and solid colliders on this object itself.

#include <cstdint>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Script.h"
#include "engine/physics/PhysicsMaterial.h"

namespace engine {
class AnimationController;
class RigidBody;
}  // namespace engine

namespace game {

class PlayerController;

class AIController : public engine::Script {
 public:
  // Listed, so that the per-frame hierarchy walks and scene searches for it test a bit instead
  // of casting every component they pass.
  using ListedAs = AIController;
  AIController() { JoinKind<AIController>(); }

  enum class Type { Static = 0, RunLeftRight = 1, RunForward = 2 };
  enum class Action { Idle = 0, Run = 1, Jump = 2, GkJump = 3 };

  Type currentType = Type::Static;
  float runSpeed = 7.0f;       // units per second
  float actionRadius = 20.0f;  // radius of the action sphere that wakes the defender, units
  bool nearPlayer = false;     // awake: set by the action sphere, cleared while the offense has no ball
  float leftLimit = -5.0f;     // x where a side-to-side runner turns back
  float rightLimit = 5.0f;
  engine::PhysicsMaterial rag;  // put on every solid collider of the figure by RagdollState
  float runDir = 1.0f;          // side-to-side runner: +1 towards +x, -1 towards -x
  engine::Handle<PlayerController> PC;
  Action act = Action::Idle;
  engine::Vector3 velocity;  // displacement during the last frame, not per second
  engine::Vector3 prevPos;   // where the last frame left this object
  // 50 before anything is measured, so "the ball moves away" cannot hold on the first measure.
  float distanceToBall = 50.0f;
  float prevDistanceToBall = 50.0f;
  engine::Vector3 ballPos;      // the ball at the last measure of a chase
  engine::Vector3 prevBallPos;  // and at the one before
  bool isGkBase = false;        // a goalkeeper: sways, runs at the carrier, dives instead of leaping

  void OnStart() override;
  void OnTick() override;

  // The only way `act` changes. A goalkeeper ignores Jump, a field defender GkJump.
  void ChangeAnimState(Action a);
  // false: the animated figure, only this object's own colliders acting. true: the leap, final:
  // the body model is detached and this object destroyed.
  void RagdollState(bool state);

 private:
  engine::SceneObject* BodyModel() const;
  // A Static figure's step towards `aimFrom` (the ball for a field defender, the carrier for a
  // goalkeeper), its turn, and the new distance to the ball.
  void ChaseStep(engine::Vector3 aimFrom, engine::Vector3 ball, float dt);
  // The three leap conditions shared by Static and RunForward field defenders.
  bool LeapConditions(engine::Vector3 ball) const;
  void Launch(engine::RigidBody& body, const engine::SceneObject* ball);

  // The goalkeeper's controllers for the sway, looked up again only when the hierarchy changed.
  std::vector<engine::Handle<engine::AnimationController>> swayControllers_;
  uint64_t swayVersion_ = 0;
  bool swayKnown_ = false;
};

}  // namespace game
