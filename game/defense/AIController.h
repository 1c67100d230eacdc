#pragma once

// A defender or goalkeeper of the computer team, on the root object of its figure: moves in one
// of three patterns, turns to face where it goes, and decides the moment to leap at the ball.
// The leap is not animated: the figure switches to a ragdoll flung at the ball, its body is cut
// loose and this object (with the script) is destroyed.
//
// Scene contract: an animation controller in the hierarchy (float "Offset", triggers "Idle" and
// "Run"); the action sphere (the first sphere collider in the hierarchy, so it must come before
// the body model in sibling order) with an EnemyTrigger; a body model child "Man" or "Enemy"
// whose bones carry rigid bodies and colliders; a rigid body and solid colliders of its own.

#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Script.h"
#include "engine/physics/PhysicsMaterial.h"

namespace game {

class PlayerController;

class AIController : public engine::Script {
 public:
  enum class Type { Static = 0, RunLeftRight = 1, RunForward = 2 };
  enum class Action { Idle = 0, Run = 1, Jump = 2, GkJump = 3 };

  Type currentType = Type::Static;
  float runSpeed = 7.0f;
  float actionRadius = 20.0f;
  bool nearPlayer = false;  // awake; set by the action sphere, cleared while the offense has no ball
  float leftLimit = -5.0f;
  float rightLimit = 5.0f;
  engine::PhysicsMaterial rag;  // put on every solid collider of the figure by RagdollState
  float runDir = 1.0f;
  engine::Handle<PlayerController> PC;
  Action act = Action::Idle;
  engine::Vector3 velocity;  // displacement during the last frame (not per second)
  engine::Vector3 prevPos;
  float distanceToBall = 50.0f;
  float prevDistanceToBall = 50.0f;
  engine::Vector3 ballPos;
  engine::Vector3 prevBallPos;
  bool isGkBase = false;

  void OnStart() override;
  void OnTick() override;

  // The only way `act` changes. A goalkeeper ignores Jump, a field defender GkJump.
  void ChangeAnimState(Action a);
  // false: the animated figure, only the root's own colliders acting. true: the leap, final.
  void RagdollState(bool state);

 private:
  engine::SceneObject* BodyModel() const;
  // Moves, turns and measures the ball for a Static figure chasing `aimFrom` (the ball for a
  // field defender, the carrier for a goalkeeper). False if there is nothing to chase.
  bool ChaseStep(engine::Vector3 aimFrom, engine::Vector3 ball, float dt);
  void LeapTest(engine::Vector3 ball, bool passInFlight);
  void Launch(engine::RigidBody& body, engine::Vector3 ball, bool ballFlyingFree, engine::Vector3 ballVelocity);
};

}  // namespace game
