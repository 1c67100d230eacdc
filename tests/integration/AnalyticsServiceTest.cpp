// The analytics service: log lines, backend choice, level and stage timing, the collapse of
// ad-watch reports, and events before the service runs.

#include <functional>

#include "integration/analytics/AnalyticsEvents.h"

#include "IntegrationFixture.h"

namespace itest {
namespace {

using Analytics::AnalyticType;
using Analytics::IAnalyticsService;

// Gives each integer field its own value (7, 2, 1) and each string its own text, so a swapped pair
// of fields shows up in the expected line. LevelRandom is true because a default LevelInfo already
// prints False.
LevelInfo SampleLevel() {
  LevelInfo li;
  li.LevelNumber = 7;
  li.LevelName = "Cup";
  li.LevelCount = 2;
  li.LevelDiff = "hard";
  li.LevelLoop = 1;
  li.LevelRandom = true;
  li.LevelType = "match";
  return li;
}

StageInfo SampleStage() {
  StageInfo si;
  si.StageNumber = 3;
  si.StageName = "S";
  si.StageCount = 4;
  return si;
}

// The ToString() form of SampleLevel(), spelled by hand so the formatter is checked against a
// literal. It has to change together with SampleLevel(). The flag prints as True with a capital T.
const std::string LEVEL_TEXT =
    "LevelNumber: 7, LevelName: Cup, LevelCount: 2, LevelDiff: hard, LevelLoop: 1, LevelRandom: True, "
    "LevelType: match";
const std::string STAGE_TEXT = "StageNumber: 3, StageName: S, StageCount: 4";

// Shared base of the service tests. A test either calls StartRunning() for a running service with
// empty backend fakes, or calls Start() itself when the startup phase is what it examines.
class AnalyticsFixture : public IntegrationFixture {
 protected:
  // Starts the layer and runs until the ads service has started analytics (2 s after the
  // tracking answer).
  void StartRunning() {
    Start();
    RunUntilTime(2.0);
    // Checks that the service really runs before a test relies on it. Events reported earlier than
    // this are logged but do not reach the backends.
    ASSERT_EQ(CountLines("[ANALYTICS] -> Service run"), 1);
    // Startup makes backend calls of its own. Dropping them here lets tests compare the complete
    // call list, or expect it to be empty, without allowing for them.
    fakes.appMetrica->Clear();
    fakes.appsFlyer->Clear();
  }
  IAnalyticsService& Service() { return *Layer()->AnalyticsService(); }
};

// Covers both outputs of the descriptors: the text used in log lines and the typed parameters used
// in backend events. A default LevelInfo still prints every label, with zeros, empty strings and
// False.
TEST(LevelAndStageInfo, TextFormsAndParameters) {
  EXPECT_EQ(LevelInfo{}.ToString(),
            "LevelNumber: 0, LevelName: , LevelCount: 0, LevelDiff: , LevelLoop: 0, LevelRandom: False, "
            "LevelType: ");
  EXPECT_EQ(SampleLevel().ToString(), LEVEL_TEXT);
  EXPECT_EQ(SampleStage().ToString(), STAGE_TEXT);

  // Level and stage write into the same parameter set, so the second call must add to what the
  // first left there. The key prefixes level_ and stage_ keep the two groups from overwriting each
  // other.
  sdk::EventParams p;
  LevelInfo::ParseAndAddLevelInfo(SampleLevel(), p);
  StageInfo::ParseAndAddStageInfo(SampleStage(), p);
  EXPECT_EQ(p, (sdk::EventParams{{"level_number", 7},
                                 {"level_name", std::string("Cup")},
                                 {"level_count", 2},
                                 {"level_diff", std::string("hard")},
                                 {"level_loop", 1},
                                 {"level_random", true},
                                 {"level_type", std::string("match")},
                                 {"stage_number", 3},
                                 {"stage_name", std::string("S")},
                                 {"stage_count", 4}}));
  sdk::EventParams none;
  LevelInfo::ParseAndAddLevelInfo(std::nullopt, none);
  StageInfo::ParseAndAddStageInfo(std::nullopt, none);
  EXPECT_TRUE(none.Empty()) << "an absent descriptor adds nothing";
}

// Compares against literals rather than other constants, so changing the text of one of these
// constants fails here. EXPECT_STREQ compares characters, not pointers, which the last check needs
// because it compares two constants with each other.
TEST(AnalyticsSchema, ConstantsSpellTheWireNames) {
  using E = Analytics::AnalyticsEvents;
  EXPECT_STREQ(E::VIDEO_ADS_STARTED, "video_ads_started");
  EXPECT_STREQ(E::SKIN_UNLOCK, "skin_unlock");
  EXPECT_STREQ(E::CONTINUE, "continue");
  EXPECT_STREQ(E::AB_GROUP, E::AB_GROUP_PARAM) << "event name and key share their text";
}

// One service call with the exact line it must log. The name becomes the test's suffix, so it has
// to be unique within the table and use only characters GoogleTest accepts in test names.
struct LogCase {
  const char* name;
  std::function<void(IAnalyticsService&)> call;
  std::string line;
};

class LogFormat : public AnalyticsFixture, public ::testing::WithParamInterface<LogCase> {};

TEST_P(LogFormat, OneLineWithTheValuesInOrder) {
  StartRunning();
  // Startup logs lines with the same prefix, such as the service run line. Without this clear they
  // would appear in the comparison below.
  E().GetLog().ClearCaptured();
  GetParam().call(Service());
  // Comparing the whole vector checks the count as well as the text: a second line with this
  // prefix fails the test just as a wrong value does.
  EXPECT_EQ(Lines("[ANALYTICS] -> "), std::vector<std::string>{GetParam().line});
}

INSTANTIATE_TEST_SUITE_P(
    AnalyticsService, LogFormat,
    ::testing::Values(
        LogCase{"VideoAdsAvailable",
                [](IAnalyticsService& s) {
                  s.VideoAdsAvailable("rewarded", "Take the ball", "success", AnalyticType::All);
                },
                "[ANALYTICS] -> VideoAdsAvailable - ad_type: rewarded, placement: Take the ball, result: "
                "success, analyticType: All"},
        LogCase{"VideoAdsStarted",
                [](IAnalyticsService& s) {
                  s.VideoAdsStarted("interstitial", "Victory", "start", AnalyticType::AppMetrica);
                },
                "[ANALYTICS] -> VideoAdsStarted - ad_type: interstitial, placement: Victory, result: start, "
                "analyticType: AppMetrica"},
        LogCase{"PaymentSucceed",
                [](IAnalyticsService& s) {
                  // The price prints in short form, 4.99 here and plain 1 for 1.0f in the routing
                  // test, with no padded decimals.
                  s.PaymentSucceed("coins_1", "USD", 4.99f, "consumable", AnalyticType::AppsFlyer);
                },
                "[ANALYTICS] -> PaymentSucceed - inapp_id: coins_1, currency: USD, price: 4.99, inapp_type: "
                "consumable, analyticType: AppsFlyer"},
        LogCase{"RateUs", [](IAnalyticsService& s) { s.RateUs("menu", 5, AnalyticType::None); },
                "[ANALYTICS] -> RateUs - show_reason: menu, rate_result: 5, analyticType: None"},
        LogCase{"LevelStart",
                [](IAnalyticsService& s) { s.LevelStart(SampleLevel(), "levels", AnalyticType::All); },
                "[ANALYTICS] -> LevelStart - level_info: " + LEVEL_TEXT +
                    ", game_mode: levels, analyticType: All"},
        LogCase{"LevelStartAbsentLevel",
                [](IAnalyticsService& s) { s.LevelStart(std::nullopt, "levels", AnalyticType::All); },
                "[ANALYTICS] -> LevelStart - level_info: , game_mode: levels, analyticType: All"},
        LogCase{
            "LevelFinishWithoutStart",
            [](IAnalyticsService& s) {
              // No LevelStart comes first, so the time field shows -1, the value for a clock that
              // is not running. The 48 and 0 are progress and continue.
              s.LevelFinish(SampleLevel(), "levels", "win", 48, 0, AnalyticType::All);
            },
            "[ANALYTICS] -> LevelFinish - level_info: " + LEVEL_TEXT +
                ", game_mode: levels, result: win, time: -1, progress: 48, continue: 0, analyticType: All"},
        LogCase{"StageStart",
                [](IAnalyticsService& s) { s.StageStart(SampleLevel(), SampleStage(), AnalyticType::All); },
                "[ANALYTICS] -> StageStart - level_info: " + LEVEL_TEXT + ", stage_info: " + STAGE_TEXT +
                    ", analyticType: All"},
        LogCase{"StageFinish",
                [](IAnalyticsService& s) {
                  // Stages follow the same rule as levels: with no StageStart the time is -1. The
                  // 9 is progress and the 2 is continue.
                  s.StageFinish(SampleLevel(), SampleStage(), "lose", 9, 2, AnalyticType::All);
                },
                "[ANALYTICS] -> StageFinish - level_info: " + LEVEL_TEXT + ", stage_info: " + STAGE_TEXT +
                    ", result: lose, time: -1, progress: 9, continue: 2, analyticType: All"},
        LogCase{"Tutorial", [](IAnalyticsService& s) { s.Tutorial("tap", AnalyticType::All); },
                "[ANALYTICS] -> Tutorial - step_name: tap, analyticType: All"},
        LogCase{"Technical", [](IAnalyticsService& s) { s.Technical("boot", true, AnalyticType::All); },
                "[ANALYTICS] -> Technical - step_name: boot, first_start: True, analyticType: All"},
        LogCase{"LevelUp", [](IAnalyticsService& s) { s.LevelUp(12, AnalyticType::All); },
                "[ANALYTICS] -> LevelUp - level: 12, analyticType: All"},
        LogCase{"Errors",
                [](IAnalyticsService& s) { s.Errors("io", "save", "disk full", AnalyticType::All); },
                "[ANALYTICS] -> Errors - type: io, place: save, error_name: disk full, analyticType: All"},
        LogCase{"SkinUnlock",
                [](IAnalyticsService& s) {
                  s.SkinUnlock("ball", "Fire", "common", "specific_ads", AnalyticType::All);
                },
                "[ANALYTICS] -> SkinUnlock - skin_type: ball, skin_name: Fire, skin_rarity: common, "
                "unlock_type: specific_ads, analyticType: All"},
        LogCase{"AbGroup", [](IAnalyticsService& s) { s.AbGroup("join", "B", AnalyticType::All); },
                "[ANALYTICS] -> AbGroup - action: join, ab_group_name: B, analyticType: All"},
        LogCase{"CustomEvent",
                [](IAnalyticsService& s) {
                  // Only the action and the selector reach the line. The parameter set and the
                  // flag passed here do not appear in it.
                  s.CustomEvent("my_event", sdk::EventParams{{"k", 1}}, true, AnalyticType::AppsFlyer);
                },
                "[ANALYTICS] -> CustomEvent - action: my_event, analyticType: AppsFlyer"}),
    [](const auto& tc) { return std::string(tc.param.name); });

// A selector with the backends it must reach. The four rows cover neither backend, each one alone,
// and both.
struct RouteCase {
  AnalyticType selector;
  bool toMetrica;
  bool toFlyer;
};

class Routing : public AnalyticsFixture, public ::testing::WithParamInterface<RouteCase> {};

TEST_P(Routing, TheSelectorPicksTheBackends) {
  StartRunning();
  // A payment suits this test because both adapters forward it. A level event would not do, since
  // the AppsFlyer adapter ignores those whatever the selector says.
  Service().PaymentSucceed("coins_1", "USD", 1.0f, "consumable", GetParam().selector);
  EXPECT_EQ(fakes.appMetrica->Count("ReportEvent"), GetParam().toMetrica ? 1 : 0);
  // The full list of call names is compared, so an extra AppsFlyer call fails too. This depends on
  // StartRunning() having emptied the fake.
  EXPECT_EQ(fakes.appsFlyer->CallNames(),
            GetParam().toFlyer ? std::vector<std::string>{"SendEvent"} : std::vector<std::string>{});
  EXPECT_EQ(CountLines("[ANALYTICS] -> PaymentSucceed - inapp_id: coins_1, currency: USD, price: 1, "
                       "inapp_type: consumable, "
                       "analyticType: " +
                       std::string(Analytics::AnalyticTypeName(GetParam().selector))),
            1)
      << "logged whatever the selector";
}

INSTANTIATE_TEST_SUITE_P(AnalyticsService, Routing,
                         ::testing::Values(RouteCase{AnalyticType::None, false, false},
                                           RouteCase{AnalyticType::AppMetrica, true, false},
                                           RouteCase{AnalyticType::AppsFlyer, false, true},
                                           RouteCase{AnalyticType::All, true, true}),
                         [](const auto& tc) {
                           return std::string(Analytics::AnalyticTypeName(tc.param.selector));
                         });

TEST_F(AnalyticsFixture, AdaptersInRegistrationOrder) {
  StartRunning();
  auto* impl = AnalyticsImpl();
  auto all = impl->GetAdaptersToSend(AnalyticType::All);
  // Stops the test on a wrong size, because the next two lines index the vector.
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0]->GetAnalyticType(), AnalyticType::AppMetrica);
  EXPECT_EQ(all[1]->GetAnalyticType(), AnalyticType::AppsFlyer);
  EXPECT_TRUE(impl->GetAdaptersToSend(AnalyticType::None).empty());
  EXPECT_EQ(impl->GetAdaptersToSend(AnalyticType::AppsFlyer).size(), 1u);
}

