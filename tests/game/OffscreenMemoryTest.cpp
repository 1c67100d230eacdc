// The real game scene drawn offscreen, as screenshot runs and CI draw it: once the first frames
// have compiled the shaders and uploaded the meshes, the process's peak resident memory must
// stay flat, as it does in a window. An offscreen surface has no presentation to hold the CPU
// back, so any frame the rasteriser is not made to finish stays queued in memory.

#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/MemoryPreferences.h"
#include "engine/platform/Platform.h"
#include "engine/render/Renderer.h"
#include "game/match/FlagsAndNames.h"
#include "game/match/LevelManager.h"
#include "game/scene/GameInstall.h"
#include "sdk/FakeRatePopup.h"
#include "sdk/FakeSocialSdk.h"

namespace gametest {
namespace {

using namespace engine;

constexpr int WARM_UP_FRAMES = 60;
constexpr int MEASURED_FRAMES = 300;
// Room for what the match itself allocates over 300 frames (well under 1 MB, in the ASan build
// too: its quarantine has filled during the warm-up). Frames left queued for the rasteriser
// show as hundreds of MB.
constexpr long MARGIN_KB = 16 * 1024;

// A field of /proc/self/status in kB, or -1.
long StatusKb(const std::string& field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line))
    if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
  return -1;
}

class OffscreenMemory : public ::testing::Test {
 protected:
  std::unique_ptr<Engine> engine;
  Platform platform;
  MemoryPreferences* prefs = nullptr;

  void SetUp() override {
    game::LevelManager::ResetStatics();
    game::FlagsAndNames::ResetStatics();
    EngineConfig c;
    c.fixedDt = 1.0 / 60.0;
    c.seed = 7;
    c.assetDir = GD_TEST_ASSET_DIR;
    engine = std::make_unique<Engine>(c);
    engine->GetLog().SetCapture(true);
    engine->SetHookFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
    auto p = std::make_unique<MemoryPreferences>();
    prefs = p.get();
    engine->SetPreferences(std::move(p));
    if (!platform.Open(*engine, {c.screenWidth, c.screenHeight, true, "offscreen memory test"})) {
      auto errors = engine->GetLog().CapturedTexts(LogType::Error);
      GTEST_SKIP() << "no offscreen GL context could be made (no EGL / offscreen driver here): "
                   << (errors.empty() ? "" : errors.back());
    }
    game::GameInstallOptions install;
    install.drawing = true;
    install.makeSdks = [](Engine&) {
      sdk::SdkSet sdks;
      sdks.social = std::make_shared<sdk::FakeSocialSdk>();
      sdks.ratePopup = std::make_shared<sdk::FakeRatePopup>();
      return sdks;
    };
    game::InstallGame(*engine, install);
    ASSERT_TRUE(engine->Module<Renderer>() && engine->Module<Renderer>()->Ready());
  }
  void TearDown() override {
    if (engine) engine->Shutdown();
    engine.reset();
    platform.Close();
    game::LevelManager::ResetStatics();
    game::FlagsAndNames::ResetStatics();
  }
};

TEST_F(OffscreenMemory, PeakStaysFlatAfterTheFirstFrames) {
  prefs->Preload("Level", 3);
  prefs->Preload("Gold", 100);
  prefs->Preload("Season", 1);
  game::LevelManager::inGame = true;
  // Earlier tests in this process may have set a higher peak; start the count afresh.
  std::ofstream("/proc/self/clear_refs") << "5";

  ASSERT_EQ(platform.Run(*engine, RunOptions::Fixed(WARM_UP_FRAMES, 1.0 / 60.0)), WARM_UP_FRAMES);
  const long warm = StatusKb("VmHWM");
  ASSERT_GT(warm, 0) << "no VmHWM in /proc/self/status";
  ASSERT_EQ(platform.Run(*engine, RunOptions::Fixed(MEASURED_FRAMES, 1.0 / 60.0)), MEASURED_FRAMES);
  const long peak = StatusKb("VmHWM");

  EXPECT_LE(peak - warm, MARGIN_KB) << "peak resident memory " << warm << " kB after " << WARM_UP_FRAMES
                                    << " frames, " << peak << " kB after " << MEASURED_FRAMES << " more";
  // The frames really drew a match, not an empty scene.
  EXPECT_TRUE(game::LevelManager::inGame);
  EXPECT_GT(engine->Module<Renderer>()->LastFrameStats().meshes, 20);
}

}  // namespace
}  // namespace gametest
