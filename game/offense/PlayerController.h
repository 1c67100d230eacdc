#pragma once

// The offense: who carries the ball, whom it flies to, the energy bar, the field-goal shot and the
// end of the play. Sits on the offense object "Players", whose children are the teammates, the
// balls (one per skin), the main camera and the touchdown camera.
//
// The class is split by concern: PlayerController.cpp (start, frame order, taps, passes, the
// carrier highlight), PlayerControllerFlight.cpp (pass flight, catch, spike),
// PlayerControllerAdvance.cpp (advance, energy bar, touchdown), PlayerControllerPlayEnd.cpp (end
// of the play) and PlayerControllerFieldGoal.cpp (aiming and the shot).

#include <vector>

#include "engine/core/Curve.h"
#include "engine/core/Engine.h"

namespace engine {
class Camera;
class ImageWidget;
class TextLabel;
class PanelGroup;
class UiRect;
class AnimationController;
struct RaycastHit;
}  // namespace engine

namespace game {

class LevelManager;
class DataController;
class PlayerCollider;

// How EndGame ends a play, spelled out at every call. All: everybody stops and goes idle;
// AllButCarrier: the carrier's own animation (the throw, the touchdown run) goes on.
enum class WhoStops : bool { AllButCarrier = false, All = true };
// Yes: the play is lost here (the possession-lost panel). No: a score or the clock decides it.
enum class PlayLost : bool { No = false, Yes = true };

class PlayerController : public engine::Script {
 public:
  // Listed, so that the per-frame hierarchy walks and scene searches for it test a bit instead
  // of casting every component they pass.
  using ListedAs = PlayerController;
  PlayerController() { JoinKind<PlayerController>(); }

  template <class T>
  using Handle = engine::Handle<T>;
  using SceneObject = engine::SceneObject;
  using Vector3 = engine::Vector3;

  // --- fields --------------------------------------------------------------------------------
  Handle<SceneObject> target;        // object of the last pass order given by a tap
  Handle<SceneObject> futureTarget;  // pass order given while a pass flies; the newest tap wins
  Handle<SceneObject> curHolder;     // the carrier, or the passer of the pass in flight
  Handle<SceneObject> targetHolder;  // receiver of the pass in flight
  Handle<SceneObject> ball;          // the equipped skin's ball; absent once the ball is lost
  bool ballFlying = false;           // a pass is in the air
  bool fieldGoal = false;            // aiming has begun: taps no longer give pass orders
  bool shotGoal = false;             // the ball has left the offense's hands for good
  bool isShooting = false;           // winding up the throw
  bool levelStarted = true;          // the play has begun (its first tap); the scene sets it false at load
  engine::Curve passTrajectory;      // pass lift over progress 0..1 (times 1.1)
  Vector3 fieldGoalCam;  // main camera's local position while aiming: behind the thrower; y from the scene
  float fireStrength = 100.0f;  // force per unit of fireDir at the release
  Vector3 extraForce;           // sideways force on the shot ball every physics tick: the curve
  Vector3 fireDir;              // shot force direction, ball to aim point; a shorter one is stretched to 40
  Vector3 shift{0.0f, 0.2f, 0.65f};  // hand point: above and ahead of a teammate's origin
  float rotateDir = 1.0f;   // spin of the pass in flight, 0.5..1 either way: times 5 and 3 degrees per frame
  float animSpeedK = 0.0f;  // aiming ramp: grows by 3 per second of scaled time up to 8
  float moveSpeed = 8.0f;   // units per second
  float curSpeed = 0.0f;    // running speed now, units per second; moveSpeed from the start on
  float rnd = 0.0f;  // drawn in 0..5 at start: phase and direction of the aim swing, tempo of the wind-up
  float positionShiftBallY = 0.0f;     // over the throwing hand in the wind-up: rises to 1, sinks to -0.5
  float positionShiftBallTime = 0.0f;  // wind-up clock: 3 or 3.5 per second of scaled time, by rnd
  float fwdK = 1.5f;    // forward carry of the ball in the wind-up: 1.5 down to 1 in a quarter second
  float time = 0.0f;    // scaled seconds since the play started
  float shiftX = 0.0f;  // sideways offset of the aim point at the posts, units (x)
  float shiftY = 0.0f;  // height of the aim point above 16 units, at the posts
  Vector3 ballShift;    // sideways drift spread along the aim line, units
  Handle<engine::ImageWidget> barFiller;
  Handle<engine::TextLabel> barText;
  Handle<engine::TextLabel> barText1;
  Handle<engine::PanelGroup> bar;
  Handle<engine::PanelGroup> top;
  Handle<engine::UiRect> ballIcon;  // carries the button that asks for the shot
  bool followBall = false;          // the main camera follows the released shot
  Vector3 followBallPos;            // offset of the tracking camera from the ball, world units
  // The energy bar gains 0.75 per endPosZ - startPosZ units run (2.5 in level 1 before the first point).
  float startPosZ = 0.0f;  // never changed
  float endPosZ = 70.0f;
  float energy = 0.0f;         // shown fill of the bar
  float energyMax = 0.0f;      // what energy moves towards; may exceed 1
  int numberOfEnemies = 1;     // defenders in the scene, counted by the match controller
  bool startAiming = false;    // the field-goal shot was asked for
  bool startTD = false;        // the touchdown run has begun
  Handle<engine::Camera> TDC;  // touchdown camera
  Handle<engine::Camera> MC;   // main camera
  Handle<LevelManager> LM;
  Vector3 tPos;   // world point the tracking camera moves to; held once the ball is past z = 105
  Vector3 tLook;  // world point the tracking camera looks at: the ball, held with tPos
  std::vector<Handle<SceneObject>> allBalls;  // one ball per skin, by skin number
  Handle<DataController> DC;