// Selecting an adapter does not guarantee an event: the adapter may ignore that kind. Both fakes
// stay empty, as AppMetrica was not selected and AppsFlyer has no use for level or tutorial
// events, yet the log line is still written.
TEST_F(AnalyticsFixture, AttributionOnlySelectorReachesAnAdapterThatIgnoresLevelEvents) {
  StartRunning();
  Service().LevelStart(SampleLevel(), "levels", AnalyticType::AppsFlyer);
  Service().Tutorial("tap", AnalyticType::AppsFlyer);
  EXPECT_TRUE(fakes.appMetrica->Calls().empty());
  EXPECT_TRUE(fakes.appsFlyer->Calls().empty());
  EXPECT_EQ(Lines("[ANALYTICS] -> LevelStart").size(), 1u);
}

// Level and stage clocks: whole seconds of scaled game time, fraction dropped at both ends.
TEST_F(AnalyticsFixture, LevelAndStageDurations) {
  StartRunning();
  // The times are picked so that the order of truncation matters. Level: 45 - 12 = 33, while
  // truncating the difference 45.2 - 12.7 = 32.5 would give 32. Stage: 30 - 20 = 10, while 30.1 -
  // 20.9 = 9.2 would give 9.
  E().GetTime().SetTimeSinceStart(12.7);
  Service().LevelStart(SampleLevel(), "levels", AnalyticType::All);
  EXPECT_EQ(AnalyticsImpl()->LevelStartTime(), 12);
  E().GetTime().SetTimeSinceStart(20.9);
  Service().StageStart(SampleLevel(), SampleStage(), AnalyticType::All);
  E().GetTime().SetTimeSinceStart(30.1);
  Service().StageFinish(SampleLevel(), SampleStage(), "win", 1, 0, AnalyticType::All);
  E().GetTime().SetTimeSinceStart(45.2);
  Service().LevelFinish(SampleLevel(), "levels", "win", 48, 0, AnalyticType::All);
  // The first finish stops the clock, so repeating it reports -1 instead of measuring again from
  // the old start. The stage finish below repeats the same check.
  Service().LevelFinish(SampleLevel(), "levels", "win", 48, 0, AnalyticType::All);
  Service().StageFinish(SampleLevel(), SampleStage(), "win", 1, 0, AnalyticType::All);

  // Collects the time parameter of each AppMetrica event with the given name, in sending order.
  // Use it only for events that carry an int time, since the lookup result is dereferenced
  // directly.
  auto times = [&](const char* event) {
    std::vector<int> out;
    for (const auto& c : fakes.appMetrica->CallsNamed("ReportEvent"))
      if (c.args[0] == event) out.push_back(std::get<int>(*c.params.Find("time")));
    return out;
  };
  EXPECT_EQ(times("level_finish"), (std::vector<int>{33, -1})) << "45 - 12, then no running level";
  EXPECT_EQ(times("stage_finish"), (std::vector<int>{10, -1})) << "the stage clock is its own";
  auto finishes = Lines("[ANALYTICS] -> LevelFinish");
  ASSERT_EQ(finishes.size(), 2u);
  EXPECT_NE(finishes[0].find(", time: 33, progress: 48,"), std::string::npos) << finishes[0];
  EXPECT_NE(finishes[1].find(", time: -1, progress: 48,"), std::string::npos) << finishes[1];
}

