// The front end of the real game scene drawn offscreen (no display needed), reached through its
// own controls: the main menu, the shop with its turning ball, the fill screen part way and
// full, and a won match with the coins popup. The frames are written as PNG files to
// <build>/tests/screenshots (or $GD_SCREENSHOT_DIR) for a look by eye; the checks hold what a
// player must see in each.

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

#include "engine/anim/AnimationSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/MemoryPreferences.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/EffectsSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/frontend/DemoScene.h"
#include "game/frontend/GUIController.h"
#include "game/frontend/Popup.h"
#include "game/match/FlagsAndNames.h"
#include "game/match/LevelManager.h"
#include "game/offense/PlayerController.h"
#include "game/scene/GameScene.h"

using namespace engine;
using game::GUIController;
using game::LevelManager;

namespace {

constexpr int W = 540, H = 960;

struct Rgb {
  int r, g, b;
};

class FrontendShots : public ::testing::Test {
 protected:
  void SetUp() override {
    LevelManager::ResetStatics();
    game::FlagsAndNames::ResetStatics();
    EngineConfig c;
    c.screenWidth = W;
    c.screenHeight = H;
    c.seed = 5;
    c.assetDir = GD_DEFAULT_ASSET_DIR;
    engine = std::make_unique<Engine>(c);
    engine->GetLog().SetCapture(true);
    if (!platform.Open(*engine, {W, H, true, "front end shots"})) {
      auto errors = engine->GetLog().CapturedTexts(LogType::Error);
      GTEST_SKIP() << "no offscreen GL context could be made (no EGL / offscreen driver here): "
                   << (errors.empty() ? "" : errors.back());
    }
    auto p = std::make_unique<MemoryPreferences>();
    prefs = p.get();
    engine->SetPreferences(std::move(p));
    engine->AddModule(std::make_unique<PhysicsWorld>(*engine));
    engine->AddModule(std::make_unique<AnimationSystem>(*engine));
    EffectsSystem::Ensure(*engine);
    ASSERT_TRUE(engine->AddModule(std::make_unique<Renderer>(*engine))->Ready());
    ui = engine->AddModule(std::make_unique<UiSystem>(*engine));
    game::RegisterGameScene(*engine);
  }
  void TearDown() override {
    if (engine) engine->Shutdown();
    engine.reset();
    platform.Close();
    LevelManager::ResetStatics();
    game::FlagsAndNames::ResetStatics();
  }

  // A player with a few matches behind him: skin 0 owned, skin 1 equipped, the rest for sale,
  // skin 3 being unlocked.
  void SavedPlayer(int fillPercent) {
    prefs->Preload("Level", 6);
    prefs->Preload("Gold", 700);
    prefs->Preload("Season", 1);
    prefs->Preload("Name", "Sam");
    prefs->Preload("Skin0", 2);
    prefs->Preload("Skin1", 1);
    for (int n = 2; n < 7; ++n) prefs->Preload("Skin" + std::to_string(n), 0);
    prefs->Preload("fillSkinID", 3);
    prefs->Preload("fillSkinPercent", fillPercent);
  }

  void Frames(int n, bool capture = false) {
    ASSERT_EQ(platform.Run(*engine, RunOptions::Fixed(n, 1.0 / 60.0, capture)), n);
  }
  void Save(const char* name) {
    std::string dir = GD_SCREENSHOT_DIR;
    if (const char* keep = std::getenv("GD_SCREENSHOT_DIR")) dir = keep;
    std::filesystem::create_directories(dir);
    std::string path = (std::filesystem::path(dir) / name).string();
    EXPECT_TRUE(platform.SaveScreenshot(path)) << path;
  }
  Rgb Pixel(Vector2 p) const {
    auto c = platform.PixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
    return {c[0], c[1], c[2]};
  }
  void Press(const std::string& path) {
    SceneObject* o = Find(path);
    ASSERT_NE(o, nullptr) << path;
    Button* b = o->GetComponent<Button>();
    ASSERT_NE(b, nullptr) << path;
    ASSERT_TRUE(ui->Click(*b)) << path;
  }
  SceneObject* Find(const std::string& path) {
    SceneObject* canvas = engine->FindObject("Canvas");
    return canvas ? canvas->FindChild(path) : nullptr;
  }
  GUIController& GC() { return *engine->FindFirst<GUIController>(); }

