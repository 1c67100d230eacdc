// Start-up of the integration layer: the three outcomes, the root object and its launchers, the
// order of the services, and the sample panel.

#include <optional>

#include "integration/analytics/AppMetricaExt.h"
#include "integration/bootstrap/Example.h"
#include "sdk/AppsFlyerStarter.h"

#include "IntegrationFixture.h"

namespace itest {
namespace {

using engine::LogType;

// Starts the integration layer on fake SDKs and checks what exists afterwards through scene
// lookups, captured log lines and the fakes' call records. One suite runs the same expectations
// for no settings asset, autoRun off and autoRun on, with flags in each row saying what must
// exist. The later tests take the running case apart: log order, scene loads, launcher values,
// component order, absent SDKs, a second monitor and the sample panel. Whatever start-up should
// see, such as settings or a scene, has to be in place before Start, because Start already steps
// the frame in which the hook runs.
struct OutcomeCase {
  const char* name;
  std::optional<nlohmann::json> settings;  // none: no settings asset
  // Kept apart from running because the autoRun-off row loads its settings and still creates no
  // services: true, then false.
  bool settingsLoaded;
  bool running;
};

class StartupOutcome : public IntegrationFixture, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(StartupOutcome, CreatesWhatTheSettingsAllow) {
  const OutcomeCase& c = GetParam();
  // Start takes a pointer, so the optional becomes the address of its content, or null when the
  // row has no settings and no asset is to be added.
  Start(c.settings ? &*c.settings : nullptr);
  // Start has stepped one frame already, so the expectations below describe the state after six
  // frames, not just the moment after the hook.
  E().Step(5);

  ASSERT_NE(Layer(), nullptr) << "the root and its script exist in every outcome";
  engine::SceneObject& root = Layer()->Object();
  EXPECT_EQ(root.Name(), "IntegrationSubsystem");
  EXPECT_EQ(root.HideFlags(), 63);
  EXPECT_TRUE(root.IsPersistent());
  EXPECT_EQ(Layer()->Settings() != nullptr, c.settingsLoaded);

