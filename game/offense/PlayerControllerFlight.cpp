// Pass flight, catch and the spike.

#include "engine/anim/AnimationController.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Trail.h"
#include "game/defense/PlayerCollider.h"
#include "game/offense/PlayerController.h"

namespace game {

using namespace engine;

void PlayerController::PassFlightPhase() {
  SceneObject* B = ball.Get();
  SceneObject* H = targetHolder.Get();
  SceneObject* C = curHolder.Get();
  if (!B || !H || !C) return;

  // Arrival: a horizontal test against the hand point, whatever the ball's height.
  Vector3 q = HandPoint(*H);
  Vector3 p{B->Position().x, H->Position().y + shift.y, B->Position().z};
  if (Vector3::Distance(p, q) < 0.1f) {
    Catch();
    return;
  }

  // Progress along the pass, before anything moves this frame.
  float d1 = Vector3::Distance(B->Position(), HandPoint(*C));
  float d2 = Vector3::Distance(B->Position(), q);
  float arc = passTrajectory.Evaluate(d1 + d2 > 0.0f ? d1 / (d1 + d2) : 1.0f);

  // The ball starts each frame's step from the passer's origin height.
  Vector3 pos = B->Position();
  pos.y = C->Position().y;
  B->SetPosition(pos);

  // Chase the hand point at 30 units per second of scaled time. A step that reaches the
  // hand point snaps onto it. Testing only that the step ends farther away than it began
  // (2x the distance) lets the ball orbit the hand point for ever: the height is reset to the
  // passer's every frame, so with hands 0.2 above the origins each step of 0.5 passes the hand
  // point and lands 0.15 beyond it, outside the 0.1 of the catch, in a stable 2-cycle.
  Vector3 step = (q - pos).Normalized() * Dt() * 30.0f;
  float remaining = Vector3::Distance(pos, q);
  if (Vector3::Distance(pos + step, q) > remaining || step.Magnitude() >= remaining) {
    B->SetPosition(q);
  } else {
    pos += step;
    pos.y += arc * 1.1f;
    B->SetPosition(pos);
    // Spin, per frame (not per second).
    if (SceneObject* model = B->Child(0)) {
      model->RotateLocal(Vector3::Up(), 5.0f * rotateDir);
      model->RotateLocal(Vector3::Right(), -3.0f * rotateDir);
    }
  }

  // The receiver was knocked down during the flight: turnover.
  if (H->IsRoot()) {
    StartDeselect(C, true);
    Spike();
    targetHolder.Reset();
    ball.Reset();
    EndGame(WhoStops::All, PlayLost::Yes);
  }
}

void PlayerController::Catch() {
  SceneObject* H = targetHolder.Get();
  // Nobody left to catch it.
  if (Teammates().empty() && ball) {
    if (auto* mc = ball->GetComponentInHierarchy<MeshCollider>()) mc->SetTrigger(false);
    GetOrAddRigidBody(*ball);
    ball->Detach();
    ball.Reset();
    if (!shotGoal) EndGame(WhoStops::All, PlayLost::Yes);
    return;
  }
  if (!H) return;
  // The ball goes to the receiver's hands, and the receiver carries it.
  if (ball) ball->SetPosition(HandPoint(*H));
  curHolder = H;
  ballFlying = false;
  Selection(false);
  if (!H->IsRoot()) {
    // A normal catch.
    targetHolder.Reset();
    if (ball)
      if (Trail* t = ball->GetComponentInHierarchy<Trail>()) t->SetEmitting(false);
    if (AnimationController* a = FirstController(curHolder.Get())) a->SetLayerWeight(1, 1.0f);
    SceneObject* next = futureTarget.Get();
    if (next && next != curHolder.Get() && next->Parent()) {
      target = next;
      futureTarget.Reset();
      StartPass(*next);
    }
    // Otherwise the order stays waiting for a later catch.
  } else {
    // Caught by a receiver who was knocked down just before.
    StartDeselect(H, true);
    Spike();
    targetHolder.Reset();
    EndGame(WhoStops::All, PlayLost::Yes);
  }
}

void PlayerController::DropBall(bool stopTrail) {
  // Shared by the spike, the touchdown and the time-out: the ball is driven into the ground.
  SceneObject* B = ball.Get();
  if (B && B->Parent()) B->Detach();
  shotGoal = true;
  isShooting = false;
  if (B && !B->GetComponent<RigidBody>()) {
    RigidBody* rb = AddRigidBody(*B);
    rb->SetKinematic(false);
    rb->SetCollisionDetection(CollisionDetection::Continuous);
    Vector3 n = Vector3(-B->Position().x, 0.0f, 0.0f).Normalized();
    rb->AddForce((Vector3::Down() + Vector3::Forward() * 0.3f + n * 0.2f) * 30.0f, ForceMode::VelocityChange);
    if (stopTrail)
      if (Trail* t = B->GetComponentInHierarchy<Trail>()) t->SetEmitting(false);
  }
  if (B)
    if (auto* mc = B->GetComponentInHierarchy<MeshCollider>()) mc->SetTrigger(false);
}

void PlayerController::Spike() { DropBall(true); }

}  // namespace game
