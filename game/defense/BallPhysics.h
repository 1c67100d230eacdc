#pragma once

// On each ball: what its contacts mean. A defender's body touching it intercepts it (the play is
// lost and the ball bounces off him); a field-goal shot is pushed by a curving force, scores in the
// goal volume and counts as missed after 2 s of flight; and a near miss shows a praise word that
// floats up towards the camera.

#include <array>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"
#include "engine/core/Script.h"

namespace game {

class PlayerController;

class BallPhysics : public engine::Script {
 public:
  static constexpr int TEXT_COUNT = 15;

  bool enableForce = false;  // set by the shot: push with extraForce and run the shot timer
  engine::Vector3 extraForce;
  bool isFree = false;  // intercepted: a loose physical object from now on
  engine::Handle<PlayerController> PC;
  float timer = 0.0f;         // seconds since the shot, in physics steps
  bool goal = false;          // the ball entered the goal volume
  bool miss = false;          // 2 s of the shot timer ran out without a goal
  engine::Template ballText;  // a world-space object with a text label in its hierarchy
  float timeLastText = 0.0f;  // cool-down before the next praise text
  std::array<std::string, TEXT_COUNT> texts = {"SO CLOSE", "CLOSE", "YOU ROCK",  "YOU RULE", "RISKY",
                                               "AWESOME",  "CRAZY", "TOO CLOSE", "ALMOST",   "PERFECT",
                                               "OMG",      "GREAT", "WOW",       "PRO",      "AMAZING"};

  void OnStart() override;
  void OnPhysicsTick() override;
  void OnTick() override;
  void OnCollisionEnter(const engine::CollisionInfo& collision) override;
  void OnTriggerEnter(engine::Collider& other) override;

  // A near miss: a praise text unless one appeared within the last 0.25 s, and one step of the
  // energy bar either way.
  void DodgeText();
  engine::TimedSequence DelayedDodgeText();
};

}  // namespace game