  // CountLines compares the whole text and the log type, so the exception type must be passed;
  // with its default, Info, the missing-settings row would count 0 and fail.
  EXPECT_EQ(CountLines(Subsystem::IntegrationSubsystem::SETTINGS_MISSING, LogType::Exception),
            c.settingsLoaded ? 0 : 1);
  // An exact count, so a layer that ran twice would give 2 and fail, which a mere search for the
  // line would not show.
  EXPECT_EQ(CountLines("[INTEGRATION] -> Run"), c.running ? 1 : 0);
  EXPECT_EQ(Layer()->AnalyticsService() != nullptr, c.running);
  EXPECT_EQ(Layer()->AdsService() != nullptr, c.running);
  EXPECT_EQ(Layer()->adsAnalyticsService != nullptr, c.running);
  // The monitor is reached through a static, so the null expected in the two idle rows relies on
  // the fixture resetting the statics before each test.
  EXPECT_EQ(Utils::InternetStatusService::Instance() != nullptr, c.running);
  EXPECT_EQ(root.FindChild("AppMetricaLauncher") != nullptr, c.running);
  EXPECT_EQ(root.FindChild("AppsFlyerLauncher") != nullptr, c.running);
  EXPECT_EQ(fakes.appMetrica->Count("ActivateWithConfiguration"), c.running ? 1 : 0);
}

// Callers that only call get the running services, or null services that do nothing.
TEST_P(StartupOutcome, ServicesToCallAreTheRunningOnesOrOnesThatDoNothing) {
  const OutcomeCase& c = GetParam();
  Start(c.settings ? &*c.settings : nullptr);
  E().Step(5);
  Analytics::IAnalyticsService& analytics = Layer()->Analytics();
  Ads::IAdsService& ads = Layer()->Ads();
  // When the layer runs, the references must be the very objects behind the pointers, hence the
  // comparison by address. The row ends here because the rest expects services that refuse
  // everything.
  if (c.running) {
    EXPECT_EQ(&analytics, Layer()->AnalyticsService());
    EXPECT_EQ(&ads, Layer()->AdsService());
    return;
  }
  // Both ad kinds are made ready in the fake, so a false answer below must come from the null
  // service and not from an ad that has yet to load.
  fakes.ads->interstitialReady = true;
  fakes.ads->rewardedReady = true;
  // Drops the start-up lines, so the last check of this test sees only what the calls below log.
  E().GetLog().ClearCaptured();
  int rewards = 0;
  Ads::RewardCallback reward = [&] { ++rewards; };
  EXPECT_FALSE(ads.IsInterstitialVideoReady());
  EXPECT_FALSE(ads.IsRewardVideoReady());
  EXPECT_FALSE(ads.ShowVideo(true, "Main", LevelInfo{}, reward, false));
  EXPECT_FALSE(ads.ShowVideo(false, "Main", LevelInfo{}, nullptr, true));
  ads.ShowBanner();
  ads.CreteBanner();
  ads.LoadInterstitial();
  ads.SetNoAdFunc([] { return true; });
  // The first pair of parentheses fetches the hook and the second calls it. The hook set one line
  // earlier returns true, so false proves that the null service answers with its own.
  EXPECT_FALSE(ads.NoAdFunc()()) << "a hook set on the null service is dropped";
  EXPECT_TRUE(ads.AdShowFunc()());
  analytics.SetAbGroupParam([] { return std::string("B"); });
  EXPECT_EQ(analytics.AbGroupParam()(), "");
  analytics.RunService();
  analytics.LevelStart(LevelInfo{}, "levels", Analytics::AnalyticType::All);
  analytics.VideoAdsWatch("banner", "game", "watched", LevelInfo{}, 3, Analytics::AnalyticType::All);
  // About 1.7 s at 60 frames per second, so a reward or SDK call that was put off to a later frame
  // would still be noticed by the checks that follow.
  E().Step(100);
  EXPECT_EQ(rewards, 0);
  EXPECT_TRUE(fakes.ads->Calls().empty()) << "the SDK is never asked";
  EXPECT_TRUE(fakes.appMetrica->CallsNamed("ReportEvent").empty());
  // The prefix "[A" covers the [ADS] and the [ANALYTICS] lines at once.
  EXPECT_TRUE(Lines("[A").empty()) << "nothing is logged";
}

// Overrides one key of a full copy of the test settings, so the two rows built from it differ in
// nothing but autoRun.
nlohmann::json WithAutoRun(bool on) {
  nlohmann::json j = TestSettings();
  j["autoRun"] = on;
  return j;
}

// The rows pass one gate more each time: no asset gives false and false, an asset with autoRun off
// gives true and false, with autoRun on true and true. The row name becomes part of the test name,
// so it must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Bootstrap, StartupOutcome,
                         ::testing::Values(OutcomeCase{"SettingsMissing", std::nullopt, false, false},
                                           OutcomeCase{"AutoRunOff", WithAutoRun(false), true, false},
                                           OutcomeCase{"Running", WithAutoRun(true), true, true}),
                         [](const auto& tc) { return std::string(tc.param.name); });

class Bootstrap : public IntegrationFixture {};

TEST_F(Bootstrap, LogsTheStartUpStepsInOrder) {
  Start();
  // Lines keeps the captured order and the lists are compared whole, so an extra, missing or
  // swapped line with this prefix fails the test.
  EXPECT_EQ(Lines("[INTEGRATION] -> "),
            (std::vector<std::string>{"[INTEGRATION] -> Initialize Integration Subsystem",
                                      "[INTEGRATION] -> LoadSettings", "[INTEGRATION] -> Run",
                                      "[INTEGRATION] -> Add AppMetrica Launcher",
                                      "[INTEGRATION] -> Add AppsFlyer Launcher"}));
}

TEST_F(Bootstrap, MissingSettingsErrorReadsExactly) {
  // nullptr could also turn into a JSON null, but the pointer overload is the better match, so
  // this means no asset at all and not an asset that holds null.
  Start(nullptr);
  auto errors = Lines("Integration Settings", LogType::Exception);
  // Stops the test here if the line is absent, since errors[0] would then read past the end of an
  // empty list.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0],
            "Integration Settings not created! Create it in context menu Vorlane/Integration/Integration "
            "Settings and "
            "put it to any Resources folder!");
}