  // --- operations ----------------------------------------------------------------------------
  void OnCreate() override;
  void OnStart() override;
  void OnTick() override;

  void StartLevel();
  void ChooseSkin();
  void Selection(bool deselect);
  engine::TimedSequence Deselect(Handle<SceneObject> s, bool fast);
  SceneObject* ReturnClickedObject(engine::RaycastHit* hit = nullptr);
  void fillBar();
  engine::TimedSequence EnableBar();
  engine::TimedSequence DisableBar();
  engine::TimedSequence EnableTop();
  void TouchDown();
  void StartAiming();
  void ThrowBall();
  void EndGame(WhoStops all, PlayLost lost);
  void Celebrate(bool isField);
  void Grieve();
  engine::TimedSequence DelayedConfetti(float t);
  void TimeOut();
  void Restart();

  // The direction of the shot from the ball to the aim point (shiftX, shiftY + 16, 110).
  static Vector3 ShotDirection(Vector3 ballPos, float aimX, float aimY);
  // The hand point of a teammate: where a held ball rests.
  Vector3 HandPoint(const SceneObject& teammate) const;

 private:
  void HandleTap();
  void StartPass(SceneObject& to);
  void StartDeselect(SceneObject* teammate, bool fast);
  // Phases of the frame tick.
  void TouchDownCameraPhase();
  void FollowBallPhase();
  void AdvancePhase();
  void TouchDownCheck();
  bool WindUpPhase();  // false: nothing more this frame
  void AimingPhase();
  void ShotTapPhase();
  void PassFlightPhase();
  void Catch();
  // The teammates' colliders below this object (active ones, in hierarchy order), walked again
  // only when the hierarchy changed.
  const std::vector<PlayerCollider*>& Teammates();
  // The ball driven into the ground and left to the physics.
  void Spike();
  void DropBall(bool stopTrail);
  void SetCarrierLayer1(float weight);
  engine::AnimationController* FirstController(SceneObject* obj) const;
  float Dt() const;

  std::vector<PlayerCollider*> teammates_;
  uint64_t teammatesVersion_ = 0;
  bool teammatesKnown_ = false;
};

}  // namespace game
