#include "game/defense/BallPhysics.h"

#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiRect.h"
#include "game/offense/PlayerController.h"
#include "game/offense/TrajectorySimulation.h"
#include "game/scene/Layers.h"

namespace game {

using namespace engine;

void BallPhysics::OnStart() { PC = GetEngine().FindFirst<PlayerController>(); }

void BallPhysics::OnPhysicsTick() {
  if (enableForce) {
    timer += GetEngine().GetTime().FixedDeltaTime();
    if (RigidBody* rb = Object().GetComponent<RigidBody>()) rb->AddForce(extraForce, ForceMode::Force);
  }
  // Passes never start the timer, so only a shot can be missed.
  if (timer > 2.0f && !goal && !miss) {
    miss = true;
    if (PlayerController* pc = PC.Get()) pc->Grieve();
  }
}

void BallPhysics::OnTick() {
  if (timeLastText > 0.0f) timeLastText -= GetEngine().GetTime().DeltaTime();
}

void BallPhysics::OnCollisionEnter(const CollisionInfo& collision) {
  // The shot stops curving once it has hit something after its first half second.
  if (collision.other && collision.other->Layer() != layers::KEEP_CURVE && timer > 0.5f)
    extraForce = Vector3::Zero();
}

void BallPhysics::OnTriggerEnter(Collider& other) {
  PlayerController* pc = PC.Get();
  const int layer = other.Object().Layer();
  if (layer == layers::GOAL) {
    goal = true;
    if (pc && pc->curHolder) pc->Celebrate(true);
  }
  if (layer == layers::DEFENDER && !isFree) {
    isFree = true;
    if (pc) pc->ball.Reset();
    SceneObject& ball = Object();
    if (auto* aim = ball.GetComponent<TrajectorySimulation>()) aim->isActive = false;
    if (auto* line = ball.GetComponent<LineRenderer>()) line->SetEnabled(false);
    ball.Detach();
    if (MeshCollider* mc = ball.GetComponentInHierarchy<MeshCollider>()) mc->SetTrigger(false);
    // Bounces off the defender: from the nearest point of his collider, through the ball.
    Vector3 from = other.ClosestPoint(ball.Position());
    RigidBody& rb = GetOrAddRigidBody(ball);
    rb.SetVelocity(Vector3::Zero());
    rb.AddForce((ball.Position() - from).Normalized() * 4.0f, ForceMode::VelocityChange);
    if (pc) pc->EndGame(WhoStops::All, PlayLost::Yes);
  }
}

void BallPhysics::DodgeText() {
  StartSequence(DelayedDodgeText(), "DelayedDodgeText");
  if (PlayerController* pc = PC.Get()) pc->fillBar();
}

TimedSequence BallPhysics::DelayedDodgeText() {
  if (timeLastText > 0.0f) co_return;
  timeLastText += 0.25f;
  Engine& e = GetEngine();
  Random& rng = e.GetRandom();
  if (!ballText) {
    e.GetLog().Warning("BallPhysics: no praise text template on \"" + Object().Name() + "\"");
    co_return;
  }
  Vector3 at = Object().Position() + Vector3(rng.Range(-1.0f, 1.0f), 0.0f, 0.0f);
  SceneObject* clone = e.Clone(ballText, at, Quaternion::Identity());
  TextLabel* label = clone->GetComponentInHierarchy<TextLabel>();
  if (!label) {
    e.GetLog().Warning("BallPhysics: the praise text template has no text label");
    co_return;
  }
  Handle<TextLabel> text = label;
  Handle<UiRect> rect = &label->Rect();
  label->SetText(texts[static_cast<size_t>(rng.Range(0, TEXT_COUNT))]);
  // Facing the camera, tilted a little. Without a main camera (after a touchdown) it keeps its pose.
  if (Camera* cam = FindMainCamera(e)) {
    SceneObject& o = label->Object();
    o.SetRotation(Quaternion::LookRotation(cam->Object().Position() - o.Position()));
    Vector3 euler = o.LocalEulerAngles();
    o.SetLocalEulerAngles({euler.x, euler.y, euler.z + rng.Range(-15.0f, 15.0f)});
  }

  // One step per frame, the first in this frame: rise, grow, and fade by `alpha(elapsed)`.
  // Once the ball is free every step ends invisible, with elapsed pinned at 0.25.
  float elapsed = 0.0f;
  auto step = [&](bool fadeIn) {
    TextLabel* t = text.Get();
    UiRect* r = rect.Get();
    if (!t || !r) return false;
    float dt = e.GetTime().DeltaTime();
    elapsed += dt;
    t->SetColor(Color(1, 1, 1, fadeIn ? elapsed * 5.0f : 1.0f - 2.0f * elapsed));
    SceneObject& o = t->Object();
    o.SetPosition(o.Position() + Vector3::Up() * (4.0f * dt));
    r->SetLocalScale(r->LocalScale() + Vector3(-1.0f, 1.0f, 1.0f) * dt);
    if (isFree) {
      t->SetColor(Color(1, 1, 1, 0));
      elapsed = 0.25f;
    }
    return true;
  };
  while (elapsed < 0.2f) {
    if (!step(true)) co_return;
    co_await WaitFrame{};
  }
  elapsed = 0.0f;
  while (elapsed < 0.5f) {
    if (!step(false)) co_return;
    co_await WaitFrame{};
  }
  // The clone stays, invisible, until the scene goes.
}

}  // namespace game
