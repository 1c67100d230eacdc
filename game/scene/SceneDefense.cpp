// The opponent's templates: the defender groups of the line-up and the goalkeepers.
//
// A defender is built like this (the goalkeeper the same, with his own kit and stance):
//
//   "Defender" / "Keeper" root, layer 12: AIController, a rigid body, a solid box of its own
//   ├─ "ActionSphere", layer 13: EnemyTrigger and a trigger sphere (the first sphere collider of
//   │                             the hierarchy: AIController sizes it to its action radius)
//   └─ "Enemy", layer 12: the body model with its controller and BodyControll; below it the bones
//                         (layer 12), each with a collider and a kinematic body
//
// While the figure is animated only the root's box acts: it intercepts the ball and tackles the
// carrier. At the leap only the bones act, flung at the ball.

#include <string>
#include <vector>

#include "engine/anim/AnimationController.h"
#include "engine/anim/HumanRig.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/defense/AIController.h"
#include "game/defense/BodyControll.h"
#include "game/defense/EnemyTrigger.h"
#include "game/match/Holder.h"
#include "game/match/LevelManager.h"
#include "game/scene/FigureBuilder.h"
#include "game/scene/FigureGraphs.h"
#include "game/scene/Figures.h"
#include "game/scene/GameScene.h"
#include "game/scene/Layers.h"

namespace game {

using namespace engine;

namespace {

using Type = AIController::Type;

// The surface of every ragdoll: grippy, hardly bouncing, so a spent body stays where it lands.
PhysicsMaterial Rag() {
  PhysicsMaterial m;
  m.friction = 0.8f;
  m.bounciness = 0.05f;
  return m;
}

// Height of a goalkeeper's root above the ground: the line-up places him at y = 1.
constexpr float KEEPER_ROOT_HEIGHT = 1.0f;

struct DefenderPlacement {
  Type type;
  Vector3 local;  // inside its group, before the scatter
  float leftLimit = -8.0f;
  float rightLimit = 8.0f;
};

struct KeeperSpec {
  const char* name;
  float runSpeed;
  float actionRadius;
};

// The root: script, body, own box and the action sphere. `feet` is the ground's height in the
// root's frame.
AIController* FillRoot(Engine& e, SceneObject& d, bool keeper, float feet, Vector3 boxSize) {
  d.SetLayer(layers::DEFENDER);
  AIController* ai = d.AddComponent<AIController>();
  ai->isGkBase = keeper;
  ai->rag = Rag();
  RigidBody* rb = d.AddComponent<RigidBody>();
  rb->SetKinematic(true);  // RagdollState(false) at start frees it
  rb->SetMass(80.0f);
  rb->SetDrag(1.0f);
  rb->SetAngularDrag(5.0f);
  BoxCollider* own = d.AddComponent<BoxCollider>();
  own->SetSize(boxSize);
  own->SetCenter({0.0f, feet + boxSize.y / 2.0f + 0.005f, 0.0f});

  SceneObject* sense = e.CreateObject("ActionSphere", &d);
  sense->SetLayer(layers::SENSE);
  sense->SetLocalPosition({0.0f, feet + 1.0f, 0.0f});
  sense->AddComponent<EnemyTrigger>();
  SphereCollider* sphere = sense->AddComponent<SphereCollider>();
  sphere->SetRadius(ai->actionRadius);
  sphere->SetTrigger(true);
  return ai;
}

void FillDefender(Engine& e, SceneObject& d, const DefenderPlacement& s, int number) {
  AIController* ai = FillRoot(e, d, false, 0.0f, {0.8f, 1.85f, 0.55f});
  ai->currentType = s.type;
  ai->leftLimit = s.leftLimit;
  ai->rightLimit = s.rightLimit;
  SceneObject* model = BuildFigure(e, d, FigureKind::Defender, FigureLook::Defense(number));
  model->AddComponent<BodyControll>();
}

// A goalkeeper's body model carries its controller itself, with the bones right below: every
// body of the figure must still be under the root when the dive launches them, and the dive
// cuts loose every other animated part first.
void FillKeeper(Engine& e, SceneObject& root, const KeeperSpec& s) {
  AIController* ai = FillRoot(e, root, true, -KEEPER_ROOT_HEIGHT, {1.0f, 1.85f, 0.6f});
  ai->currentType = Type::Static;
  ai->runSpeed = s.runSpeed;
  ai->actionRadius = s.actionRadius;
  FigureOptions o = FigureBuilder::OptionsFor(FigureKind::Defender);
  o.look = FigureLook::For(FigureKind::Goalkeeper);
  o.layer = layers::DEFENDER;
  o.modelPosition = {0.0f, HumanRig::HipHeight() - KEEPER_ROOT_HEIGHT, 0.0f};
  FigureParts parts = FigureBuilder::Build(root, o);
  parts.controller->SetGraph(FigureGraphs::GoalkeeperGraph());
  parts.model->AddComponent<BodyControll>();
}

Template Group(const std::string& name, std::vector<DefenderPlacement> placements) {
  return Template{name, [placements](SceneObject& root) {
                    Engine& e = root.GetEngine();
                    root.AddComponent<Holder>();
                    int number = 50;
                    for (const DefenderPlacement& s : placements) {
                      SceneObject* d = e.CreateObject("Defender", &root);
                      d->SetLocalPosition(s.local);
                      d->SetLocalRotation(Quaternion::Euler(0, 180, 0));  // facing the offense
                      FillDefender(e, *d, s, number++);
                    }
                  }};
}

Template Keeper(const KeeperSpec& s) {
  // The clone's root is the goalkeeper himself.
  return Template{s.name, [s](SceneObject& root) { FillKeeper(root.GetEngine(), root, s); }};
}

}  // namespace

void BuildDefenseTemplates(Engine& e, LevelManager& lm) {
  (void)e;
  // Index 0 is the commonest group at low difficulty, index 3 the one that grows with it.
  lm.Holders = {
      Group("Single", {{Type::Static, {0, 0, 0}}}),
      Group("Sweepers", {{Type::RunLeftRight, {-3, 0, 0}, -10, 2}, {Type::RunLeftRight, {3, 0, 2}, -2, 10}}),
      Group("Rush", {{Type::Static, {-2, 0, 0}}, {Type::RunForward, {2, 0, 3}}}),
      Group("Wall", {{Type::Static, {0, 0, 0}},
                     {Type::RunLeftRight, {-4, 0, 2}, -9, 3},
                     {Type::RunForward, {4, 0, 4}}}),
  };
  // Faster and wider awake with the index, which grows with difficulty.
  lm.GKs = {Keeper({"KeeperSlow", 5.0f, 18.0f}), Keeper({"Keeper", 6.5f, 20.0f}),
            Keeper({"KeeperFast", 8.0f, 22.0f})};
}

}  // namespace game
