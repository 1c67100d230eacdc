#include "game/scene/GameScene.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Light.h"
#include "game/frontend/DataController.h"
#include "game/frontend/GUIController.h"
#include "game/match/AdManager.h"
#include "game/match/FlagsAndNames.h"
#include "game/match/LevelManager.h"
#include "game/offense/PlayerController.h"
#include "game/scene/Layers.h"

namespace game {

using namespace engine;

void SetUpLayers(Engine& e) {
  PhysicsWorld* w = PhysicsWorld::Of(e);
  if (!w) return;
  using namespace layers;
  // Start from "nothing touches" for the layers the scene uses, then allow what the game needs.
  const int used[] = {DEFAULT,  GROUND, TEAMMATE, PICK, BALL,          NEAR_MISS, KEEP_CURVE,
                      DEFENDER, SENSE,  SPENT,    WAKE, TEAMMATE_BODY, GOAL,      POSTS};
  for (int a : used)
    for (int b : used) w->SetLayerCollision(a, b, false);
  auto allow = [&](int a, int b) { w->SetLayerCollision(a, b, true); };
  for (int solid : {DEFAULT, BALL, DEFENDER, SPENT, TEAMMATE_BODY}) allow(GROUND, solid);
  allow(DEFAULT, DEFAULT);
  allow(DEFAULT, BALL);
  // The ball: intercepted by defenders' bodies, scores in the goal volume, bounces off the posts.
  allow(BALL, DEFENDER);
  allow(BALL, GOAL);
  allow(BALL, POSTS);
  allow(BALL, KEEP_CURVE);
  // A defender's head leaving the near-miss volume is a near miss.
  allow(NEAR_MISS, DEFENDER);
  // Teammates are knocked down by defenders' bodies; their own skeletons tumble on defenders too.
  allow(TEAMMATE, DEFENDER);
  allow(TEAMMATE_BODY, DEFENDER);
  allow(TEAMMATE_BODY, TEAMMATE_BODY);
  // Defenders pass through each other: their free-standing root bodies would otherwise shove and
  // spin one another where a group's scatter overlaps them, and a ragdoll switched on mid-stride
  // would start by pushing its own limbs apart.
  allow(DEFENDER, POSTS);
  // The offense wakes defenders.
  allow(WAKE, SENSE);
  // Spent bodies still lie on the field, on each other and on the posts, and touch nothing else.
  allow(SPENT, SPENT);
  allow(SPENT, POSTS);
}

GameSceneParts BuildGameScene(Engine& e) {
  SetUpLayers(e);

  SceneObject* sun = e.CreateObject("Sun");
  sun->SetRotation(Quaternion::Euler(50.0f, -30.0f, 0.0f));
  sun->AddComponent<Light>();

  BuildField(e);

  // Scripts that run timed sequences sit on objects the game never deactivates.
  SceneObject* lmObj = e.CreateObject("LevelManager");
  LevelManager* lm = lmObj->AddComponent<LevelManager>();
  SceneObject* dataObj = e.CreateObject("DataController");
  DataController* dc = dataObj->AddComponent<DataController>();
  GUIController* gc = e.CreateObject("GUIController")->AddComponent<GUIController>();
  e.CreateObject("FlagsAndNames")->AddComponent<FlagsAndNames>();
  // Opened in the browser by the settings panel's terms and privacy controls.
  e.CreateObject("AdManager")->AddComponent<AdManager>()->privacyPolicyUrl =
      "https://gridiron-dash.example/privacy";

  SceneObject* players = e.CreateObject("Players");
  PlayerController* pc = players->AddComponent<PlayerController>();
  pc->DC = dc;
  pc->levelStarted = false;
  BuildOffense(e, *pc);
  SceneObject* canvas = BuildCanvas(e, *lm, *pc);
  BuildFrontEnd(e, *canvas, *lm, *dc, *gc);
  BuildPausePanels(e, *canvas, *lm, *gc);
  BuildDefenseTemplates(e, *lm);
  return {lm, pc};
}

void RegisterGameScene(Engine& e) {
  e.RegisterScene(0, [](Engine& eng) { BuildGameScene(eng); });
}

}  // namespace game
