// Aiming, the field-goal shot and the camera that follows it.

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationController.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/ui/PanelGroup.h"
#include "game/defense/BallPhysics.h"
#include "game/defense/BallTrigger.h"
#include "game/defense/PlayerCollider.h"
#include "game/offense/PlayerController.h"
#include "game/offense/ThrowHand.h"
#include "game/offense/TrajectorySimulation.h"

namespace game {

using namespace engine;

namespace {
constexpr float GOAL_Z = 110.0f;
// The camera that follows the shot: its lowest height, and how steeply it may look up (rise
// over run; about 10 degrees, well inside the half of the vertical angle).
constexpr float FOLLOW_MIN_HEIGHT = 3.0f;
constexpr float FOLLOW_MAX_RISE = 0.18f;
}  // namespace

Vector3 PlayerController::ShotDirection(Vector3 ballPos, float aimX, float aimY) {
  // Towards the aim point; a close shot flattens and is stretched to the shot length.
  Vector3 dir = Vector3(aimX, aimY + 16.0f, GOAL_Z) - ballPos;
  float len = dir.Magnitude();
  if (len > 1.0f && len < 40.0f) {
    float k2 = Mathf::Clamp((40.0f - len) / 10.0f, 0.0f, 1.0f);
    dir.y = dir.y / (1.0f + 0.5f * k2);
    dir = dir.Normalized() * 40.0f;
  }
  return dir;
}

void PlayerController::StartAiming() {
  if (energy < 1.0f) return;
  startAiming = true;
  std::vector<PlayerCollider*> mates = Teammates();  // a copy, as in Selection
  for (PlayerCollider* pc : mates)
    if (SceneObject* s = pc->Object().FindChild("Selection")) StartSequence(Deselect(s, false), "Deselect");
}

void PlayerController::FollowBallPhase() {
  if (!followBall || !ball) return;
  Camera* mc = MC.Get();
  if (!mc) return;
  float dt = Dt();
  if (followBallPos.y > 0.0f) followBallPos.y = Mathf::Lerp(followBallPos.y, 1.0f, 4.0f * dt);
  // Beyond z = 105 the camera's target stays where it was: it watches the ball go through.
  if (ball->Position().z < 105.0f) {
    tLook = ball->Position();
    tPos = tLook + followBallPos;
    // Not down at the grass with a ball that rolls out: from that low the field is a bare slab.
    tPos.y = std::max(tPos.y, FOLLOW_MIN_HEIGHT);
  } else {
    // Through (or past) the posts: the view settles down on the end zone under the ball, so the
    // result panels stand over the field rather than over the sky.
    tLook.y = Mathf::Lerp(tLook.y, 0.0f, dt);
  }
  SceneObject& cam = mc->Object();
  cam.SetPosition(Vector3::Lerp(cam.Position(), tPos, dt));
  // At the ball, not at the camera's own destination (which it reaches, and then looks any way
  // at all), and never so far up that the field leaves the bottom of the picture.
  Vector3 look = tLook - cam.Position();
  float flat = std::hypot(look.x, look.z);
  if (flat < 1.0f) {
    look = cam.Forward();
    flat = std::hypot(look.x, look.z);
  }
  look.y = std::min(look.y, flat * FOLLOW_MAX_RISE);
  if (flat > 1e-4f) cam.SetRotation(Quaternion::Slerp(cam.Rotation(), Quaternion::LookRotation(look), dt));
}

bool PlayerController::WindUpPhase() {
  if (!isShooting) return true;
  SceneObject* H = curHolder.Get();
  SceneObject* B = ball.Get();
  if (!H) return false;
  float dt = Dt();
  Vector3 g = Vector3(0.0f, H->Position().y, GOAL_Z) - H->Position();
  H->SetRotation(Quaternion::Slerp(Object().Rotation(), Quaternion::LookRotation(g), 32.0f * dt));
  // The capsule follows the animated body through the throw.
  if (auto* capsule = H->GetComponent<CapsuleCollider>())
    if (AnimationController* a = FirstController(H)) capsule->SetCenter(a->Object().LocalPosition());
  positionShiftBallTime += dt * (rnd > 2.5f ? 3.0f : 3.5f);
  float bob = positionShiftBallTime - 1.0f;
  positionShiftBallY = std::max(1.0f - bob * bob, -0.5f);
  fwdK = std::max(fwdK - 2.0f * dt, 1.0f);
  if (!B) return true;
  float x = B->Position().x;
  float u = 3.5f * fwdK * dt;
  Vector3 step;
  if (x < -0.5f)
    step = (g.Normalized() + Vector3(shiftX / 80.0f + 0.25f, 0, 1)).Normalized() * u + Vector3(1, 0, 0) * dt;
  else if (x > -0.5f && x < 0.5f)
    step = Vector3(shiftX / 100.0f + 0.75f, 0, 2).Normalized() * u;
  else
    step = Vector3(shiftX / 60.0f + 0.5f, 0, 2).Normalized() * u;
  Vector3 pos = B->Position() + step;
  if (ThrowHand* hand = H->GetComponentInHierarchy<ThrowHand>())
    pos.y = hand->Object().Position().y + positionShiftBallY;
  B->SetPosition(pos);
  return true;
}

void PlayerController::AimingPhase() {
  if (!startAiming || shotGoal || ballFlying) return;
  SceneObject* H = curHolder.Get();
  SceneObject* B = ball.Get();
  Camera* mc = MC.Get();
  if (!H || !B) return;
  float dt = Dt();
  Time& clock = GetEngine().GetTime();

  if (animSpeedK < 8.0f) animSpeedK += 3.0f * dt;
  // The energy bar fades out while aiming.
  PanelGroup& b = Deref(bar, "bar");
  b.SetAlpha(b.Alpha() - 2.0f * dt);
  b.SetInteractable(false);
  // The camera settles behind the thrower; its height stays as the scene set it.
  fieldGoalCam.x = H->LocalPosition().x;
  fieldGoalCam.z = H->LocalPosition().z - 15.0f;
  float scale = clock.TimeScale();  // down to a quarter of normal speed, and held there
  clock.SetTimeScale(scale <= 0.25f ? 0.25f : Mathf::Lerp(scale, 0.2f, 6.0f * dt * animSpeedK));
  fieldGoal = true;
  if (mc) {
    SceneObject& cam = mc->Object();
    float f = 5.0f * dt * animSpeedK;
    cam.SetLocalPosition(Vector3::Lerp(cam.LocalPosition(), fieldGoalCam, f));
    cam.SetRotation(Quaternion::Slerp(cam.Rotation(),
                                      Quaternion::LookRotation(Vector3(0, 0, GOAL_Z) - cam.Position()), f));
  }

  // The aim swings, widest far from the posts.
  float z = B->Position().z;
  float h = std::sqrt(std::max(GOAL_Z - z, 0.0f));
  float k = Mathf::Clamp(1.0f / std::sqrt(std::max(100.0f - z, 1e-6f)), 0.0f, 1.0f);
  float sgn = rnd > 2.0f ? 1.0f : -1.0f;
  float phi = 6.0f * (rnd + time * sgn);
  shiftX = std::sin(phi) * Mathf::Clamp(14.0f - 20.0f * k, 0.0f, 20.0f);
  if (B->Position().x < -0.5f) shiftX -= 5.0f;
  shiftY = 0.5f * h * std::cos(phi);

  // Drift along the aim line, as the wind-up will carry the ball.
  float bx = B->Position().x;
  float X;
  if (bx < -0.5f) {
    Vector3 g = (Vector3(0.0f, H->Position().y, GOAL_Z) - H->Position()).Normalized();
    X = 3.5f * fwdK * (g.Normalized() + Vector3(shiftX / 80.0f + 0.25f, 0, 1)).Normalized().x + 1.0f;
  } else if (bx > -0.5f && bx < 0.5f) {
    X = 3.5f * fwdK * Vector3(shiftX / 100.0f, 0, 2).Normalized().x;
  } else {
    X = 3.5f * fwdK * Vector3(shiftX / 60.0f, 0, 2).Normalized().x;
  }
  ballShift = Vector3(2.0f * X, 0, 0);

  fireDir = ShotDirection(B->Position(), shiftX, shiftY);
  // The shot curves back against the aim's sideways offset, less so near the posts.
  extraForce = Vector3(-(1.2f - 0.6f * k) * shiftX, 0, 0);

  // The aim line switches on with the aiming.
  if (auto* ts = B->GetComponent<TrajectorySimulation>(); ts && !ts->isActive) {
    if (auto* line = B->GetComponent<LineRenderer>()) line->SetEnabled(true);
    ts->isActive = true;
  }
}

void PlayerController::ShotTapPhase() {
  if (!GetEngine().GetInput().PointerPressedThisFrame() || !fieldGoal || animSpeedK <= 0.75f || shotGoal)
    return;
  Deref(bar, "bar").SetAlpha(0.0f);
  GetEngine().GetTime().SetTimeScale(1.0f);
  if (AnimationController* a = FirstController(curHolder.Get())) {
    a->SetApplyRootMotion(true);
    a->SetTrigger("ThrowNew");
  }
  EndGame(WhoStops::AllButCarrier, PlayLost::No);
  if (ball) ball->Detach();
  shotGoal = true;
  isShooting = true;
  if (ball) {
    if (auto* ts = ball->GetComponent<TrajectorySimulation>()) ts->isActive = false;
    if (auto* line = ball->GetComponent<LineRenderer>()) line->SetEnabled(false);
  }
}

void PlayerController::ThrowBall() {
  SceneObject* B = ball.Get();
  if (!B) return;
  isShooting = false;
  B->Detach();
  if (BallTrigger* volume = B->GetComponentInHierarchy<BallTrigger>()) volume->Object().SetActive(false);
  RigidBody& rb = GetOrAddRigidBody(*B);
  rb.SetKinematic(false);
  rb.SetCollisionDetection(CollisionDetection::Continuous);
  rb.AddForce(fireDir * fireStrength, ForceMode::Force);
  rb.AddTorque(-Vector3::Up() * extraForce.x * 5.0f, ForceMode::Force);
  rb.AddTorque(Vector3::Forward() * extraForce.x * 5.0f, ForceMode::Force);
  if (auto* mc = B->GetComponentInHierarchy<MeshCollider>()) mc->SetTrigger(false);
  if (auto* bp = B->GetComponent<BallPhysics>()) {
    bp->enableForce = true;
    bp->extraForce = extraForce;
  }
  if (auto* fx = B->GetComponentInHierarchy<ParticleEffect>()) fx->Play();
  if (Camera* mc = MC.Get()) {
    SceneObject& cam = mc->Object();
    cam.Detach();
    followBall = true;
    followBallPos = cam.Position() - B->Position();
  }
}

}  // namespace game