  Platform platform;  // outlives the engine and its renderer
  std::unique_ptr<Engine> engine;
  MemoryPreferences* prefs = nullptr;
  UiSystem* ui = nullptr;
};

TEST_F(FrontendShots, MainMenuWithItsShopAndFreeBallControls) {
  SavedPlayer(25);
  Frames(40, true);
  Save("frontend_menu.png");
  for (const char* control : {"Menu/Shop", "Menu/FreeBall", "Menu/Play"}) {
    SceneObject* o = Find(control);
    ASSERT_NE(o, nullptr) << control;
    EXPECT_TRUE(o->ActiveInHierarchy()) << control;
  }
  EXPECT_EQ(GC().currentScreen, 0);
}

TEST_F(FrontendShots, ShopWithEquippedOwnedAndPricedSkinsAndTheTurningBall) {
  SavedPlayer(25);
  Frames(10);
  Press("Menu/Shop");
  // Faded in; then the shot a moment after the turntable has squared up on its next ball.
  auto* demo = engine->FindFirst<game::DemoScene>();
  ASSERT_NE(demo, nullptr);
  for (int i = 0; i < 200 && demo->currentIndex == 0; ++i) Frames(1);
  ASSERT_EQ(demo->currentIndex, 1);
  Frames(8, true);
  Save("frontend_shop.png");
  EXPECT_EQ(GC().currentScreen, 1);
  // The dark blue Midnight ball turns where the shop leaves the screen clear: its leather
  // around the middle of the turntable, not the green of the field behind.
  Vector3 s = FindMainCamera(*engine)->WorldToScreenPoint(demo->Object().Position());
  EXPECT_GT(s.y, H * 0.55f);
  int ballPixels = 0;
  for (int dx = -40; dx <= 40; dx += 8) {
    Rgb c = Pixel({s.x + static_cast<float>(dx), s.y});
    ballPixels += c.b > c.g + 8 && c.b > c.r + 8 && c.g < 120;
  }
  EXPECT_GE(ballPixels, 4);
}

TEST_F(FrontendShots, FillScreenPartWayAndFull) {
  struct Case {
    int percent;
    const char* file;
    bool get;
  } cases[] = {{50, "frontend_fill_50.png", false}, {100, "frontend_fill_100.png", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    TearDown();
    SetUp();
    SavedPlayer(c.percent);
    Frames(10);
    Press("Menu/FreeBall");
    Frames(200, true);  // the percentage has counted up by then
    Save(c.file);
    EXPECT_EQ(GC().currentScreen, 3);
    EXPECT_EQ(GC().percentageText->Text(), std::to_string(c.percent) + "%");
    EXPECT_EQ(GC().buttonGet->ActiveSelf(), c.get);
    EXPECT_EQ(GC().buttonPlus->ActiveSelf(), !c.get);
  }
}

TEST_F(FrontendShots, WonMatchWithTheCoinsPopup) {
  SavedPlayer(0);
  Frames(10);
  // From the menu through the opponent search to the pre-play screen, as a player goes.
  Press("Menu/Play");
  auto* pc = engine->FindFirst<game::PlayerController>();
  for (int i = 0; i < 400 && !LevelManager::inGame; ++i) Frames(1);
  ASSERT_TRUE(LevelManager::inGame);
  Frames(30);
  // The first tap starts the play; at full time the player leads.
  Vector3 mate = FindMainCamera(*engine)->WorldToScreenPoint(engine->FindObject("Teammate2")->Position());
  engine->GetInput().TapAt({mate.x, mate.y});
  Frames(20);
  ASSERT_TRUE(pc->levelStarted);
  LevelManager::yourScore = 4;
  LevelManager::enemyScore = 1;
  LevelManager::timeLeft = 0.15f;
  Frames(50, true);  // the card fades in; the popup is at its brightest
  Save("frontend_victory.png");
  auto* popup = engine->FindFirst<game::Popup>();
  ASSERT_NE(popup, nullptr);
  EXPECT_GT(popup->Object().GetComponent<PanelGroup>()->Alpha(), 0.5f);
  EXPECT_EQ(popup->Object().FindChild("Amount")->GetComponent<TextLabel>()->Text(), "+100");
  Vector3 s = FindMainCamera(*engine)->WorldToScreenPoint(popup->Object().Position());
  EXPECT_GT(s.x, 0.0f);
  EXPECT_LT(s.x, W);
  EXPECT_GT(s.y, 0.0f);
  EXPECT_LT(s.y, H * 0.5f);
}

TEST_F(FrontendShots, SettingsShowTheSoundSwitchesAsStored) {
  SavedPlayer(25);
  prefs->Preload("MusicOn", 0);
  Frames(10);
  engine->FindFirst<LevelManager>()->OpenSettings();
  Frames(40, true);
  Save("frontend_settings.png");
  // A gold tick in the sound's box, none in the music's.
  auto tick = [&](const char* name) {
    Vector2 centre = Find(std::string("Settings/Card/") + name)->GetComponent<UiRect>()->ScreenCenter();
    int gold = 0;
    for (int dx = -12; dx <= 12; dx += 3)
      for (int dy = -12; dy <= 12; dy += 3) {
        Rgb c = Pixel({centre.x + static_cast<float>(dx), centre.y + static_cast<float>(dy)});
        gold += c.r > 200 && c.g > 150 && c.b < 120;
      }
    return gold >= 3;
  };
  EXPECT_TRUE(tick("SoundOn"));
  EXPECT_FALSE(tick("MusicOn"));
}

}  // namespace