TEST_F(Bootstrap, RunsBeforeTheFirstSceneAndSurvivesSceneLoads) {
  // Both flags start with the opposite of what is expected, so the test also fails if the scene
  // builder is never called.
  bool layerSeenByScene = false;
  bool connectedAtSceneBuild = true;
  // Has to be registered before Start: the builder runs during the first frame, and the two
  // expectations right after Start read what it recorded.
  E().RegisterScene(0, [&](engine::Engine&) {
    layerSeenByScene = Layer() != nullptr && Layer()->AdsService() != nullptr;
    if (auto* s = Utils::InternetStatusService::Instance())
      connectedAtSceneBuild = s->IsConnectedToInternet();
  });
  Start();
  EXPECT_TRUE(layerSeenByScene) << "scene scripts find the layer filled in";
  EXPECT_FALSE(connectedAtSceneBuild) << "the status starts false";

  // The addresses are noted before the load and compared after it, which shows that the layer and
  // its ad service were kept and not created anew.
  auto* layerBefore = Layer();
  auto* adsBefore = Layer()->AdsService();
  E().LoadScene(0);
  E().Step(3);
  EXPECT_EQ(Layer(), layerBefore);
  EXPECT_EQ(Layer()->AdsService(), adsBefore);
  EXPECT_NE(Layer()->Object().FindChild("AppMetricaLauncher"), nullptr);
}

TEST_F(Bootstrap, LaunchersAreChildrenOfTheRootAndConfiguredBeforeTheyWake) {
  Start();
  engine::SceneObject& root = Layer()->Object();
  engine::SceneObject* metrica = root.FindChild("AppMetricaLauncher");
  engine::SceneObject* flyer = root.FindChild("AppsFlyerLauncher");
  ASSERT_NE(metrica, nullptr);
  ASSERT_NE(flyer, nullptr);
  EXPECT_EQ(metrica->Parent(), &root);
  EXPECT_EQ(flyer->Parent(), &root);
  EXPECT_TRUE(metrica->ActiveSelf());
  EXPECT_TRUE(flyer->ActiveSelf());

  // Activation happens only in the create hook, so these values were there when it ran.
  auto activations = fakes.appMetrica->CallsNamed("ActivateWithConfiguration");
  ASSERT_EQ(activations.size(), 1u);
  const sdk::AppMetricaConfig& config = activations[0].config;
  EXPECT_EQ(config.apiKey, "metrica-key");
  EXPECT_EQ(config.sessionTimeout, 45);
  // TestSettings has no key for this flag or the three below, so these are values the layer
  // supplies by itself.
  EXPECT_EQ(config.logs, true);
  EXPECT_EQ(config.handleFirstActivationAsUpdate, false);
  EXPECT_EQ(config.statisticsSending, true);
  EXPECT_EQ(config.locationTracking, true);

  auto* ext = metrica->GetComponent<AppMetricaExt>();
  ASSERT_NE(ext, nullptr);
  EXPECT_TRUE(ext->ExceptionsReporting) << "fields the bootstrap does not set keep their defaults";

  auto* starter = flyer->GetComponent<sdk::AppsFlyerStarter>();
  ASSERT_NE(starter, nullptr);
  EXPECT_EQ(starter->devKey, "flyer-dev-key");
  EXPECT_EQ(starter->appId, "flyer-app-id");
  EXPECT_TRUE(starter->getConversionData);
  EXPECT_FALSE(starter->isDebug);
  // A lower bound, because other calls may follow StartSdk; it also keeps the three indexed reads
  // below within the list.
  ASSERT_GE(fakes.appsFlyer->Calls().size(), 3u);
  EXPECT_EQ(fakes.appsFlyer->Calls()[0].name, "SetIsDebug");
  // The fake records arguments as text, with booleans spelled "True" and "False", so they are
  // compared as strings.
  EXPECT_EQ(fakes.appsFlyer->Calls()[0].args, std::vector<std::string>{"False"});
  EXPECT_EQ(fakes.appsFlyer->Calls()[1].name, "InitSdk");
  EXPECT_EQ(fakes.appsFlyer->Calls()[1].args,
            (std::vector<std::string>{"flyer-dev-key", "flyer-app-id", "True"}));
  EXPECT_EQ(fakes.appsFlyer->Calls()[2].name, "StartSdk");
}

