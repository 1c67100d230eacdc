#include "game/offense/PlayerController.h"

#include <limits>

#include "engine/anim/AnimationController.h"
#include "engine/core/Format.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Trail.h"
#include "engine/ui/TextLabel.h"
#include "game/defense/PlayerCollider.h"
#include "game/frontend/DataController.h"
#include "game/match/LevelManager.h"

namespace game {

using namespace engine;

namespace {
constexpr uint32_t PICK_LAYER_MASK = 1u << 8;

void SetTint(SceneObject* s, Color c) {
  if (!s) return;
  if (auto* r = s->GetComponent<MeshRenderer>()) r->GetMaterial().SetColor("_TintColor", c);
}

float TintAlpha(SceneObject* s) {
  if (!s) return 0.0f;
  if (auto* r = s->GetComponent<MeshRenderer>()) return r->CurrentMaterial().GetColor("_TintColor").a;
  return 0.0f;
}
}  // namespace

float PlayerController::Dt() const { return GetEngine().GetTime().DeltaTime(); }

AnimationController* PlayerController::FirstController(SceneObject* obj) const {
  return obj ? obj->GetComponentInHierarchy<AnimationController>() : nullptr;
}

Vector3 PlayerController::HandPoint(const SceneObject& teammate) const { return teammate.Position() + shift; }

void PlayerController::OnCreate() {
  // Scene controls reach these by name.
  RegisterMethod("StartAiming", [this] { StartAiming(); });
  RegisterMethod("Restart", [this] { Restart(); });
}

void PlayerController::OnStart() {
  Engine& e = GetEngine();
  e.GetTime().SetTargetFrameRate(60);
  if (AnimationController* a = FirstController(curHolder.Get())) a->SetLayerWeight(1, 1.0f);
  curSpeed = moveSpeed;
  rnd = e.GetRandom().Range(0.0f, 5.0f);
  Deref(barText, "barText").SetText("PASS THE BALL TO DODGE");
  if (SceneObject* tdc = Object().FindChild("TouchDownCamera")) TDC = tdc->GetComponent<Camera>();
  MC = FindMainCamera(e);
  LM = e.FindFirst<LevelManager>();
  for (AnimationController* a : Object().GetComponentsInHierarchy<AnimationController>())
    a->SetFloat("Offset", e.GetRandom().Range(0.0f, 1.0f));
  ChooseSkin();
}

void PlayerController::ChooseSkin() {
  int n = Deref(DC, "DC").EquipedSkinNumber;
  // No skin equipped (the player switched every one off) keeps the ball there is; a load with
  // such a save plays the scene's own ball.
  if (n < 0 || n >= static_cast<int>(allBalls.size()) || !allBalls[static_cast<size_t>(n)]) {
    if (n >= 0)
      GetEngine().GetLog().Error(
          Format("PlayerController: no ball for skin {0}; keeping the current ball", n));
    if (!ball)
      for (const Handle<SceneObject>& b : allBalls)
        if (b && b->ActiveSelf()) {
          ball = b;
          break;
        }
    return;
  }
  ball = allBalls[static_cast<size_t>(n)];
  for (size_t i = 0; i < allBalls.size(); ++i)
    if (SceneObject* b = allBalls[i].Get()) b->SetActive(static_cast<int>(i) == n);
}

void PlayerController::OnTick() {
  TouchDownCameraPhase();
  FollowBallPhase();
  HandleTap();
  // A carrier tackled in the wind-up drops the ball before it is thrown. Without this the play
  // would wait for a release that never comes, and in a tied match (no time-out) for ever.
  if (isShooting && !ball) {
    isShooting = false;
    Grieve();
  }
  // Nothing runs before the first tap of the play, nor once the ball is lost.
  if (!levelStarted || !ball) return;
  time += Dt();
  AdvancePhase();
  TouchDownCheck();
  if (!WindUpPhase()) return;
  AimingPhase();
  ShotTapPhase();
  if (ballFlying) PassFlightPhase();
}

void PlayerController::HandleTap() {
  if (!GetEngine().GetInput().PointerPressedThisFrame() || fieldGoal || !LevelManager::inGame) return;
  if (ballFlying) {
    // One waiting slot: the newest tap replaces it, a tap on nothing clears it.
    futureTarget = ReturnClickedObject();
    return;
  }
  target = ReturnClickedObject();
  if (!levelStarted && target) {
    levelStarted = true;
    StartLevel();
  }
  if (target && target.Get() != curHolder.Get()) StartPass(*target);
}

SceneObject* PlayerController::ReturnClickedObject(RaycastHit* hitOut) {
  Engine& e = GetEngine();
  // After a touchdown the main camera is off: no camera, no hit, no pass with the spiked ball.
  Camera* cam = FindMainCamera(e);
  PhysicsWorld* physics = PhysicsWorld::Of(e);
  if (!cam || !physics) return nullptr;
  Ray ray = cam->ScreenPointToRay(e.GetInput().PointerPosition());
  auto hit =
      physics->Raycast(ray.origin, ray.direction, std::numeric_limits<float>::infinity(), PICK_LAYER_MASK);
  if (!hit) return nullptr;
  if (hitOut) *hitOut = *hit;
  return hit->object->Parent();
}

void PlayerController::StartPass(SceneObject& to) {
  Engine& e = GetEngine();
  ballFlying = true;
  energyMax += 0.25f / static_cast<float>(numberOfEnemies);
  targetHolder = &to;
  StartDeselect(curHolder.Get(), false);
  float magnitude = e.GetRandom().Range(0.5f, 1.0f);
  int i = e.GetRandom().Range(0, 2);
  rotateDir = magnitude * static_cast<float>(2 * i - 1);
  if (ball)
    if (Trail* t = ball->GetComponentInHierarchy<Trail>()) t->SetEmitting(true);
  if (AnimationController* a = FirstController(curHolder.Get())) a->SetLayerWeight(1, 0.0f);
}

void PlayerController::StartLevel() {
  Deref(LM, "LM").StartLevel();
  StartSequence(EnableBar(), "EnableBar");
  StartSequence(EnableTop(), "EnableTop");
  for (AnimationController* a : Object().GetComponentsInHierarchy<AnimationController>())
    a->SetTrigger("Run");
}

void PlayerController::StartDeselect(SceneObject* teammate, bool fast) {
  if (!teammate) return;
  if (SceneObject* s = teammate->FindChild("Selection")) StartSequence(Deselect(s, fast), "Deselect");
}

const std::vector<PlayerCollider*>& PlayerController::Teammates() {
  uint64_t version = GetEngine().HierarchyVersion();
  if (!teammatesKnown_ || teammatesVersion_ != version) {
    teammates_ = Object().GetComponentsInHierarchy<PlayerCollider>();
    teammatesVersion_ = version;
    teammatesKnown_ = true;
  }
  return teammates_;
}

void PlayerController::Selection(bool deselect) {
  // A copy: the sequences started below must not see the list change under them.
  std::vector<PlayerCollider*> mates = Teammates();
  for (PlayerCollider* pc : mates) {
    SceneObject* s = pc->Object().FindChild("Selection");
    if (&pc->Object() == curHolder.Get())
      SetTint(s, Color(1, 1, 1, 0.4f));
    else if (s)
      StartSequence(Deselect(s, deselect), "Deselect");
  }
}

TimedSequence PlayerController::Deselect(Handle<SceneObject> s, bool fast) {
  float a = TintAlpha(s.Get());
  if (fast) {
    SetTint(s.Get(), Color(1, 1, 1, 0));
    co_await WaitFrame{};
    co_return;
  }
  while (a > 0.0f) {
    a -= Dt();
    SetTint(s.Get(), Color(1, 1, 1, a));
    if (a <= 0.0f) break;
    co_await WaitFrame{};
  }
  co_await WaitFrame{};
}

}  // namespace game