TEST_F(AnalyticsFixture, ASecondStartRestartsTheClock) {
  StartRunning();
  E().GetTime().SetTimeSinceStart(10.0);
  // Selector None sends nothing to a backend, and the level is absent, but the clock still starts:
  // timing depends on neither.
  Service().LevelStart(std::nullopt, "levels", AnalyticType::None);
  E().GetTime().SetTimeSinceStart(20.5);
  Service().LevelStart(std::nullopt, "levels", AnalyticType::None);
  E().GetTime().SetTimeSinceStart(25.0);
  Service().LevelFinish(std::nullopt, "levels", "win", 0, 0, AnalyticType::None);
  // The second start at 20.5 counts as 20, so the result is 25 - 20 = 5. Had the first start been
  // kept it would be 25 - 10 = 15. The comma in the search text keeps longer numbers such as 50
  // from matching.
  EXPECT_NE(LastLine("[ANALYTICS] -> LevelFinish").find("time: 5,"), std::string::npos);
}

// Ad-watch reports: one advert's burst collapses into its highest-priority report, sent once,
// a second after the first report of the burst, with the first report's selector.
struct Report {
  int frame;  // frames after the start of the case
  const char* adType;
  const char* result;
  // The higher value wins within a burst, and on a tie the earlier report stays. Zero or less is
  // dropped and does not open a burst.
  int priority;
  AnalyticType selector;
};

