// The drawn game as the bot plays it, offscreen (no display needed): frames of a real play are
// read back and measured.

#include <algorithm>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/platform/SqlitePreferences.h"
#include "game/match/LevelManager.h"
#include "game/offense/PlayerController.h"
#include "game/scene/GameInstall.h"
#include "sdk/AdOverlay.h"
#include "sdk/DesktopSdks.h"
#include "sdk/RatePopupOverlay.h"

#include "Autoplay.h"
#include "TempDir.h"

using namespace engine;

namespace {

// The share of the frame that is light and nearly colourless: what a translucent white sheet
// drawn over the field and the sky leaves. The chalk lines, the posts' base and the white
// letters of the panels stay far below a tenth of a portrait frame.
float LightGreyShare(const Platform& platform) {
  const std::vector<uint8_t>& px = platform.FramePixels();
  size_t light = 0, total = px.size() / 4;
  for (size_t i = 0; i < total; ++i) {
    int r = px[4 * i], g = px[4 * i + 1], b = px[4 * i + 2];
    int hi = std::max({r, g, b}), lo = std::min({r, g, b});
    if (hi >= 170 && hi - lo <= 48) ++light;
  }
  return total ? static_cast<float>(light) / static_cast<float>(total) : 0.0f;
}

// The game as the executable runs it with --autoplay --seed S offscreen: the desktop stand-ins,
// a durable store in a fresh data dir, the overlays that draw.
class BotPlayShots : public ::testing::Test {
 protected:
  void Open(int width, int height, uint64_t seed) {
    EngineConfig c;
    c.screenWidth = width;
    c.screenHeight = height;
    c.fixedDt = 1.0 / 60.0;
    c.seed = seed;
    c.dataDir = dir.Str();
    c.assetDir = GD_TEST_ASSET_DIR;
    engine = std::make_unique<Engine>(c);
    engine->GetLog().SetCapture(true);
    if (!platform.Open(*engine, {width, height, true, "bot play shots"})) {
      auto errors = engine->GetLog().CapturedTexts(LogType::Error);
      GTEST_SKIP() << "no offscreen GL context could be made (no EGL / offscreen driver here): "
                   << (errors.empty() ? "" : errors.back());
    }
    engine->SetPreferences(std::make_unique<SqlitePreferences>(c.dataDir, engine->GetLog()));
    sdk::DesktopSdkConfig sdkConfig;
    sdkConfig.ads.seed = seed;
    sdkConfig.ads.autoClose = true;
    sdkConfig.waitForPing = true;
    game::GameInstallOptions install;
    install.drawing = true;
    install.integration = true;
    install.makeSdks = [this, sdkConfig](Engine& e) {
      sdks = sdk::MakeDesktopSdks(e, sdkConfig);
      sdk::AdOverlay::Install(e, sdks.ads);
      sdk::RatePopupOverlay::Install(e, sdks.ratePopup);
      return sdks.Set();
    };
    game::InstallGame(*engine, install);
    engine->AddModule(std::make_unique<gridiron::AutoplayBot>(*engine, seed));
  }
  void TearDown() override {
    if (engine) engine->Shutdown();
    engine.reset();
    platform.Close();
    game::LevelManager::ResetStatics();
  }
  void Frame(bool capture) { ASSERT_EQ(platform.Run(*engine, RunOptions::Fixed(1, 1.0 / 60.0, capture)), 1); }

  testutil::TempDir dir;
  sdk::DesktopSdks sdks;  // outlive the engine, as in the executable
  Platform platform;
  std::unique_ptr<Engine> engine;
};

// The bot's first field-goal aim at seed 3 runs from about frame 600 to 700, after passes from
// frame 540 on; in that stretch world-space labels lying on the ground beside the camera were
// once blown up over a third to three quarters of the frame.
TEST_F(BotPlayShots, NoFrameOfTheFirstFieldGoalAimIsWashedOut) {
  Open(270, 480, 3);
  if (IsSkipped()) return;
  const int first = 540, last = 700;
  int aimFrames = 0;
  float worst = 0.0f;
  int worstFrame = 0;
  for (int f = 1; f <= last; ++f) {
    bool look = f >= first && f % 4 == 0;
    Frame(look);
    if (!look) continue;
    game::PlayerController* pc = engine->FindFirst<game::PlayerController>();
    if (pc && pc->startAiming) ++aimFrames;
    float share = LightGreyShare(platform);
    if (share > worst) {
      worst = share;
      worstFrame = f;
    }
  }
  EXPECT_GT(aimFrames, 5) << "the run no longer reaches its field-goal aim by frame " << last;
  EXPECT_LT(worst, 0.15f) << "frame " << worstFrame << " is " << worst * 100.0f << " % light grey";
}

}  // namespace
