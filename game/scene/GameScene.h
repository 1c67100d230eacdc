#pragma once

// The game scene (scene index 0), built in code: the field, the offense, the cameras, the balls,
// the match controller and every panel of the game.

#include <string>

#include "engine/core/Engine.h"

namespace engine {
class PanelGroup;
}

namespace game {

class BackNavigator;
class DataController;
class GUIController;
class LevelManager;
class PlayerController;
class Skins;

struct GameSceneParts {
  engine::Handle<LevelManager> levelManager;
  engine::Handle<PlayerController> offense;
};

// Registers the game scene as scene 0 of the engine.
void RegisterGameScene(engine::Engine& e);
// Builds the scene into the engine now (the builder registered above).
GameSceneParts BuildGameScene(engine::Engine& e);

// The physics layer matrix of the game.
void SetUpLayers(engine::Engine& e);

// Scene parts, one file each.
void BuildField(engine::Engine& e);
engine::SceneObject* BuildCanvas(engine::Engine& e, LevelManager& lm, PlayerController& pc);
engine::PanelGroup* BuildSettings(engine::Engine& e, engine::SceneObject* canvas, LevelManager& lm);
void BuildOffense(engine::Engine& e, PlayerController& pc);
void BuildDefenseTemplates(engine::Engine& e, LevelManager& lm);
// A skin's ball as the offense carries it (leather, laces, stripes), without any physics; the
// offense's balls and the shop's turntable share it. `scale` is the model's scale.
engine::SceneObject* BuildBallModel(engine::Engine& e, engine::SceneObject* parent, const std::string& name,
                                    const Skins& skin, engine::Vector3 scale);
void BuildFrontEnd(engine::Engine& e, engine::SceneObject& canvas, LevelManager& lm, DataController& dc,
                   GUIController& gc);
// The pause panel and the quit question, over the rest of the canvas (build them last), with the
// script that answers Back.
BackNavigator* BuildPausePanels(engine::Engine& e, engine::SceneObject& canvas, LevelManager& lm,
                                GUIController& gc);

}  // namespace game