struct CollapseCase {
  const char* name;
  std::vector<Report> reports;
  // Taken from the delayed-send log line, so banner reports, which skip the wait, do not appear
  // here. They do count in metricaEvents.
  std::vector<std::string> sentResults;  // in order, "adType/result"
  std::vector<int> sentFrames;           // frame of each send, after the start of the case
  int metricaEvents;                     // video_ads_watch events that reached AppMetrica
};

class AdWatchCollapse : public AnalyticsFixture, public ::testing::WithParamInterface<CollapseCase> {};

TEST_P(AdWatchCollapse, SendsTheHighestPriorityOnce) {
  StartRunning();
  const CollapseCase& c = GetParam();
  std::vector<std::pair<int64_t, std::string>> sent;
  int64_t base = E().GetTime().FrameCount();
  // Watches the log to learn the frame of each send, which the recorded backend calls do not tell.
  // It also sees sends whose selector leaves out AppMetrica.
  E().GetLog().Subscribe([&](const std::string& text, const std::string&, engine::LogType) {
    const std::string prefix = "[ANALYTICS] -> sent VideoAdsWatch - ad_type: ";
    // rfind with position 0 tests for a prefix. The word "sent" in it separates the delayed send
    // from the other VideoAdsWatch lines.
    if (text.rfind(prefix, 0) != 0) return;
    std::string rest = text.substr(prefix.size());
    std::string adType = rest.substr(0, rest.find(','));
    // The 8 is the length of "result: ", so r points at the value, which ends at the next comma. A
    // line with ad_type rewarded and result clicked is stored as "rewarded/clicked".
    size_t r = rest.find("result: ") + 8;
    sent.push_back({E().GetTime().FrameCount() - base, adType + "/" + rest.substr(r, rest.find(',', r) - r)});
  });
  size_t next = 0;
  for (int f = 0; f <= 300; ++f) {
    // Reports must be listed in rising frame order: an entry whose frame has already passed never
    // matches and holds back those after it. Several reports may share a frame, and they are made
    // before that frame is stepped.
    while (next < c.reports.size() && c.reports[next].frame == f) {
      const Report& r = c.reports[next++];
      Service().VideoAdsWatch(r.adType, "Victory", r.result, SampleLevel(), r.priority, r.selector);
    }
    E().Step();
  }
  std::vector<std::string> results;
  std::vector<int> frames;
  for (const auto& [frame, text] : sent) {
    results.push_back(text);
    frames.push_back(static_cast<int>(frame));
  }
  EXPECT_EQ(results, c.sentResults);
  // Sizes must agree before the loop below indexes both vectors.
  ASSERT_EQ(frames.size(), c.sentFrames.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_GE(frames[i], c.sentFrames[i]);
    EXPECT_LE(frames[i], c.sentFrames[i] + 1) << "one frame of slack on a 1 s wait";
  }
  int watchEvents = 0;
  for (const auto& call : fakes.appMetrica->CallsNamed("ReportEvent"))
    if (call.args[0] == "video_ads_watch") ++watchEvents;
  EXPECT_EQ(watchEvents, c.metricaEvents);
  // Priority 0 means no report is waiting. A leftover value would make the next burst compete with
  // an advert that is already done.
  EXPECT_EQ(AnalyticsImpl()->PendingPriority(), 0) << "idle again at the end";
}