TEST_F(Bootstrap, ServicesSitOnTheRootInOrder) {
  Start();
  std::vector<std::string> kinds;
  // The list may hold components that are not scripts; the cast skips them, so they do not disturb
  // the order being checked.
  for (const auto& c : Layer()->Object().Components())
    if (auto* s = dynamic_cast<engine::Script*>(c.get())) kinds.push_back(s->TypeName());
  // Guards the begin() + 4 below. Only the first four scripts are compared, so more may be added
  // behind them but not between them.
  ASSERT_GE(kinds.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(kinds.begin(), kinds.begin() + 4),
            (std::vector<std::string>{"IntegrationSubsystem", "InternetStatusService", "AnalyticsService",
                                      "AdsService"}));
}

// A platform without ad mediation or attribution: the layer runs on handles that do nothing.
TEST_F(Bootstrap, RunsWithoutTheAdAndAttributionSdks) {
  // Done by hand because Start passes the full set of fakes. The order stays the same as there:
  // asset first, then registration, then frames.
  sdk::SdkSet set = fakes.Set();
  set.ads = nullptr;
  set.appsFlyer = nullptr;
  E().GetAssets().AddJson(Settings::IntegrationSettings::ASSET_PATH, TestSettings());
  Subsystem::RegisterWithEngine(E(), set);
  // Goes past the 2 s mark at which analytics starts, so its "Service run" line can be counted.
  RunUntilTime(2.5);
  EXPECT_EQ(CountLines("[ANALYTICS] -> Service run"), 1);
  EXPECT_EQ(CountLines("[ADS] -> OnSdkInitializedEvent"), 0) << "nobody answers the initialisation";
  Ads::IAdsService& ads = *Layer()->AdsService();
  EXPECT_FALSE(ads.IsInterstitialVideoReady());
  EXPECT_FALSE(ads.ShowVideo(true, "Main", LevelInfo{}, nullptr, false));
  // The true passed as first argument asks for a rewarded ad, as the logged reason shows. With no
  // ad SDK to load one, the request ends as a logged failure.
  EXPECT_EQ(LastLine("[ADS] -> Fail"), "[ADS] -> Fail: REWARDED IS NOT READY");
  // Forgets the start-up events, so the list built below holds just what the next two calls
  // report: video_ads_watch from ShowBanner and payment_succeed from PaymentSucceed.
  fakes.appMetrica->Clear();
  ads.ShowBanner();
  Layer()->AnalyticsService()->PaymentSucceed("coins_1", "USD", 4.99f, "consumable",
                                              Analytics::AnalyticType::All);
  std::vector<std::string> reported;
  for (const auto& call : fakes.appMetrica->CallsNamed("ReportEvent")) reported.push_back(call.args[0]);
  EXPECT_EQ(reported, (std::vector<std::string>{"video_ads_watch", "payment_succeed"}))
      << "the other backend still hears the banner report and the purchase";
  // These fakes exist but were taken out of the set, so a record in either would mean that the
  // layer reached them by another way.
  EXPECT_TRUE(fakes.ads->Calls().empty());
  EXPECT_TRUE(fakes.appsFlyer->Calls().empty());
}

TEST_F(Bootstrap, ASecondMonitorReplacesTheFirst) {
  Start();
  auto* first = Utils::InternetStatusService::Instance();
  ASSERT_NE(first, nullptr);
  // The newcomer takes over the static instance while it is being added; the earlier monitor is
  // only marked and stays in place until the next step.
  auto* second =
      Layer()->Object().AddComponent<Utils::InternetStatusService>(fakes.pinger, fakes.reachability);
  EXPECT_EQ(CountLines("InternetStatus already existed!", LogType::Error), 1);
  EXPECT_EQ(Utils::InternetStatusService::Instance(), second);
  // Must be read before the step below, which removes the marked monitor and leaves this pointer
  // dangling.
  EXPECT_TRUE(first->IsMarkedForDestruction());
  E().Step();
  EXPECT_EQ(Layer()->Object().GetComponents<Utils::InternetStatusService>().size(), 1u);
  EXPECT_NE(Layer()->Object().GetComponent<engine::Script>(), nullptr) << "the root object itself survives";

  // Only the newcomer checks from now on (its first check ran in the step above): one more ping
  // 3 s later. The earlier monitor, had it kept running, would have pinged as well.
  int sent = fakes.pinger->SentCount();
  // 3.5 s has room for one 3 s pause but not for two, so exactly one more ping is due from a
  // single monitor.
  RunSeconds(3.5);
  EXPECT_EQ(fakes.pinger->SentCount(), sent + 1);
}

