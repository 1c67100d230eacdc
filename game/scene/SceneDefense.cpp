// The opponent's templates: defender groups for the line-up and the goalkeepers.

#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/defense/AIController.h"
#include "game/defense/EnemyTrigger.h"
#include "game/match/Holder.h"
#include "game/match/LevelManager.h"
#include "game/scene/Figures.h"
#include "game/scene/GameScene.h"
#include "game/scene/Layers.h"

namespace game {

using namespace engine;

namespace {

struct DefenderSpec {
  AIController::Type type;
  Vector3 local;      // inside its group
  float leftLimit = -8.0f;
  float rightLimit = 8.0f;
};

// A defender: the root with its script, its own collider and kinematic body, the action sphere
// that wakes it, and the body model.
void FillDefender(Engine& e, SceneObject* d, AIController::Type type, bool keeper, int number) {
  d->SetLayer(layers::DEFENDER);
  AIController* ai = d->AddComponent<AIController>();
  ai->currentType = type;
  ai->isGkBase = keeper;
  RigidBody* rb = d->AddComponent<RigidBody>();
  rb->SetKinematic(true);
  CapsuleCollider* own = d->AddComponent<CapsuleCollider>();
  own->SetRadius(0.42f);
  own->SetHeight(1.85f);
  own->SetCenter({0, 0.93f, 0});

  SceneObject* sense = e.CreateObject("ActionSphere", d);
  sense->SetLayer(layers::SENSE);
  sense->AddComponent<EnemyTrigger>();
  SphereCollider* sphere = sense->AddComponent<SphereCollider>();
  sphere->SetRadius(ai->actionRadius);
  sphere->SetTrigger(true);

  BuildFigure(e, *d, keeper ? FigureRole::Goalkeeper : FigureRole::Defender, FigureLook::Defense(number));
}

Template Group(const std::string& name, std::vector<DefenderSpec> specs) {
  return Template{name, [specs](SceneObject& root) {
                    Engine& e = root.GetEngine();
                    root.AddComponent<Holder>();
                    int n = 50;
                    for (const DefenderSpec& s : specs) {
                      SceneObject* d = e.CreateObject("Defender", &root);
                      FillDefender(e, d, s.type, false, n++);
                      d->SetLocalPosition(s.local);
                      d->SetLocalRotation(Quaternion::Euler(0, 180, 0));
                      auto* ai = d->GetComponent<AIController>();
                      ai->leftLimit = s.leftLimit;
                      ai->rightLimit = s.rightLimit;
                    }
                  }};
}

Template Keeper(const std::string& name, float runSpeed) {
  return Template{name, [runSpeed](SceneObject& root) {
                    Engine& e = root.GetEngine();
                    // The clone's root is the goalkeeper himself.
                    FillDefender(e, &root, AIController::Type::Static, true, 1);
                    root.GetComponent<AIController>()->runSpeed = runSpeed;
                  }};
}

}  // namespace

void BuildDefenseTemplates(Engine& e, LevelManager& lm) {
  using T = AIController::Type;
  lm.Holders = {
      Group("Single", {{T::Static, {0, 0, 0}}}),
      Group("Sweepers", {{T::RunLeftRight, {-3, 0, 0}, -10, 2}, {T::RunLeftRight, {3, 0, 2}, -2, 10}}),
      Group("Rush", {{T::Static, {-2, 0, 0}}, {T::RunForward, {2, 0, 3}}}),
      Group("Wall", {{T::Static, {0, 0, 0}}, {T::RunLeftRight, {-4, 0, 2}, -9, 3}, {T::RunForward, {4, 0, 4}}}),
  };
  lm.GKs = {Keeper("KeeperSlow", 5.0f), Keeper("Keeper", 6.5f), Keeper("KeeperFast", 8.0f)};
  (void)e;
}

}  // namespace game
