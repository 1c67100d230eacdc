// The two analytics backends: what each SDK receives, in which order, with which value types
// and flush points; and the AppMetrica activation script's pauses and error reports.

#include <clocale>
#include <functional>
#include <locale>

#include "integration/analytics/AppMetricaExt.h"

#include "IntegrationFixture.h"

namespace itest {
namespace {

using Analytics::AnalyticType;
using Analytics::IAnalyticsAdapter;
using sdk::EventParams;
using S = std::string;

// A level with every field set here to a fixed value, so the expected entries and the reported
// ones are built from the same input.
LevelInfo Level() {
  LevelInfo li;
  li.LevelNumber = 5;
  li.LevelName = "Final";
  li.LevelCount = 1;
  li.LevelDiff = "2";
  li.LevelLoop = 0;
  li.LevelRandom = false;
  li.LevelType = "cup";
  return li;
}

// The matching stage descriptor, whose values are written out literally in the expected stage
// entries.
StageInfo Stage() {
  StageInfo si;
  si.StageNumber = 2;
  si.StageName = "drive";
  si.StageCount = 3;
  return si;
}

// The level keys as the AppMetrica backend receives them, after "ab_group".
EventParams WithLevel(EventParams head, const EventParams& tail) {
  // The group entry comes first, then the level's entries, then the event's own, which is the
  // order in which the backend builds them.
  EventParams p = std::move(head);
  LevelInfo::ParseAndAddLevelInfo(Level(), p);
  for (const auto& [k, v] : tail) p.Add(k, v);
  return p;
}

// Lets tests call each backend directly, without the analytics service in between, so nothing is
// delayed, merged or timed before it reaches the adapter.
class AdapterFixture : public IntegrationFixture {
 protected:
  void StartRunning() {
    Start();
    // Analytics starts 2 s into the run, and before that there would be no adapters to use.
    RunUntilTime(2.0);
    // Guards the fixed positions used by the two accessors below.
    ASSERT_EQ(AnalyticsImpl()->Adapters().size(), 2u);
    // Drops the calls made during start-up, so that the first recorded call in a test is the one
    // it caused.
    fakes.appMetrica->Clear();
    fakes.appsFlyer->Clear();
  }
  // The position in the list decides which backend this is: AppMetrica is 0 and AppsFlyer is 1.
  // Changing the order in which they are added would swap the two accessors.
  IAnalyticsAdapter& Metrica() { return *AnalyticsImpl()->Adapters()[0]; }
  IAnalyticsAdapter& Flyer() { return *AnalyticsImpl()->Adapters()[1]; }
};

struct PayloadCase {
  // One adapter call with the event it must produce: name, entries with their types, and whether
  // the buffer is sent straight after.
  const char* name;
  std::function<void(IAnalyticsAdapter&)> call;
  std::string eventName;
  EventParams params;
  bool flush;
};

class AppMetricaPayload : public AdapterFixture, public ::testing::WithParamInterface<PayloadCase> {};

TEST_P(AppMetricaPayload, NameEntriesTypesAndFlush) {
  const PayloadCase& c = GetParam();
  StartRunning();
  // Many expected payloads hold a connection entry of true. Checking the monitor first keeps an
  // offline state from looking like a wrong payload.
  ASSERT_TRUE(Utils::InternetStatusService::Instance()->IsConnectedToInternet());
  c.call(Metrica());
  std::vector<std::string> expectedCalls{"ReportEvent"};
  if (c.flush) expectedCalls.push_back("SendEventsBuffer");
  // Requires the flush to come after the report, since flushing first would leave the new event in
  // the buffer. It also fails when an event that should wait is flushed.
  ASSERT_EQ(fakes.appMetrica->CallNames(), expectedCalls);
  const auto& report = fakes.appMetrica->Calls()[0];
  EXPECT_EQ(report.args[0], c.eventName);
  EXPECT_EQ(report.params, c.params);
  // Stops the test before the first entry is read from an empty list.
  ASSERT_FALSE(report.params.Empty());
  EXPECT_EQ(report.params.Entries()[0].first, "ab_group") << "every event starts with the A/B group";
}

// The common first entry, used as the head of the payloads that carry level data.
const EventParams AB{{"ab_group", S()}};

// Level and stage events, tutorial, technical, errors and the group event are flushed at once, and
// a custom event follows its last argument. Ads, payment, rating, level-up and skin events stay
// buffered. Numbers keep their type, so a price is a float and a time an integer. Missing level
// and stage descriptors leave their entries out instead of sending blanks.
INSTANTIATE_TEST_SUITE_P(
    Adapters, AppMetricaPayload,
    ::testing::Values(
        PayloadCase{"VideoAdsAvailable",
                    [](IAnalyticsAdapter& a) { a.VideoAdsAvailable("rewarded", "Take the ball", "success"); },
                    "video_ads_available",
                    {{"ab_group", S()},
                     {"ad_type", S("rewarded")},
                     {"placement", S("Take the ball")},
                     {"result", S("success")},
                     {"connection", true}},
                    false},
        PayloadCase{"VideoAdsStared",
                    [](IAnalyticsAdapter& a) { a.VideoAdsStared("interstitial", "Victory", "start"); },
                    "video_ads_started",
                    {{"ab_group", S()},
                     {"ad_type", S("interstitial")},
                     {"placement", S("Victory")},
                     {"result", S("start")},
                     {"connection", true}},
                    false},
        PayloadCase{
            "VideoAdsWatch",
            [](IAnalyticsAdapter& a) { a.VideoAdsWatch("rewarded", "Take the ball", "watched", Level()); },
            "video_ads_watch",
            WithLevel(AB, {{"ad_type", S("rewarded")},
                           {"placement", S("Take the ball")},
                           {"result", S("watched")},
                           {"connection", true}}),
            false},
        PayloadCase{"PaymentSucceed",
                    [](IAnalyticsAdapter& a) { a.PaymentSucceed("coins_1", "USD", 4.99f, "consumable"); },
                    "payment_succeed",
                    {{"ab_group", S()},
                     {"inapp_id", S("coins_1")},
                     {"currency", S("USD")},
                     {"price", 4.99f},
                     {"inapp_type", S("consumable")}},
                    false},
        PayloadCase{"RateUs",
                    [](IAnalyticsAdapter& a) { a.RateUs("menu", 4); },
                    "rate_us",
                    {{"ab_group", S()}, {"show_reason", S("menu")}, {"rate_result", 4}},
                    false},
        PayloadCase{"LevelStart", [](IAnalyticsAdapter& a) { a.LevelStart(Level(), "levels"); },
                    "level_start", WithLevel(AB, {{"game_mode", S("levels")}}), true},
        PayloadCase{"LevelFinish",
                    [](IAnalyticsAdapter& a) { a.LevelFinish(Level(), "levels", "win", 33, 48, 0); },
                    "level_finish",
                    WithLevel(AB, {{"game_mode", S("levels")},
                                   {"result", S("win")},
                                   {"time", 33},
                                   {"progress", 48},
                                   {"continue", 0}}),
                    true},
        PayloadCase{"StageStart", [](IAnalyticsAdapter& a) { a.StageStart(Level(), Stage()); }, "stage_start",
                    WithLevel(AB, {{"stage_number", 2}, {"stage_name", S("drive")}, {"stage_count", 3}}),
                    true},
        PayloadCase{"StageFinish",
                    [](IAnalyticsAdapter& a) { a.StageFinish(Level(), Stage(), "lose", 7, 1, 2); },
                    "stage_finish",
                    WithLevel(AB, {{"stage_number", 2},
                                   {"stage_name", S("drive")},
                                   {"stage_count", 3},
                                   {"result", S("lose")},
                                   {"time", 7},
                                   {"progress", 1},
                                   {"continue", 2}}),
                    true},
        PayloadCase{"StageFinishWithoutDescriptors",
                    [](IAnalyticsAdapter& a) { a.StageFinish(std::nullopt, std::nullopt, "lose", 7, 1, 2); },
                    "stage_finish",
                    {{"ab_group", S()}, {"result", S("lose")}, {"time", 7}, {"progress", 1}, {"continue", 2}},
                    true},
        PayloadCase{"Tutorial",
                    [](IAnalyticsAdapter& a) { a.Tutorial("tap"); },
                    "tutorial",
                    {{"ab_group", S()}, {"step_name", S("tap")}},
                    true},
        PayloadCase{"Technical",
                    [](IAnalyticsAdapter& a) { a.Technical("boot", true); },
                    "technical",
                    {{"ab_group", S()}, {"step_name", S("boot")}, {"first_start", true}},
                    true},
        PayloadCase{"LevelUp",
                    [](IAnalyticsAdapter& a) { a.LevelUp(3); },
                    "level_up",
                    {{"ab_group", S()}, {"level", 3}},
                    false},
        PayloadCase{
            "Errors",
            [](IAnalyticsAdapter& a) { a.Errors("io", "save", "disk full"); },
            "errors",
            {{"ab_group", S()}, {"type", S("io")}, {"place", S("save")}, {"error_name", S("disk full")}},
            true},
        PayloadCase{"SkinUnlock",
                    [](IAnalyticsAdapter& a) { a.SkinUnlock("ball", "Fire", "common", "specific_currency"); },
                    "skin_unlock",
                    {{"ab_group", S()},
                     {"skin_type", S("ball")},
                     {"skin_name", S("Fire")},
                     {"skin_rarity", S("common")},
                     {"unlock_type", S("specific_currency")}},
                    false},
        PayloadCase{"AbGroup",
                    [](IAnalyticsAdapter& a) { a.AbGroup("join", "B"); },
                    "ab_group",
                    {{"ab_group", S()}, {"action", S("join")}, {"ab_group_name", S("B")}},
                    true},
        PayloadCase{
            "CustomEventInstant",
            [](IAnalyticsAdapter& a) { a.CustomEvent("my_event", EventParams{{"n", 1}, {"f", 0.5f}}, true); },
            "my_event",
            {{"ab_group", S()}, {"n", 1}, {"f", 0.5f}},
            true},
        PayloadCase{"CustomEventBuffered",
                    [](IAnalyticsAdapter& a) { a.CustomEvent("my_event", std::nullopt, false); },
                    "my_event",
                    {{"ab_group", S()}},
                    false}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(AdapterFixture, ConnectionIsTheMonitorsStatusAtTheTime) {
  // Set before start-up, so the connection monitor finds the device offline.
  fakes.reachability->status = engine::Reachability::NotReachable;
  StartRunning();
  Metrica().VideoAdsAvailable("rewarded", "p", "not_available");
  // The adapter takes no connection argument. The value comes from the monitor and is sent as a
  // boolean, not as text.
  EXPECT_EQ(*fakes.appMetrica->Calls()[0].params.Find("connection"), sdk::EventValue(false));
}

TEST_F(AdapterFixture, LevelFinishThroughTheServiceCarriesItsDurationAndFlushes) {
  StartRunning();
  auto& service = *Layer()->AnalyticsService();
  // Level start at 12.7 and finish at 45.2 are 32.5 s apart, which is reported as the whole number
  // 33 and not cut down to 32.
  E().GetTime().SetTimeSinceStart(12.7);
  service.LevelStart(Level(), "levels", AnalyticType::All);
  // Removes the level_start report and its flush, leaving the finish as the first recorded call.
  fakes.appMetrica->Clear();
  E().GetTime().SetTimeSinceStart(45.2);
  // No duration is passed here, so the service has to work it out from the matching LevelStart and
  // hand it to the adapters.
  service.LevelFinish(Level(), "levels", "win", 48, 0, AnalyticType::All);
  // Placed after the finish so that a flush of level_up would show up as a fourth call.
  service.LevelUp(2, AnalyticType::All);
  ASSERT_EQ(fakes.appMetrica->CallNames(),
            (std::vector<std::string>{"ReportEvent", "SendEventsBuffer", "ReportEvent"}))
      << "level_finish is sent at once, level_up is not";
  EXPECT_EQ(fakes.appMetrica->Calls()[0].params, WithLevel(AB, {{"game_mode", S("levels")},
                                                                {"result", S("win")},
                                                                {"time", 33},
                                                                {"progress", 48},
                                                                {"continue", 0}}));
}

TEST_F(AdapterFixture, ProviderIsAskedForEveryEventAndCustomEventsOverrideIt) {
  StartRunning();
  int asked = 0;
  Layer()->AnalyticsService()->SetAbGroupParam([&] {
    ++asked;
    return std::string("B");
  });
  // Two events must ask twice: the answer is not cached, so a group assigned later in the session
  // appears in the events that follow.
  Metrica().LevelUp(1);
  Metrica().LevelUp(2);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(*fakes.appMetrica->Calls()[0].params.Find("ab_group"), sdk::EventValue(S("B")));

  fakes.appMetrica->Clear();
  // The caller puts its group entry second, yet it is expected first, where the provider's entry
  // stood.
  Metrica().CustomEvent("my_event", EventParams{{"x", 1}, {"ab_group", S("caller")}}, false);
  EXPECT_EQ(fakes.appMetrica->Calls()[0].params, (EventParams{{"ab_group", S("caller")}, {"x", 1}}))
      << "the caller's value replaces the provider's in place";
}

// A numpunct that writes decimals with a comma, as some device locales do.
struct CommaDecimals : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // The string holds a character with the value 3, which for numpunct means groups of three
  // digits.
  std::string do_grouping() const override { return "\3"; }
};

// Switches the process to comma decimals for as long as the object lives and restores the earlier
// state afterwards. Both the C++ global locale and the C numeric locale are changed, because
// streams follow the first and printf-style functions the second.
class CommaLocale {
 public:
  // Setting the global locale returns the old one, which is kept for the destructor. The new
  // locale owns the facet, so there is no delete to match the new.
  CommaLocale() : previous_(std::locale::global(std::locale(std::locale::classic(), new CommaDecimals))) {
    // A null name only asks for the current setting. The text is copied because a later setlocale
    // call may overwrite the buffer it points to.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    oldC_ = old ? old : "C";
    // Which locales are installed depends on the machine, so the first that exists is taken. If
    // there is none, the C locale stays as it was and only the C++ side uses commas.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "ru_RU.UTF-8"})
      if (std::setlocale(LC_NUMERIC, name)) break;
  }
  ~CommaLocale() {
    // Restoring a named C++ locale also sets the C locale, so the numeric category has to be put
    // back after it, not before.
    std::locale::global(previous_);
    std::setlocale(LC_NUMERIC, oldC_.c_str());
  }

 private:
  std::locale previous_;
  std::string oldC_;
};

TEST_F(AdapterFixture, AppsFlyerPurchaseMapInOrderWithAPointDecimal) {
  StartRunning();
  // Created after start-up, so only the purchase call runs under the comma locale. It is undone
  // when the test's scope ends.
  CommaLocale comma;
  Flyer().PaymentSucceed("coins_1", "USD", 4.99f, "consumable");
  ASSERT_EQ(fakes.appsFlyer->Calls().size(), 1u);
  const auto& call = fakes.appsFlyer->Calls()[0];
  EXPECT_EQ(call.args[0], "af_purchase");
  // The revenue has to read "4.99" whatever the device locale, as "4,99" would no longer be a
  // plain decimal number. The quantity is a constant "1", for the call has no argument for it.
  EXPECT_EQ(call.values, (sdk::StringParams{{"af_content_id", "coins_1"},
                                            {"af_content_type", "consumable"},
                                            {"af_revenue", "4.99"},
                                            {"af_currency", "USD"},
                                            {"af_quantity", "1"}}));
}

TEST_F(AdapterFixture, AppsFlyerCustomEventWritesEveryValueAsText) {
  StartRunning();
  // One value of each type: the integer and the float become plain decimal text, and the boolean
  // becomes "True" with a capital letter.
  Flyer().CustomEvent("my_event", EventParams{{"n", 12}, {"f", 2.5f}, {"b", true}, {"s", S("x")}}, false);
  Flyer().CustomEvent("empty_event", std::nullopt, true);
  ASSERT_EQ(fakes.appsFlyer->Calls().size(), 2u);
  // The map holds the caller's entries and nothing more, so this backend adds no group entry as
  // AppMetrica does.
  EXPECT_EQ(fakes.appsFlyer->Calls()[0].values,
            (sdk::StringParams{{"n", "12"}, {"f", "2.5"}, {"b", "True"}, {"s", "x"}}));
  EXPECT_EQ(fakes.appsFlyer->Calls()[1].args[0], "empty_event");
  // An event without parameters is still sent, with an empty map.
  EXPECT_TRUE(fakes.appsFlyer->Calls()[1].values.empty());
}

TEST_F(AdapterFixture, AppsFlyerIgnoresEveryOtherEvent) {
  StartRunning();
  // PaymentSucceed and CustomEvent are missing from the calls below because they are the two this
  // backend does forward, as the tests above show.
  IAnalyticsAdapter& a = Flyer();
  a.VideoAdsAvailable("rewarded", "p", "r");
  a.VideoAdsStared("rewarded", "p", "r");
  a.VideoAdsWatch("rewarded", "p", "r", Level());
  a.RateUs("menu", 5);
  a.LevelStart(Level(), "levels");
  a.LevelFinish(Level(), "levels", "win", 1, 2, 3);
  a.StageStart(Level(), Stage());
  a.StageFinish(Level(), Stage(), "win", 1, 2, 3);
  a.Tutorial("t");
  a.Technical("t", true);
  a.LevelUp(1);
  a.Errors("a", "b", "c");
  a.SkinUnlock("a", "b", "c", "d");
  a.AbGroup("a", "b");
  EXPECT_TRUE(fakes.appsFlyer->Calls().empty());
}

// --- the activation script ------------------------------------------------------------------

TEST_F(AdapterFixture, ActivationScriptResumesAtStartAndFollowsPausesOnce) {
  Start();
  // The session is resumed when the script starts, which takes a frame after its activation.
  E().Step();
  EXPECT_EQ(fakes.appMetrica->CallNames(),
            (std::vector<std::string>{"ActivateWithConfiguration", "ResumeSession"}));
  fakes.appMetrica->Clear();
  auto* ext = Layer()->Object().FindChild("AppMetricaLauncher")->GetComponent<AppMetricaExt>();
  // The second pause changes nothing, so it must not reach the SDK. Otherwise one PauseSession too
  // many would stand against a single ResumeSession.
  ext->OnPause(true);
  ext->OnPause(true);
  ext->OnPause(false);
  EXPECT_EQ(fakes.appMetrica->CallNames(), (std::vector<std::string>{"PauseSession", "ResumeSession"}));

  fakes.appMetrica->Clear();
  // The same change, now through the engine, with a step after each switch so that it is delivered
  // to the script.
  E().SetPaused(true);
  E().Step();
  E().SetPaused(false);
  E().Step();
  EXPECT_EQ(fakes.appMetrica->CallNames(), (std::vector<std::string>{"PauseSession", "ResumeSession"}))
      << "the application's background and return reach the script";
}

TEST_F(AdapterFixture, ASecondActivationScriptRemovesItself) {
  Start();
  auto* obj = E().CreateObject("AnotherLauncher");
  // The object is inactive while the component is added, so the key is in place before activation
  // runs the script's set-up.
  obj->SetActive(false);
  obj->AddComponent<AppMetricaExt>()->ApiKey = "other";
  obj->SetActive(true);
  // The script gives way during activation itself, but the object still exists until the next step
  // clears it away.
  EXPECT_TRUE(obj->IsMarkedForDestruction());
  // The single activation is the first launcher's, so the second key never reached the SDK.
  EXPECT_EQ(fakes.appMetrica->Count("ActivateWithConfiguration"), 1);
  E().Step();
  EXPECT_EQ(E().FindObject("AnotherLauncher"), nullptr);
  EXPECT_EQ(fakes.appMetrica->Count("ResumeSession"), 1) << "the removed script never started";
}

// One log entry of a given type, with reporting on or off, and whether an error report should
// follow.
struct ForwardCase {
  const char* name;
  engine::LogType type;
  bool reporting;
  bool forwarded;
};

class ExceptionForwarding : public IntegrationFixture, public ::testing::WithParamInterface<ForwardCase> {};

TEST_P(ExceptionForwarding, OnlyLoggedExceptionsBecomeErrorReports) {
  const ForwardCase& c = GetParam();
  nlohmann::json settings = TestSettings();
  settings["autoRun"] = false;  // the layer and its SDKs, without a launcher of its own
  Start(settings);
  auto* obj = E().CreateObject("AppMetricaLauncher");
  // Kept inactive until the reporting flag is set, because the script reads its fields when it is
  // activated.
  obj->SetActive(false);
  obj->AddComponent<AppMetricaExt>()->ExceptionsReporting = c.reporting;
  obj->SetActive(true);
  // Removes the activation call, leaving just what the log entry causes.
  fakes.appMetrica->Clear();

  E().GetLog().Write(c.type, "boom in a hook", "at Frame()");
  auto reports = fakes.appMetrica->CallsNamed("ReportError");
  if (c.forwarded) {
    ASSERT_EQ(reports.size(), 1u);
    // The message is passed twice, as the first and second argument, and the stack trace comes
    // third.
    EXPECT_EQ(reports[0].args, (std::vector<std::string>{"boom in a hook", "boom in a hook", "at Frame()"}));
  } else {
    EXPECT_TRUE(reports.empty());
  }
}

// Among the types tried, an exception is the only one forwarded, and even that needs the reporting
// flag. A logged error is not enough.
INSTANTIATE_TEST_SUITE_P(Adapters, ExceptionForwarding,
                         ::testing::Values(ForwardCase{"Exception", engine::LogType::Exception, true, true},
                                           ForwardCase{"Error", engine::LogType::Error, true, false},
                                           ForwardCase{"Warning", engine::LogType::Warning, true, false},
                                           ForwardCase{"Info", engine::LogType::Info, true, false},
                                           ForwardCase{"ExceptionWithReportingOff",
                                                       engine::LogType::Exception, false, false}),
                         [](const auto& tc) { return std::string(tc.param.name); });

// Game code's way to AppMetrica: a handle that does nothing before start-up, then the layer's SDK
// even when start-up ended without services.
TEST_F(AdapterFixture, GameCodeReportsStraightToTheLayersAppMetrica) {
  const sdk::EventParams params{{"skin_type", S("ball")}, {"unlock_type", S("specific_ads")}};
  // The handle must be usable this early, so game code can report without checking whether
  // start-up has happened. The event is dropped and not kept for later.
  AppMetricaExt::Instance().ReportEvent("skin_unlock", params);
  // Starts with null settings, the case in which start-up ends without services.
  Start(nullptr);
  EXPECT_TRUE(fakes.appMetrica->Calls().empty()) << "nothing reached the SDK before start-up";
  AppMetricaExt::Instance().ReportEvent("skin_unlock", params);
  auto reports = fakes.appMetrica->CallsNamed("ReportEvent");
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].args[0], "skin_unlock");
  // The entries arrive exactly as given: this route bypasses the adapter, so no group entry is put
  // in front.
  EXPECT_EQ(reports[0].params, params);
}

TEST_F(AdapterFixture, AFailingHookIsReportedThroughTheLog) {
  Start();
  fakes.appMetrica->Clear();
  // SafeCall catches the exception and logs it, and the activation script's log listener turns
  // that entry into an error report. Without the catch the exception would leave the test body.
  E().SafeCall(nullptr, "test hook", [] { throw std::runtime_error("kaput"); });
  ASSERT_EQ(fakes.appMetrica->Count("ReportError"), 1);
  // Looks for the exception's text inside the message and not for equality, since the log may put
  // more around it.
  EXPECT_NE(fakes.appMetrica->CallsNamed("ReportError")[0].args[0].find("kaput"), std::string::npos);
}

}  // namespace
}  // namespace itest