// The sample panel: each handler logs its own name, then makes its one call.
struct ExampleCase {
  // Used three times: as the method to call, as the first line expected in the log and as the name
  // of the test.
  const char* handler;
  const char* effect;  // the line its call logs
};

class ExamplePanel : public IntegrationFixture, public ::testing::WithParamInterface<ExampleCase> {};

TEST_P(ExamplePanel, LogsItsNameThenCalls) {
  nlohmann::json settings = TestSettings();
  // The key is absent from TestSettings, so without this line the default of 60 would apply to the
  // interstitial row.
  settings["firstInterstitialDelayAndroid"] = 0;
  Start(settings);
  auto* obj = E().CreateObject("Panel");
  obj->AddComponent<Qel::Client::Integration::Example::Example>();
  E().GetLog().ClearCaptured();
  // The handler is named by text, so the compiler cannot catch a misspelt one; the expected result
  // of 1 is what does.
  EXPECT_EQ(E().CallMethodOnObject(*obj, GetParam().handler), 1);
  auto texts = E().GetLog().CapturedTexts(LogType::Info);
  // Later lines are allowed, since a request may log its outcome too; only the first two are
  // compared.
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[0], GetParam().handler);
  EXPECT_EQ(texts[1], GetParam().effect);
}

// The reward and interstitial rows differ only in the final flag. The two level rows spell out an
// empty LevelInfo, with zeros and blank names, as one log line; the adjacent literals are joined
// by the compiler.
INSTANTIATE_TEST_SUITE_P(
    Bootstrap, ExamplePanel,
    ::testing::Values(
        ExampleCase{"OnShowBannerButtonClick", "[ADS] -> Show Banner"},
        ExampleCase{"OnShowRewardButtonClick", "[ADS] -> Try show video ad: placement:Main | rewarded: True"},
        ExampleCase{"OnShowInterButtonClick", "[ADS] -> Try show video ad: placement:Main | rewarded: False"},
        ExampleCase{"OnSendLevelStartButtonClick",
                    "[ANALYTICS] -> LevelStart - level_info: LevelNumber: 0, LevelName: , LevelCount: 0, "
                    "LevelDiff: , "
                    "LevelLoop: 0, LevelRandom: False, LevelType: , game_mode: level0001, analyticType: All"},
        ExampleCase{
            "OnSendLevelFinishButtonClick",
            "[ANALYTICS] -> LevelFinish - level_info: LevelNumber: 0, LevelName: , LevelCount: 0, LevelDiff: "
            ", "
            "LevelLoop: 0, LevelRandom: False, LevelType: , game_mode: level0001, result: finish, time: -1, "
            "progress: 100, continue: 1, analyticType: All"}),
    [](const auto& tc) { return std::string(tc.param.handler); });

TEST_F(Bootstrap, SamplePanelWithoutServicesOnlyLogsItsName) {
  Start(WithAutoRun(false));
  auto* obj = E().CreateObject("Panel");
  obj->AddComponent<Qel::Client::Integration::Example::Example>();
  for (const char* handler : {"OnShowBannerButtonClick", "OnShowRewardButtonClick", "OnShowInterButtonClick",
                              "OnSendLevelStartButtonClick", "OnSendLevelFinishButtonClick"}) {
    // Cleared for each handler, so the single-element list below means its own name and nothing
    // else.
    E().GetLog().ClearCaptured();
    EXPECT_EQ(E().CallMethodOnObject(*obj, handler), 1);
    EXPECT_EQ(E().GetLog().CapturedTexts(LogType::Info), std::vector<std::string>{handler});
    EXPECT_TRUE(E().GetLog().CapturedTexts(LogType::Exception).empty()) << handler;
  }
}

}  // namespace
}  // namespace itest