constexpr auto ALL = AnalyticType::All;

// The waits assume 60 frames per second, so a burst opened at frame 0 goes out at 60 and one
// opened at 120 goes out at 180. In the selector case the clicked report wins with ALL, but the
// first report chose AppsFlyer, so AppMetrica gets 0 events. In the banner case AppMetrica gets 2:
// the banner at once and the interstitial after its wait, even though the banner's priority 3 is
// higher than the pending 1.
INSTANTIATE_TEST_SUITE_P(
    AnalyticsService, AdWatchCollapse,
    ::testing::Values(
        CollapseCase{"WatchedThenClickedSendsClicked",
                     {{0, "rewarded", "watched", 1, ALL}, {10, "rewarded", "clicked", 3, ALL}},
                     {"rewarded/clicked"},
                     {60},
                     1},
        CollapseCase{"ClickedThenWatchedDropsWatched",
                     {{0, "interstitial", "clicked", 3, ALL}, {10, "interstitial", "watched", 1, ALL}},
                     {"interstitial/clicked"},
                     {60},
                     1},
        CollapseCase{"EqualPriorityKeepsTheFirst",
                     {{0, "interstitial", "watched", 1, ALL}, {5, "rewarded", "watched", 1, ALL}},
                     {"interstitial/watched"},
                     {60},
                     1},
        CollapseCase{"PriorityZeroOrLessIsNeverSent",
                     {{0, "interstitial", "watched", 0, ALL}, {5, "interstitial", "watched", -2, ALL}},
                     {},
                     {},
                     0},
        CollapseCase{"LaterBurstsAreSentApart",
                     {{0, "interstitial", "watched", 1, ALL}, {120, "rewarded", "watched", 1, ALL}},
                     {"interstitial/watched", "rewarded/watched"},
                     {60, 180},
                     2},
        CollapseCase{
            "TheFirstReportsSelectorStays",
            {{0, "rewarded", "watched", 1, AnalyticType::AppsFlyer}, {10, "rewarded", "clicked", 3, ALL}},
            {"rewarded/clicked"},
            {60},
            0},
        CollapseCase{"BannerGoesOutAtOnceAndLeavesThePendingReport",
                     {{0, "interstitial", "watched", 1, ALL}, {10, "banner", "watched", 3, ALL}},
                     {"interstitial/watched"},
                     {60},
                     2}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST_F(AnalyticsFixture, BannerReportIsSentWithItsOwnValuesAtOnce) {
  StartRunning();
  Service().VideoAdsWatch("banner", "game", "watched", LevelInfo{}, 3, AnalyticType::All);
  // No frame is stepped between the report and this read, so an event found here was sent inside
  // the call itself.
  auto events = fakes.appMetrica->CallsNamed("ReportEvent");
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].args[0], "video_ads_watch");
  EXPECT_EQ(std::get<std::string>(*events[0].params.Find("ad_type")), "banner");
  EXPECT_EQ(std::get<std::string>(*events[0].params.Find("placement")), "game");
  EXPECT_EQ(AnalyticsImpl()->PendingPriority(), 0);
}

