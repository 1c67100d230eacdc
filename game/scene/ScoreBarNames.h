#pragma once

// The score bar's tag of the opponent: the name the pre-play screen shows (cut to its 8
// characters), kept up to date, since the name is picked when the match starts. The tag (the
// label's parent) is hidden while there is no name.

#include "engine/core/Handle.h"
#include "engine/core/Script.h"
#include "engine/ui/TextLabel.h"
#include "game/match/LevelManager.h"

namespace game {

class ScoreBarNames : public engine::Script {
 public:
  engine::Handle<engine::TextLabel> opponent;

  void OnStart() override { OnTick(); }
  void OnTick() override {
    engine::TextLabel* t = opponent.Get();
    if (!t) return;
    const std::string& name = LevelManager::curEnemyName;
    if (t->Text() != name) t->SetText(name);
    if (engine::SceneObject* tag = t->Object().Parent(); tag && tag->ActiveSelf() == name.empty())
      tag->SetActive(!name.empty());
  }
};

}  // namespace game
