// The real engine, headless, with the desktop stand-ins and the repository's settings asset:
// after 600 frames the data dir holds the audit trail of the start-up.

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "integration/bootstrap/IntegrationSubsystem.h"
#include "sdk/DesktopSdks.h"
#include "sdk/DeviceId.h"

#include "TempDir.h"

namespace {

namespace Subsystem = Qel::Client::Integration::Runtime::Subsystem;
using Json = nlohmann::json;

using testutil::TempDir;

std::vector<Json> ReadLines(const std::filesystem::path& file) {
  std::vector<Json> out;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) out.push_back(Json::parse(line));
  return out;
}

std::vector<std::string> Names(const std::vector<Json>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) out.push_back(l["name"].get<std::string>());
  return out;
}

// Position of name in lines at or after from, or -1.
int Find(const std::vector<Json>& lines, const std::string& name, int from = 0) {
  for (int i = from; i < static_cast<int>(lines.size()); ++i)
    if (lines[i]["name"] == name) return i;
  return -1;
}

class HeadlessRun : public ::testing::Test {
 protected:
  void SetUp() override {
    Subsystem::ResetIntegrationStatics();
    engine::EngineConfig config;
    config.headless = true;
    config.assetDir = GD_SOURCE_ASSET_DIR;
    config.dataDir = dir.Path().string();
    eng = std::make_unique<engine::Engine>(config);
    eng->GetLog().SetCapture(true);
    sdk::DesktopSdkConfig sdkConfig;
    sdkConfig.ads.autoClose = true;
    sdks = sdk::MakeDesktopSdks(*eng, sdkConfig);
    Subsystem::RegisterWithEngine(*eng, sdks.Set());
    // About 10 s of simulated time at 60 frames per second, well past the 2 s after which
    // analytics starts.
    eng->Step(600);
    // Ends the run before any test body opens the files. The engine object itself lives on until
    // TearDown, so its captured log can still be read.
    eng->Shutdown();
  }
  void TearDown() override {
    // The engine goes first, so nothing of it is still alive when the statics are cleared.
    eng.reset();
    Subsystem::ResetIntegrationStatics();
  }

  // Declared first and so destroyed last: the directory object outlives the engine and the SDKs
  // that write into it.
  TempDir dir;
  std::unique_ptr<engine::Engine> eng;
  sdk::DesktopSdks sdks;
};

TEST_F(HeadlessRun, LeavesActivationInitialisationAndFirstLoadsInTheDataDir) {
  EXPECT_TRUE(eng->GetLog().CapturedTexts(engine::LogType::Exception).empty());
  EXPECT_TRUE(eng->GetLog().Contains("[INTEGRATION] -> Run"));

  auto metrica = ReadLines(dir.Path() / "analytics/appmetrica.jsonl");
  ASSERT_FALSE(metrica.empty());
  EXPECT_EQ(metrica[0]["name"], "ActivateWithConfiguration");
  EXPECT_EQ(metrica[0]["kind"], "call");
  const Json& config = metrica[0]["args"][0];
  EXPECT_EQ(config["type"], "AppMetricaConfig");
  // The fields of the config are an ordered list of name, type and value, so they are checked by
  // position.
  EXPECT_EQ(config["value"][0],
            (Json{{"name", "apiKey"}, {"type", "string"}, {"value", "desktop-appmetrica-api-key"}}));
  EXPECT_EQ(config["value"][1], (Json{{"name", "sessionTimeout"}, {"type", "int"}, {"value", 300}}));
  // Index 0 is the activation, so 1 or more means that the session resumed after it; the -1 for a
  // missing name fails as well.
  EXPECT_GE(Find(metrica, "ResumeSession"), 1);
  int profile = Find(metrica, "SetUserProfileID");
  ASSERT_GE(profile, 0) << "analytics started 2 s in";
  EXPECT_EQ(metrica[profile]["args"][0]["value"], sdks.deviceId);
  EXPECT_GE(metrica[profile]["time"].get<double>(), 2.0);

  auto ads = ReadLines(dir.Path() / "ads/ads.jsonl");
  std::vector<std::string> expectedOrder{
      "SetSdkKey",        "SetHasUserConsent",         "InitializeSdk",  "OnSdkInitializedEvent",
      "LoadInterstitial", "OnInterstitialLoadedEvent", "LoadRewardedAd", "OnRewardedAdLoadedEvent",
      "CreateBanner",     "OnBannerAdLoadedEvent"};
  // Each search starts just behind the previous hit: with SetSdkKey at 0, SetHasUserConsent is
  // looked for from 1 on. Other lines may lie between, but a swapped pair fails.
  int at = 0;
  for (const auto& name : expectedOrder) {
    int found = Find(ads, name, at);
    ASSERT_GE(found, 0) << name << " missing or out of order in ads.jsonl";
    at = found + 1;
  }
  // Indexing with the result of Find is sound here because the loop above has stopped the test if
  // one of these names was missing; a -1 would be no valid index.
  EXPECT_EQ(ads[Find(ads, "SetHasUserConsent")]["args"][0],
            (Json{{"name", "hasUserConsent"}, {"type", "bool"}, {"value", false}}));
  EXPECT_EQ(ads[Find(ads, "OnSdkInitializedEvent")]["kind"], "notification");
  EXPECT_EQ(ads[Find(ads, "CreateBanner")]["args"][1],
            (Json{{"name", "position"}, {"type", "enum"}, {"value", "BottomCenter"}}));
  EXPECT_EQ(ads[Find(ads, "LoadInterstitial")]["args"][0]["value"], "desktop-interstitial");
  for (const auto& line : ads) {
    ASSERT_TRUE(line.contains("time") && line.contains("frame") && line.contains("kind") &&
                line.contains("args"))
        << line;
    EXPECT_LE(line["frame"].get<int>(), 600);
  }

  auto flyer = Names(ReadLines(dir.Path() / "analytics/appsflyer.jsonl"));
  // Compared whole, unlike the ad calls above, so one more call to this SDK would fail the test.
  EXPECT_EQ(flyer,
            (std::vector<std::string>{"SetIsDebug", "InitSdk", "StartSdk", "SetMinTimeBetweenSessions"}));

  std::ifstream idFile(dir.Path() / sdk::DeviceId::FILE_NAME);
  std::string kept;
  std::getline(idFile, kept);
  // The id kept on disk must equal the one in memory, which was also expected as the user profile
  // id above.
  EXPECT_EQ(kept, sdks.deviceId);
}

}  // namespace