TEST_F(AnalyticsFixture, EventsBeforeTheServiceRunsAreOnlyLogged) {
  Start();
  E().Step(30);
  // Guards the premise: after 30 frames the service must still be waiting, or the checks below
  // would prove nothing.
  ASSERT_EQ(CountLines("[ANALYTICS] -> Service run"), 0);
  Service().LevelStart(SampleLevel(), "levels", AnalyticType::All);
  Service().PaymentSucceed("coins_1", "USD", 1.0f, "consumable", AnalyticType::All);
  Service().VideoAdsWatch("banner", "game", "watched", LevelInfo{}, 3, AnalyticType::All);
  EXPECT_EQ(Lines("[ANALYTICS] -> LevelStart").size(), 1u);
  EXPECT_TRUE(fakes.appMetrica->CallsNamed("ReportEvent").empty());
  // StartRunning() is not used here, so the fake still holds the startup calls. The 3 has to
  // follow if the start component makes more or fewer of them.
  EXPECT_TRUE(fakes.appsFlyer->Calls().size() == 3u) << "only the start component's own calls";

  RunUntilTime(2.0);
  ASSERT_EQ(CountLines("[ANALYTICS] -> Service run"), 1);
  EXPECT_TRUE(fakes.appMetrica->CallsNamed("ReportEvent").empty()) << "nothing earlier is replayed";
  Service().LevelStart(SampleLevel(), "levels", AnalyticType::All);
  // Exactly one event: the new LevelStart gets through, and the one reported before the run stays
  // lost.
  EXPECT_EQ(fakes.appMetrica->CallsNamed("ReportEvent").size(), 1u);
}

