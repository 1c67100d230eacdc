#pragma once

// The real game scene, headless, with a fixed frame time of 1/60 s and taps injected at the
// teammates' projected screen positions, so they go through the real ray cast.

#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/MemoryPreferences.h"
#include "engine/render/Camera.h"
#include "game/match/FlagsAndNames.h"
#include "game/match/LevelManager.h"
#include "game/offense/PlayerController.h"
#include "game/scene/GameInstall.h"
#include "sdk/FakeRatePopup.h"
#include "sdk/FakeSocialSdk.h"

namespace gametest {

inline engine::EngineConfig HeadlessConfig() {
  engine::EngineConfig c;
  c.fixedDt = 1.0 / 60.0;
  c.seed = 7;
  c.assetDir = GD_TEST_ASSET_DIR;
  return c;
}

class GameFixture : public ::testing::Test {
 protected:
  std::unique_ptr<engine::Engine> engine;
  engine::MemoryPreferences* prefs = nullptr;
  std::shared_ptr<sdk::FakeSocialSdk> social = std::make_shared<sdk::FakeSocialSdk>();
  std::shared_ptr<sdk::FakeRatePopup> rate = std::make_shared<sdk::FakeRatePopup>();

  void SetUp() override {
    game::LevelManager::ResetStatics();
    game::FlagsAndNames::ResetStatics();
    engine = std::make_unique<engine::Engine>(MakeConfig());
    engine->SetHookFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
    auto p = std::make_unique<engine::MemoryPreferences>();
    prefs = p.get();
    engine->SetPreferences(std::move(p));
    game::GameInstallOptions install;
    install.makeSdks = [this](engine::Engine&) {
      sdk::SdkSet sdks;
      sdks.social = social;
      sdks.ratePopup = rate;
      return sdks;
    };
    Customize(install);
    game::InstallGame(*engine, install);
  }
  virtual engine::EngineConfig MakeConfig() { return HeadlessConfig(); }
  // A test's own additions to the install (an audio sink, for one).
  virtual void Customize(game::GameInstallOptions& install) {}
  void TearDown() override {
    engine.reset();
    game::LevelManager::ResetStatics();
    game::FlagsAndNames::ResetStatics();
  }

  engine::Engine& E() { return *engine; }
  game::PlayerController& PC() { return *E().FindFirst<game::PlayerController>(); }
  game::LevelManager& LM() { return *E().FindFirst<game::LevelManager>(); }

  // The skins of a player who has played before: the classic ball equipped, the rest to win,
  // skin 1 being unlocked. A load with it draws nothing from the random source.
  void PreloadSkinSave() {
    prefs->Preload("Skin0", 1);
    for (int n = 1; n < 7; ++n) prefs->Preload("Skin" + std::to_string(n), 0);
    prefs->Preload("fillSkinID", 1);
    prefs->Preload("fillSkinPercent", 0);
  }

  // A play of a running match at a level past the first match's special line-up.
  void StartInMatch(int level = 3) {
    prefs->Preload("Level", level);
    prefs->Preload("Gold", 100);
    prefs->Preload("Season", 1);
    PreloadSkinSave();
    game::LevelManager::inGame = true;
    E().Step();
  }

  engine::SceneObject* Teammate(int index) { return E().FindObject("Teammate" + std::to_string(index)); }

  engine::Vector2 ScreenPointOf(engine::SceneObject& teammate) {
    engine::Camera* cam = engine::FindMainCamera(E());
    engine::Vector3 p = cam->WorldToScreenPoint(teammate.Position());
    return {p.x, p.y};
  }
  // Press now; the release comes a frame later. The press is seen by the next step.
  void TapOn(engine::SceneObject& teammate) { E().GetInput().TapAt(ScreenPointOf(teammate)); }
  void TapAt(engine::Vector2 pixel) { E().GetInput().TapAt(pixel); }
  // Sky: above the stands, where no pick collider is.
  void TapNothing() { E().GetInput().TapAt({5, static_cast<float>(E().GetInput().ScreenHeight() - 5)}); }
  // Starts the play with a tap, then lets the clock run out with the given score.
  void FinishAtFullTime(int yours, int theirs) {
    TapOn(*Teammate(1));
    E().Step();
    ASSERT_TRUE(PC().levelStarted);
    game::LevelManager::yourScore = yours;
    game::LevelManager::enemyScore = theirs;
    game::LevelManager::timeLeft = 0.05f;
    E().Step();
  }
};

}  // namespace gametest
