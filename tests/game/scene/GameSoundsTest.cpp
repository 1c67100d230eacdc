// The game's sound on the real scene, headless, through a recording sink: what each happening
// plays, how often, the backgrounds, the player's switches and the advert's mute.

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/RecordingAudioSink.h"
#include "engine/core/MemoryPreferences.h"
#include "engine/core/Preferences.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/SqlitePreferences.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"
#include "game/defense/BallPhysics.h"
#include "game/match/AdManager.h"
#include "game/scene/GameSounds.h"
#include "game/scene/Layers.h"
#include "game/scene/SettingsPanel.h"
#include "integration/analytics/LevelInfo.h"
#include "integration/bootstrap/IntegrationSubsystem.h"
#include "sdk/FakeSdks.h"

#include "GameFixture.h"
#include "TempDir.h"

using namespace engine;
using game::GameSounds;
using game::LevelManager;
using game::SettingsPanel;

namespace gametest {
namespace {

// Runs the game with a recording sink in place of real audio, so a test can count played assets
// and read volumes, background names and mute state directly.
class Sounds : public GameFixture {
 protected:
  // Not owned: the factory below hands the sink away in a unique_ptr. Each new install overwrites
  // this pointer, so after TearDown it dangles until SetUp has run, and counts then start again on
  // a new sink.
  RecordingAudioSink* sink = nullptr;

