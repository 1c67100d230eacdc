/*
 * Checks what a bug bundle contains and what it keeps out. The first test plays the game with a
 * bot, writes a bundle, shuts the engine down and then searches the written files for the player's
 * name and the SDK keys; the second runs the text replacement by itself on a table of small cases.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "engine/core/MemoryPreferences.h"
#include "game/match/FlagsAndNames.h"
#include "game/match/LevelManager.h"
#include "game/scene/GameInstall.h"
#include "integration/bootstrap/IntegrationSettings.h"
#include "integration/bootstrap/IntegrationSubsystem.h"
#include "sdk/DesktopSdks.h"

#include "Autoplay.h"
#include "BugBundle.h"
#include "Recording.h"
#include "TempDir.h"

namespace {

// Reads in binary so that the bytes are compared unchanged. A file that cannot be opened comes
// back empty and would pass a search for secrets, which is why each bundle text is also checked
// for something it must hold.
std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

const std::string NAME = "Quarterback Zoë";

}  // namespace

// A bot run with a named player and the publisher layer on the desktop SDKs: the bundle holds
// the run (a replayable recording, the log's lines, the report) and not one of the secrets,
// though the SDK trails beside it hold the keys and a script logged the name.
TEST(BugBundle, HoldsTheRunButNoKeyAndNoName) {
  // The match state is static and shared by the tests in this process, so it is reset both before
  // and after the run.
  game::LevelManager::ResetStatics();
  game::FlagsAndNames::ResetStatics();
  testutil::TempDir dir;
  // Declared outside the engine's block because the install callback fills it by reference, and
  // because the bundle path and the keys are needed after the engine is gone.
  sdk::DesktopSdks sdks;
  std::string bundle;
  std::vector<std::string> keys;
  {
    engine::EngineConfig config;
    config.seed = 3;
    config.assetDir = GD_TEST_ASSET_DIR;
    config.dataDir = dir.Str();
    engine::Engine e(config);
    e.GetLog().KeepRecent(2000);
    auto prefs = std::make_unique<engine::MemoryPreferences>();
    prefs->Preload("Name", NAME);
    // A player who has played before: a first start names them "Player".
    prefs->Preload("Level", 2);
    prefs->Preload("Gold", 50);
    prefs->Preload("Season", 1);
    e.SetPreferences(std::move(prefs));
    game::GameInstallOptions install;
    install.integration = true;
    install.makeSdks = [&](engine::Engine& en) {
      sdk::DesktopSdkConfig c;
      c.ads.seed = 3;
      // Adverts close by themselves when their countdown ends, as no player is there to do it.
      c.ads.autoClose = true;
      c.waitForPing = true;
      sdks = sdk::MakeDesktopSdks(en, c);
      return sdks.Set();
    };
    game::InstallGame(e, install);
    e.AddModule(std::make_unique<gridiron::AutoplayBot>(e, 3));
    // The recording's header carries these values, so they repeat the seed and frame length the
    // engine runs with.
    gridiron::RecordedSetup setup;
    setup.seed = 3;
    setup.fixedDt = config.fixedDt;
    auto* recorder = e.AddModule(std::make_unique<gridiron::InputRecorder>(e, setup));
    e.Step(30);
    // The name enters the run by three routes: the stored preference, typed input and, further
    // down, a log line.
    e.GetInput().TypeText(NAME);
    e.Step(600);
    e.GetLog().Info("Settings: the name is now " + NAME);

    using Qel::Client::Integration::Runtime::Subsystem::IntegrationSubsystem;
    ASSERT_NE(IntegrationSubsystem::Instance(), nullptr);
    const auto& settings = *IntegrationSubsystem::Instance()->Settings();
    keys = {settings.appMetricaApiKey, settings.appsFlyerDevKey, settings.maxSdkKey};
    ASSERT_EQ(game::LevelManager::playerName, NAME);

    bool shot = false;
    // The callback stands in for the screen capture: it writes a small file at the path it is
    // given and notes that it was called.
    bundle = gridiron::WriteBugBundle(e, recorder->Snapshot(), [&](const std::string& path) {
      shot = true;
      std::ofstream(path) << "png";
      return true;
    });
    ASSERT_FALSE(bundle.empty());
    EXPECT_TRUE(shot);
    EXPECT_EQ(std::filesystem::path(bundle).parent_path(), dir.Path() / "bugs");
    e.Shutdown();
  }
  // A very short key could turn up in a text by chance and make the searches below meaningless.
  for (const std::string& key : keys) ASSERT_GE(key.size(), 8u);

  // The keys were there to leak: the SDK trails record them.
  std::string trails = ReadAll(dir / "analytics/appmetrica.jsonl") + ReadAll(dir / "ads/ads.jsonl");
  EXPECT_NE(trails.find(keys[0]), std::string::npos);
  EXPECT_NE(trails.find(keys[2]), std::string::npos);

  const std::filesystem::path b(bundle);
  const std::string recording = ReadAll(b / "recording.jsonl");
  const std::string log = ReadAll(b / "log.txt");
  const std::string report = ReadAll(b / "report.json");
  EXPECT_TRUE(std::filesystem::exists(b / "screenshot.png"));
  gridiron::Recording parsed;
  std::string error;
  std::istringstream in(recording);
  ASSERT_TRUE(gridiron::ParseRecording(in, parsed, error)) << error;
  // 30 frames before the typing and 600 after it.
  EXPECT_EQ(parsed.endFrame, 630);
  EXPECT_FALSE(parsed.events.empty());
  EXPECT_NE(log.find("[info] Settings: the name is now (hidden)"), std::string::npos);
  EXPECT_NE(report.find("\"frames\": 630"), std::string::npos);

  for (const auto& [file, text] : {std::pair{"recording", recording}, {"log", log}, {"report", report}}) {
    EXPECT_EQ(text.find("Quarterback"), std::string::npos) << file;
    // The search stops before the ë, so it also finds the name where JSON writes that letter as an
    // escape.
    EXPECT_EQ(text.find("Zo"), std::string::npos) << file;
    for (const std::string& key : keys)
      EXPECT_EQ(text.find(key), std::string::npos) << file << " holds " << key;
  }
  game::LevelManager::ResetStatics();
  game::FlagsAndNames::ResetStatics();
}

// Covers adjacent matches, several secrets in one text, and an empty secret, which must leave the
// text as it is.
TEST(BugBundle, ScrubHidesEveryOccurrence) {
  struct Case {
    std::string text;
    std::vector<std::string> secrets;
    std::string expected;
  } cases[] = {
      {"key=abc; again abc.", {"abc"}, "key=(hidden); again (hidden)."},
      {"abcabc", {"abc"}, "(hidden)(hidden)"},
      {"nothing here", {"abc", ""}, "nothing here"},
      {"a hidden name", {"hidden"}, "a (hidden) name"},  // the replacement is not scrubbed again
      {"Zoë and key-1", {"Zoë", "key-1"}, "(hidden) and (hidden)"},
  };
  for (const Case& c : cases) EXPECT_EQ(gridiron::Scrub(c.text, c.secrets), c.expected) << c.text;
}
