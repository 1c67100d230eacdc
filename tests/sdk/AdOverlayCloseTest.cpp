// A close request while a full-screen advert is on screen, in a drawn (offscreen) run: the run
// ends on the frame it arrives, with the store flushed, the advert still up.

#include <SDL.h>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/MemoryPreferences.h"
#include "engine/platform/Platform.h"
#include "engine/ui/UiSystem.h"
#include "sdk/AdOverlay.h"
#include "sdk/DesktopAdMediation.h"

namespace {

// Pushes the request in the advert's tenth frame on screen.
struct CloseDuringAdvert : engine::Script {
  std::weak_ptr<sdk::DesktopAdMediation> ads;
  int shownFrames = 0;
  int64_t pushedIn = -1;
  void OnTick() override {
    auto a = ads.lock();
    // The order of the tests matters: a frame counts only while an advert is on screen, and
    // comparing with exactly 10 lets one request through, since the eleventh frame returns early
    // again.
    if (!a || !a->OnScreen() || ++shownFrames != 10) return;
    SDL_Event e{};
    e.type = SDL_QUIT;
    // SDL copies the event into its queue, so a local one will do.
    SDL_PushEvent(&e);
    pushedIn = GetEngine().GetTime().FrameCount();
  }
};

TEST(AdOverlayClose, ACloseRequestDuringAnAdvertEndsTheRunOnThatFrameFlushed) {
  engine::Engine eng;
  eng.GetLog().SetCapture(true);
  auto store = std::make_unique<engine::MemoryPreferences>();
  engine::MemoryPreferences* prefs = store.get();
  eng.SetPreferences(std::move(store));
  engine::Platform platform;
  if (!platform.Open(eng, {320, 200, true, "advert close test"}))
    GTEST_SKIP() << "no offscreen GL context could be made (no EGL / offscreen driver here)";
  eng.AddModule(std::make_unique<engine::UiSystem>(eng));
  sdk::SimulatedAdNetworkConfig config;
  config.loadDelay = 0.0;
  config.initDelay = 0.0;
  // Five seconds are 300 frames at the run's 1/60 s, so the advert cannot end by itself before its
  // tenth frame.
  config.adDuration = 5.0;
  auto ads = sdk::DesktopAdMediation::Create(eng, config);
  sdk::AdOverlay* overlay = sdk::AdOverlay::Install(eng, ads);
  auto* closer = eng.CreateObject("Closer")->AddComponent<CloseDuringAdvert>();
  closer->ads = ads;
  ads->InitializeSdk();
  eng.Step(3);
  ads->LoadRewardedAd("r");
  eng.Step(3);
  ads->ShowRewardedAd("r");
  // Leaves an unflushed write behind, so that the flush at the end has something to save.
  prefs->SetInt("Coins", 40);

  // The cap of 600 frames is ten seconds; a run ended by the request stops far below it.
  int64_t ran = platform.Run(eng, engine::RunOptions::Fixed(600, 1.0 / 60.0, false));
  // pushedIn is the engine's frame count, which already stood at 6 when Run began: a request
  // pushed in frame 16 must make Run return 10.
  EXPECT_EQ(ran + 6, closer->pushedIn) << "the six frames stepped before the run count in the clock";
  EXPECT_TRUE(eng.QuitRequested());
  EXPECT_NE(overlay->AdPanel(), nullptr);
  EXPECT_TRUE(ads->OnScreen().has_value()) << "a close does not wait for the advert";
  EXPECT_EQ(prefs->FlushCount(), 1);
  EXPECT_TRUE(prefs->KeysWrittenSinceFlush().empty());
  eng.Shutdown();
  platform.Close();
}

}  // namespace