  void Customize(game::GameInstallOptions& install) override {
    install.makeAudio = [this](Engine&) {
      auto s = std::make_unique<RecordingAudioSink>();
      // Taken before the return moves the sink out of s.
      sink = s.get();
      return s;
    };
  }
  game::BallPhysics& Ball() { return *PC().ball->GetComponent<game::BallPhysics>(); }
  // Colliders of one layer in the scene, for contacts raised by hand.
  std::vector<Collider*> CollidersOn(int layer) {
    // The layer must match exactly. An empty result is possible, so callers assert the size before
    // they index into it.
    std::vector<Collider*> out;
    for (Collider* c : E().FindAll<Collider>())
      if (c->Object().Layer() == layer) out.push_back(c);
    return out;
  }
  // Looked up afresh on each call, so it stays correct after a restart has replaced the scene. The
  // card must exist, since the results are dereferenced unchecked.
  SceneObject& SettingsCard() { return *E().FindObject("Canvas")->FindChild("Settings/Card"); }
  Toggle& Switch(const char* name) { return *SettingsCard().FindChild(name)->GetComponent<Toggle>(); }
};

TEST_F(Sounds, ATouchdownPlaysTheTouchdownSoundOnce) {
  StartInMatch();
  TapOn(*Teammate(1));
  E().Step();
  // Puts the runner far downfield instead of waiting for the run there.
  PC().Object().SetPosition({0, 0, 95.5f});
  ASSERT_TRUE(E().RunUntil([&] { return PC().startTD; }, 120));
  // Another 120 frames after the touchdown give a repeated trigger time to show up; without them a
  // count of 1 would not prove that it plays once.
  E().Step(120);
  EXPECT_EQ(sink->Count(GameSounds::TOUCHDOWN), 1);
  EXPECT_EQ(sink->Count(GameSounds::INTERCEPTION), 0);
}

TEST_F(Sounds, TheFirstPassWhooshesAndItsCatchThumps) {
  StartInMatch();
  TapOn(*Teammate(2));
  E().Step();
  // The ball must still be in the air here, or the zero catches below would say nothing about when
  // the thump comes.
  ASSERT_TRUE(PC().ballFlying);
  EXPECT_EQ(sink->Count(GameSounds::THROW), 1);
  EXPECT_EQ(sink->Count(GameSounds::CATCH), 0);
  ASSERT_TRUE(E().RunUntil([&] { return !PC().ballFlying; }, 120));
  E().Step();
  EXPECT_EQ(sink->Count(GameSounds::THROW), 1);
  EXPECT_EQ(sink->Count(GameSounds::CATCH), 1);
}

TEST_F(Sounds, ImpactsAreBoundedPerFrameAndPerSecondAndHarderIsLouder) {
  StartInMatch();
  // Contacts are raised by hand on the world's event, so their number and speed are exact and no
  // real collision is needed.
  PhysicsWorld& world = *PhysicsWorld::Of(E());
  std::vector<Collider*> bodies = CollidersOn(game::layers::DEFENDER);
  ASSERT_GE(bodies.size(), 2u);
  auto hits = [&] { return sink->Count(GameSounds::HIT_LIGHT) + sink->Count(GameSounds::HIT_HEAVY); };

  // Ten contacts in one frame: one sound, the hardest, heavy.
  for (int i = 0; i < 10; ++i)
    world.OnContact.Raise({bodies[0], bodies[1], {}, 3.0f + static_cast<float>(i)});
  // The speeds raised run 3, 4, up to 12, so the hardest comes last. Hits are counted only after a
  // step, when the frame's contacts have been reduced to one sound.
  E().Step();
  EXPECT_EQ(hits(), 1);
  EXPECT_EQ(sink->Count(GameSounds::HIT_HEAVY), 1);
  // Loudness of the speed 12 hit, kept to compare with the speed 3 hit further down.
  const float hard = sink->sounds.back().volume;

  // Ten a frame for two seconds: the budget of two seconds, and at most one second's more
  // saved up before.
  const int before = hits();
  for (int f = 0; f < 120; ++f) {
    for (int i = 0; i < 10; ++i) world.OnContact.Raise({bodies[0], bodies[1], {}, 12.0f});
    E().Step();
  }
  // With R sounds a second, two seconds allow 2R, plus up to R saved up, hence the ceiling of 3R.
  // The floor of 2R - 1 gives way by one sound and catches a limiter that is too strict.
  const int perSecond = static_cast<int>(GameSounds::IMPACTS_PER_SECOND);
  EXPECT_LE(hits() - before, 3 * perSecond);
  EXPECT_GE(hits() - before, 2 * perSecond - 1);

  // A soft one after a pause is light and quieter; one too slow is not heard at all.
  E().Step(60);
  world.OnContact.Raise({bodies[0], bodies[1], {}, 3.0f});
  E().Step();
  // Had the soft contact stayed silent, the last entry would be an earlier sound, so checking the
  // asset first keeps the volume comparison meaningful.
  EXPECT_EQ(sink->sounds.back().asset, GameSounds::HIT_LIGHT);
  EXPECT_LT(sink->sounds.back().volume, hard);
  const int heard = hits();
  world.OnContact.Raise({bodies[0], bodies[1], {}, GameSounds::IMPACT_MIN_SPEED * 0.5f});
  E().Step();
  EXPECT_EQ(hits(), heard);
}

TEST_F(Sounds, TheBallOnAPostClangs) {
  StartInMatch();
  std::vector<Collider*> posts = CollidersOn(game::layers::POSTS);
  ASSERT_FALSE(posts.empty());
  // Searches the hierarchy, so the collider need not sit on the ball's own object; the layer check
  // below confirms that the one found counts as the ball.
  Collider* ball = PC().ball->GetComponentInHierarchy<Collider>();
  ASSERT_NE(ball, nullptr);
  ASSERT_EQ(ball->Object().Layer(), game::layers::BALL);
  PhysicsWorld::Of(E())->OnContact.Raise({ball, posts[0], {}, 30.0f});
  E().Step();
  EXPECT_EQ(sink->Count(GameSounds::POST), 1);
}

TEST_F(Sounds, ANearMissPlaysItsChimeOncePerPraiseWord) {
  StartInMatch();
  TapOn(*Teammate(1));
  E().Step();
  Ball().DodgeText();
  E().Step();
  EXPECT_EQ(sink->Count(GameSounds::PRAISE), 1);
  EXPECT_EQ(sink->Count(GameSounds::NEAR_MISS), 1);
  // Within the word's cool-down no second word shows, and no second chime plays.
  Ball().DodgeText();
  E().Step();
  EXPECT_EQ(sink->Count(GameSounds::PRAISE), 1);
  // Thirty frames outlast the cool-down, so the next call shows a word again.
  E().Step(30);
  Ball().DodgeText();
  E().Step();
  EXPECT_EQ(sink->Count(GameSounds::PRAISE), 2);
}

TEST_F(Sounds, MusicInTheMenusTheCrowdInAMatchBothLowWhileAiming) {
  prefs->Preload("Level", 3);
  E().Step();
  EXPECT_EQ(sink->music, GameSounds::MUSIC);
  EXPECT_EQ(sink->ambience, "");
  // Restarts by hand to get from the menu to a match on a new engine. SetUp must follow, because
  // the test framework calls TearDown once more at the end.
  TearDown();
  SetUp();
  StartInMatch();
  EXPECT_EQ(sink->music, "");
  EXPECT_EQ(sink->ambience, GameSounds::CROWD);
  EXPECT_FLOAT_EQ(sink->backgroundGain, GameSounds::CROWD_GAIN);
  TapOn(*Teammate(1));
  E().Step();
  // Fills the bar directly; the step lets the change be noticed before the sound is counted.
  PC().energy = 1.0f;
  E().Step();
  EXPECT_EQ(sink->Count(GameSounds::BAR_FULL), 1);
  PC().StartAiming();
  ASSERT_TRUE(E().RunUntil([&] { return E().GetTime().TimeScale() <= 0.25f; }, 600));
  EXPECT_EQ(sink->Count(GameSounds::SWELL), 1);
  // The two gains multiply: slow motion lowers the crowd's own level instead of replacing it.
  EXPECT_FLOAT_EQ(sink->backgroundGain, GameSounds::CROWD_GAIN * GameSounds::SLOW_MOTION_GAIN);
}

TEST_F(Sounds, FullTimeBlowsTheWhistleAndTheResultPanelOpens) {
  StartInMatch();
  // Panels may have opened before full time, so the test looks for a rise over this count, not for
  // a fixed number.
  const int panels = sink->Count(GameSounds::PANEL_OPEN);
  FinishAtFullTime(2, 0);
  E().Step(30);
  EXPECT_EQ(sink->Count(GameSounds::WHISTLE), 1);
  EXPECT_GT(sink->Count(GameSounds::PANEL_OPEN), panels);
}

// The settings panel's switches and sliders, heard at once and kept over a restart.
class SoundSettings : public Sounds {
 protected:
  // Belongs to the fixture, not the engine, so it survives TearDown and SetUp. Both runs open
  // their store in the same directory, which is what makes the second one a restart.
  testutil::TempDir dir;
  void UseStore() {
    E().SetPreferences(std::make_unique<SqlitePreferences>(dir.Str(), E().GetLog()));
    E().Step();
    LM().OpenSettings();
    // Gives the settings panel time to come in before its controls are used.
    E().Step(40);
  }
};

TEST_F(SoundSettings, SwitchesAndVolumesApplyLiveAndPersistAcrossARestart) {
  UseStore();
  UiSystem& ui = *E().Module<UiSystem>();
  EXPECT_TRUE(Switch("MusicOn").IsOn());
  EXPECT_TRUE(Switch("SoundOn").IsOn());
  EXPECT_FLOAT_EQ(sink->musicVolume, 1.0f);
  ASSERT_TRUE(ui.SetToggleByUser(Switch("MusicOn"), false));
  // No step lies between the switch and this check, so the new volume must be applied within the
  // call itself.
  EXPECT_FLOAT_EQ(sink->musicVolume, 0.0f);
  EXPECT_FLOAT_EQ(sink->soundVolume, 1.0f);
  ASSERT_TRUE(ui.SetSliderByUser(*SettingsCard().FindChild("Sound")->GetComponent<Slider>(), 0.4f));
  EXPECT_FLOAT_EQ(sink->soundVolume, 0.4f);
  E().Shutdown();

  TearDown();
  SetUp();
  UseStore();
  // The default passed is 1, so reading 0 proves that the value was stored.
  EXPECT_EQ(E().Prefs().GetInt(SettingsPanel::MUSIC_ON, 1), 0);
  EXPECT_FALSE(Switch("MusicOn").IsOn());
  EXPECT_TRUE(Switch("SoundOn").IsOn());
  EXPECT_FLOAT_EQ(sink->musicVolume, 0.0f);
  EXPECT_FLOAT_EQ(sink->soundVolume, 0.4f);
  ASSERT_TRUE(E().Module<UiSystem>()->SetToggleByUser(Switch("MusicOn"), true));
  EXPECT_FLOAT_EQ(sink->musicVolume, 1.0f);
}

// Full-screen adverts through the real ads service, on fake SDKs.
class AdvertMute : public Sounds {
 protected:
  sdk::FakeSdks fakes;
  void SetUp() override {
    // Order matters: statics are cleared before the game is installed, and the fakes need the
    // engine that the base SetUp creates. TearDown goes the other way, engine first, then statics.
    Qel::Client::Integration::Runtime::Subsystem::ResetIntegrationStatics();
    Sounds::SetUp();
    fakes = sdk::MakeFakeSdks(E());
    Qel::Client::Integration::Runtime::Subsystem::RegisterWithEngine(E(), fakes.Set());
  }
  void TearDown() override {
    Sounds::TearDown();
    Qel::Client::Integration::Runtime::Subsystem::ResetIntegrationStatics();
  }
  void ShowAndCloseAnInterstitial(bool& mutedWhileShown) {
    E().GetTime().SetTimeSinceStart(500.0);
    LevelInfo li;
    E().FindFirst<game::AdManager>()->ShowInter("Victory", li);
    E().Step();
    // Read between showing and hiding, the only moment the mute can be seen; the caller checks it
    // afterwards.
    mutedWhileShown = sink->muted;
    fakes.ads->RaiseInterstitialHidden();
    E().Step(2);
  }
};

TEST_F(AdvertMute, AnAdvertSilencesEverythingAndRestoresWhatThePlayerHad) {
  struct Case {
    int soundOn;
    float audibleAfter;
  };
  // The second case catches an unmute that simply turns sound on: with the switch off, audible
  // sound must be 0 before and after the advert, while music returns to 1.
  for (const Case c : {Case{1, 1.0f}, Case{0, 0.0f}}) {
    SCOPED_TRACE(c.soundOn);
    // Stored before the match starts, so the game comes up with this choice.
    prefs->Preload(SettingsPanel::SOUND_ON, c.soundOn);
    StartInMatch();
    E().Step(240);
    fakes.ads->interstitialReady = true;
    fakes.ads->rewardedReady = true;
    fakes.ads->RaiseSdkInitialized();
    E().Step(3);
    ASSERT_FLOAT_EQ(sink->AudibleSound(), c.audibleAfter);
    bool mutedWhileShown = false;
    ShowAndCloseAnInterstitial(mutedWhileShown);
    EXPECT_TRUE(mutedWhileShown);
    EXPECT_FALSE(sink->muted);
    EXPECT_FLOAT_EQ(sink->AudibleSound(), c.audibleAfter);
    EXPECT_FLOAT_EQ(sink->AudibleMusic(), 1.0f);
    TearDown();
    SetUp();
  }
}

TEST_F(Sounds, WithoutAnAudioModuleTheGameRunsAsBefore) {
  // The install of the other tests, minus the sink: no module, nothing to play into.
  TearDown();
  // Built by hand because the fixture's SetUp would install the sink again. The old sink went with
  // TearDown, so this test must not touch it.
  game::LevelManager::ResetStatics();
  engine = std::make_unique<Engine>(HeadlessConfig());
  engine->SetPreferences(std::make_unique<MemoryPreferences>());
  game::GameInstallOptions install;
  game::InstallGame(*engine, install);
  EXPECT_EQ(E().Module<GameSounds>(), nullptr);
  E().Step(5);
  EXPECT_NE(E().FindFirst<game::PlayerController>(), nullptr);
  // Both calls are static and must cope with a missing module; returning without a crash is the
  // whole check.
  GameSounds::ApplySettings(E());
  GameSounds::MuteForAdvert(E(), true);
}

}  // namespace
}  // namespace gametest