TEST_F(AnalyticsFixture, RunServiceStartsBothAdaptersWithTheirSettings) {
  // Starts by hand because StartRunning() would clear the very calls this test looks for.
  Start();
  RunUntilTime(2.0);
  EXPECT_EQ(fakes.appMetrica->CallsNamed("SetUserProfileID").size(), 1u);
  EXPECT_EQ(fakes.appMetrica->CallsNamed("SetUserProfileID")[0].args[0], fakes.deviceId);
  bool minTime = false;
  // The fake stores arguments as text, hence "120" as a string. Other startup calls are skipped,
  // so their order does not matter.
  for (const auto& c : fakes.appsFlyer->Calls())
    if (c.name == "SetMinTimeBetweenSessions") minTime = c.args == std::vector<std::string>{"120"};
  EXPECT_TRUE(minTime) << "the settings' appsFlyerSessionTimeoutSec";
}

TEST_F(AnalyticsFixture, CustomEventsStopAtTheLogLine) {
  StartRunning();
  // Even with both backends selected the event goes no further than the log, so callers cannot
  // rely on it for reporting.
  Service().CustomEvent("my_event", sdk::EventParams{{"k", 1}}, true, AnalyticType::All);
  EXPECT_EQ(CountLines("[ANALYTICS] -> CustomEvent - action: my_event, analyticType: All"), 1);
  EXPECT_TRUE(fakes.appMetrica->Calls().empty());
  EXPECT_TRUE(fakes.appsFlyer->Calls().empty());
}

TEST_F(AnalyticsFixture, AbGroupProviderDefaultsToOneSharedEmptyProvider) {
  StartRunning();
  const Analytics::AbGroupProvider& a = Service().AbGroupParam();
  const Analytics::AbGroupProvider& b = Service().AbGroupParam();
  // Compares addresses: without a provider set, repeated calls hand out the same object instead of
  // building a new one. It can be called safely and yields an empty group name.
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(a(), "");
  Service().SetAbGroupParam([] { return std::string("B"); });
  // Asks the service again rather than reusing the references taken before the change.
  EXPECT_EQ(Service().AbGroupParam()(), "B");
}

}  // namespace
}  // namespace itest
