#include "game/defense/AIController.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/AnimationController.h"
#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/defense/BodyControll.h"
#include "game/offense/PlayerController.h"

namespace game {

using namespace engine;

namespace {

bool IsForeArm(const SceneObject& o) { return o.Name().find("ForeArm") != std::string::npos; }

}  // namespace

SceneObject* AIController::BodyModel() const {
  if (SceneObject* man = Object().FindChild("Man")) return man;
  return Object().FindChild("Enemy");
}

void AIController::OnStart() {
  Engine& e = GetEngine();
  PC = e.FindFirst<PlayerController>();
  if (AnimationController* a = Object().GetComponentInHierarchy<AnimationController>()) {
    a->SetFloat("Offset", e.GetRandom().Range(0.0f, 1.0f));
    if (isGkBase) a->SetSpeed(0.5f);
  }
  if (SphereCollider* sphere = Object().GetComponentInHierarchy<SphereCollider>())
    sphere->SetRadius(actionRadius);
  RagdollState(false);
}

void AIController::OnTick() {
  Engine& e = GetEngine();
  SceneObject& self = Object();
  const float dt = e.GetTime().DeltaTime();

  // The goalkeeper's sway: every controller that is not a direct child of this object.
  if (isGkBase) {
    float z = 5.0f * std::sin(PI / 2.0f + 1.25f * e.GetTime().TimeSinceStart());
    if (!swayKnown_ || swayVersion_ != e.HierarchyVersion()) {
      swayControllers_.clear();
      for (AnimationController* a : self.GetComponentsInHierarchy<AnimationController>())
        swayControllers_.emplace_back(a);
      swayVersion_ = e.HierarchyVersion();
      swayKnown_ = true;
    }
    for (const Handle<AnimationController>& h : swayControllers_) {
      AnimationController* a = h.Get();
      if (!a) continue;
      SceneObject& o = a->Object();
      if (o.Parent() == &self) continue;
      Vector3 euler = o.LocalEulerAngles();
      o.SetLocalEulerAngles({euler.x, euler.y, z});
    }
  }

  // No ball: asleep and idle, every frame.
  PlayerController* pc = PC.Get();
  SceneObject* ball = pc ? pc->ball.Get() : nullptr;
  if (!ball) {
    nearPlayer = false;
    ChangeAnimState(Action::Idle);
  }

  switch (currentType) {
    case Type::Static: {
      if (!nearPlayer || !ball || self.Position().z <= ball->Position().z) break;
      Vector3 b = ball->Position();
      if (!isGkBase) {
        ChaseStep(b, b, dt);
        if (act != Action::Jump && LeapConditions(b)) ChangeAnimState(Action::Jump);
      } else {
        // The goalkeeper runs at the carrier, and dives once the ball is within 10 units.
        SceneObject* carrier = pc->curHolder.Get();
        ChaseStep(carrier ? carrier->Position() : b, b, dt);
        if (self.Position().z - b.z < 10.0f && act != Action::GkJump) ChangeAnimState(Action::GkJump);
      }
      prevDistanceToBall = distanceToBall;
      prevBallPos = ballPos;
      break;
    }
    case Type::RunLeftRight: {
      // Runs all the time, awake or not, ball or not; never leaps.
      if (act == Action::Idle) ChangeAnimState(Action::Run);
      if (self.Position().x < leftLimit) runDir = 1.0f;
      if (self.Position().x > rightLimit) runDir = -1.0f;
      self.SetPosition(self.Position() + Vector3::Right() * (runDir * dt * runSpeed));
      Quaternion look = Quaternion::LookRotation(Vector3::Right() * runDir);
      self.SetRotation(Quaternion::Slerp(self.Rotation(), look, 8.0f * dt));
      break;
    }
    case Type::RunForward: {
      if (!nearPlayer) break;
      if (act == Action::Idle) ChangeAnimState(Action::Run);
      self.SetPosition(self.Position() + Vector3::Back() * (dt * runSpeed));
      if (!ball) break;
      ballPos = ball->Position();
      distanceToBall = Vector3::Distance(self.Position(), ballPos);
      if (act == Action::Idle) ChangeAnimState(Action::Run);
      // Only at a pass in flight.
      if (pc->targetHolder && act != Action::Jump && LeapConditions(ballPos)) ChangeAnimState(Action::Jump);
      prevDistanceToBall = distanceToBall;
      prevBallPos = ballPos;
      break;
    }
  }

  // The velocity is measured last; after a leap this reads the object that is about to be destroyed.
  velocity = self.Position() - prevPos;
  prevPos = self.Position();
}

void AIController::ChaseStep(Vector3 aimFrom, Vector3 ball, float dt) {
  SceneObject& self = Object();
  Vector3 pos = self.Position();
  // One unit beyond the target once level with it, so the figure runs through rather than stops.
  Vector3 aim = pos.z - aimFrom.z > 1.0f ? Vector3(aimFrom.x, pos.y, aimFrom.z)
                                         : Vector3(aimFrom.x, pos.y, aimFrom.z + 1.0f);
  Vector3 d = aim - pos;
  d.y = 0.0f;
  pos += d.Normalized() * (runSpeed * dt);
  self.SetPosition(pos);
  self.SetRotation(Quaternion::Slerp(self.Rotation(), Quaternion::LookRotation(aim - pos), 32.0f * dt));
  ballPos = ball;
  distanceToBall = Vector3::Distance(pos, ballPos);
  if (act == Action::Idle) ChangeAnimState(Action::Run);
}

bool AIController::LeapConditions(Vector3 ball) const {
  // Close; or level with the ball or past it; or within 8 units, with the ball just starting to
  // move away and not coming back down the field.
  return distanceToBall < 4.0f || Object().Position().z - ball.z < 1.0f ||
         (distanceToBall < 8.0f && distanceToBall > prevDistanceToBall && ballPos.z >= prevBallPos.z);
}

void AIController::ChangeAnimState(Action a) {
  AnimationController* anim = Object().GetComponentInHierarchy<AnimationController>();
  switch (a) {
    case Action::Idle:
      act = Action::Idle;
      if (anim) anim->SetTrigger("Idle");
      break;
    case Action::Run:
      act = Action::Run;
      if (anim) anim->SetTrigger("Run");
      break;
    case Action::Jump:
      if (isGkBase) return;
      act = Action::Jump;
      RagdollState(true);
      break;
    case Action::GkJump:
      if (!isGkBase) return;
      act = Action::GkJump;
      RagdollState(true);
      break;
  }
}

void AIController::RagdollState(bool state) {
  SceneObject& self = Object();
  // A figure without a body model never becomes a ragdoll.
  SceneObject* model = BodyModel();
  if (!model) return;
  PlayerController* pc = PC.Get();
  const bool fieldGoal = pc && pc->fieldGoal;
  SceneObject* ball = pc ? pc->ball.Get() : nullptr;

  // The animation drives the figure, or its bodies do: never both.
  for (AnimationController* a : self.GetComponentsInHierarchy<AnimationController>()) a->SetEnabled(!state);

  // A goalkeeper's animated parts other than the body model go their own way, on timers of
  // their own. The lookups below see the hierarchy without them.
  if (isGkBase && state) {
    float t = fieldGoal ? 3.0f : 1.5f;
    for (BodyControll* bc : model->GetComponentsInHierarchy<BodyControll>()) bc->Deactivate(t);
    for (AnimationController* a : self.GetComponentsInHierarchy<AnimationController>())
      if (&a->Object() != model) a->Object().Detach();
  }

  // Every body: animated (kinematic) or launched at the ball.
  for (RigidBody* rb : self.GetComponentsInHierarchy<RigidBody>()) {
    rb->SetKinematic(!state);
    if (state) Launch(*rb, ball);
  }
  // The root's own body is the opposite: free while animated, held during the leap.
  if (RigidBody* own = self.GetComponent<RigidBody>()) own->SetKinematic(state);
  // Animated, only the root's own colliders act; as a ragdoll, only the skeleton's.
  for (Collider* c : self.GetComponentsInHierarchy<Collider>()) {
    if (c->IsTrigger()) continue;
    c->SetEnabled(state);
    c->SetMaterial(rag);
  }
  for (Collider* c : self.GetComponents<Collider>())
    if (!c->IsTrigger()) c->SetEnabled(!state);

  // The body outlives the defender: its own script owns the timer that retires it.
  if (state) {
    SceneObject* parent = model->Parent();
    model->Detach();
    if (BodyControll* bc = model->GetComponent<BodyControll>())
      bc->Deactivate(fieldGoal ? 3.0f : 0.5f);
    else
      GetEngine().GetLog().Warning("AIController: body model \"" + model->Name() + "\" has no BodyControll");
    if (parent) GetEngine().Destroy(parent);
  }
}

void AIController::Launch(RigidBody& body, const SceneObject* ball) {
  SceneObject& part = body.Object();
  const bool foreArm = IsForeArm(part);
  if (!isGkBase) {
    body.SetVelocity(velocity * 30.0f);
    if (!ball) return;  // nothing to lunge at
    // High parts of the body, the forearms most, lunge hard at the ball; low parts barely move.
    float k = std::fmin(0.5f * part.Position().y, 1.0f);
    if (foreArm) k += 0.25f;
    Vector3 aim = ball->Position() + Vector3(0.0f, 0.0f, 1.0f);
    Vector3 dv = (aim - Object().Position()).Normalized() * (0.025f * std::pow(k + 0.975f, 10.0f)) +
                 Vector3::Up() * (0.5f * std::pow(k + 0.25f, 6.0f));
    body.AddForce(dv, ForceMode::VelocityChange);
    return;
  }
  if (!ball) return;
  const SceneObject& root = part.Root();
  float dy = part.Position().y - root.Position().y;
  float D = (dy + 2.0f) * (dy + 2.0f);
  if (foreArm) D += 0.5f;
  float A = std::pow(std::fabs(root.Position().y), 0.1f);
  Vector3 aim = ball->Position() + Vector3(0.0f, 0.0f, 1.0f);
  // A ball flying free (the field-goal shot): dive at a point 8 units ahead along its flight.
  if (const RigidBody* ballBody = ball->GetComponent<RigidBody>())
    aim = ball->Position() + ballBody->Velocity().Normalized() * 8.0f;
  body.AddForce((aim - root.Position()).Normalized() * (0.75f * D * A), ForceMode::VelocityChange);
}

}  // namespace game
