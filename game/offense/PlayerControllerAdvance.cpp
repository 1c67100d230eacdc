// The offense's advance, the energy bar and the touchdown.

#include <cmath>

#include "engine/anim/AnimationController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiRect.h"
#include "game/match/LevelManager.h"
#include "game/offense/PlayerController.h"

namespace game {

using namespace engine;

// A carrier that is the root has been detached from the offense, so the camera stops following it.
void PlayerController::TouchDownCameraPhase() {
  Camera* tdc = TDC.Get();
  SceneObject* holder = curHolder.Get();
  if (!tdc || !holder || !tdc->Object().ActiveInHierarchy() || holder->IsRoot()) return;
  SceneObject& cam = tdc->Object();
  AnimationController* body = FirstController(holder);
  Vector3 look = body ? body->Object().Position() : holder->Position();
  Quaternion want = Quaternion::LookRotation(look - cam.Position());
  cam.SetRotation(Quaternion::Slerp(cam.Rotation(), want, Dt()));
  cam.SetLocalPosition(holder->LocalPosition() + Vector3(20, 14, 17));
  Vector3 e = cam.EulerAngles();
  // Pitch is overwritten with a fixed 30 degrees, so the eased turn above shows mainly in the yaw.
  cam.SetEulerAngles({30.0f, e.y, e.z});
}

// Moves the offense object itself, and its children ride along. shotGoal ends the advance, and
// with it the filling and pulsing of the bar.
void PlayerController::AdvancePhase() {
  SceneObject& offense = Object();
  if (offense.Position().z >= 100.0f || shotGoal) return;
  float dt = Dt();
  offense.SetPosition(offense.Position() + Vector3(0, 0, dt * curSpeed));
  if (energy < 1.0f) {
    float f = (LevelManager::Level == 1 && LevelManager::yourScore == 0) ? 2.5f : 0.75f;
    // At 0.75, running the full 70 units adds 0.75; at 2.5, 28 units are enough for a whole bar.
    energyMax += curSpeed * dt * f / (endPosZ - startPosZ);
    // energy trails energyMax, so the shot unlocks a little after the target passes 1. From then
    // on the other branch runs, so the unlocking below happens once.
    energy = Mathf::Lerp(energy, energyMax, 4.0f * dt);
    Deref(barFiller, "barFiller").SetFillAmount(energy);
    if (energy >= 1.0f) {
      Deref(barText, "barText").SetText("TAP THE BALL TO SCORE");
      Deref(barText1, "barText1").SetEnabled(true);
      if (Button* b = Deref(ballIcon, "ballIcon").Object().GetComponent<Button>()) b->SetInteractable(true);
    }
  } else {
    // The full bar pulses: the caption breathes and the ball icon rocks.
    float t = GetEngine().GetTime().TimeSinceStart();
    SceneObject& text = Deref(barText, "barText").Object();
    // The sine is a rate added up over frames: at normal speed the scale swings by about 0.12 in
    // total, and the icon below by about 30 degrees.
    text.SetLocalScale(text.LocalScale() + Vector3::One() * (std::sin(5.0f * t) * dt * 0.3f));
    SceneObject& icon = Deref(ballIcon, "ballIcon").Object();
    icon.SetLocalEulerAngles(icon.LocalEulerAngles() + Vector3(0, 0, std::sin(4.0f * t) * dt * 60.0f));
  }
}

void PlayerController::TouchDownCheck() {
  SceneObject* holder = curHolder.Get();
  if (!holder || holder->Position().z <= 96.0f || startTD) return;
  startTD = true;
  Deref(TDC, "TDC").Object().SetActive(true);
  Deref(MC, "MC").Object().SetActive(false);
  TouchDown();
}

void PlayerController::TouchDown() {
  if (!ball) return;
  if (AnimationController* a = FirstController(curHolder.Get())) a->SetApplyRootMotion(true);
  // PlayLost::No leaves the game state at PLAYING, which Celebrate at the end requires before it
  // records the score.
  EndGame(WhoStops::AllButCarrier, PlayLost::No);
  ball->Detach();
  StartDeselect(curHolder.Get(), true);
  shotGoal = true;
  isShooting = false;
  RigidBody& rb = GetOrAddRigidBody(*ball);
  rb.SetKinematic(false);
  rb.SetCollisionDetection(CollisionDetection::Continuous);
  // n points towards the middle of the field: a ball at x = 8 gets a velocity change of (-6, -30,
  // 9).
  Vector3 n = Vector3(-ball->Position().x, 0.0f, 0.0f).Normalized();
  rb.AddForce((Vector3::Down() + Vector3::Forward() * 0.3f + n * 0.2f) * 30.0f, ForceMode::VelocityChange);
  if (auto* mc = ball->GetComponentInHierarchy<MeshCollider>()) mc->SetTrigger(false);
  Celebrate(false);
}

// Raises only the target; AdvancePhase eases the visible fill up to it. numberOfEnemies must not
// be zero, since the division would give infinity.
void PlayerController::fillBar() { energyMax += 1.0f / static_cast<float>(numberOfEnemies); }

TimedSequence PlayerController::EnableBar() {
  co_await WaitSeconds(0.25f);
  for (;;) {
    PanelGroup& b = Deref(bar, "bar");
    if (b.Alpha() >= 1.0f) co_return;
    if (LevelManager::gameState != LevelManager::GAME_STATE_PLAYING) {
      StartSequence(DisableBar(), "DisableBar");
      co_return;
    }
    co_await WaitFrame{};
    Deref(bar, "bar").SetAlpha(Deref(bar, "bar").Alpha() + 2.0f * Dt());
  }
}

TimedSequence PlayerController::DisableBar() {
  // The name must match the one EnableBar was started under. A play that ends without a loss may
  // still be PLAYING, so a running fade-in would keep adding 2 per second against the 3 taken off
  // here.
  StopSequence(std::string_view("EnableBar"));
  while (Deref(bar, "bar").Alpha() > 0.0f) {
    co_await WaitFrame{};
    Deref(bar, "bar").SetAlpha(Deref(bar, "bar").Alpha() - 3.0f * Dt());
  }
  co_await WaitFrame{};
}

// Unlike EnableBar, this fade has no delay and ignores the game state; from zero it takes half a
// second.
TimedSequence PlayerController::EnableTop() {
  while (Deref(top, "top").Alpha() < 1.0f) {
    co_await WaitFrame{};
    Deref(top, "top").SetAlpha(Deref(top, "top").Alpha() + 2.0f * Dt());
  }
  co_await WaitFrame{};
}

}  // namespace game
