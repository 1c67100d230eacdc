// The ads service's rules as properties: seeded random runs of show requests, SDK answers to
// loads (loaded or failed), displays, display failures, clicks, rewards, closes and time steps,
// against the real service on the fake SDK. The fake behaves like a real SDK (it answers only a
// load it was asked for, and shows only what it was asked to show), except that now and then it
// reports a reward twice, as some networks do. After every action and every frame:
// - no interstitial is shown before the first-interstitial delay, nor (unless the request said
//   to ignore the interval) within the interval since the last event that restarts it;
// - no format ever has two loads pending at the SDK;
// - a failed load is asked for again 3 s after the failure (or one is pending by then);
// - muting pairs up: a mute only when unmuted, an unmute only when muted, both at the SDK and in
//   the game's callback, and once an advert is gone nothing stays muted;
// - a reward callback runs at most once per rewarded advert.
//
// `--steps N` on the test program's command line (or ADS_PROPERTY_STEPS) sets the steps per seed
// (default 10000).

#include <cmath>
#include <cstdlib>
#include <iostream>
#include <map>
#include <random>
#include <sstream>

#include "IntegrationFixture.h"
#include "TestKnob.h"

namespace itest {
namespace {

using sdk::AdErrorCode::NO_FILL;

long StepCount() { return testutil::Knob("--steps", "ADS_PROPERTY_STEPS", 10000); }

constexpr double FRAME = 1.0 / 60.0;
constexpr double EPS = 1e-3;  // the service keeps its clock in float

struct Case {
  unsigned seed;
  int firstDelay;  // seconds
  int interval;    // seconds
};

class AdsProperties : public IntegrationFixture, public ::testing::WithParamInterface<Case> {
 protected:
  enum Format { INTER = 0, REWARDED = 1 };
  struct FormatModel {
    bool pending = false;  // a load asked of the SDK and not yet answered
    bool onScreen = false;
    bool displayed = false;
    double retryDue = -1;  // when a reload is due after a failure; -1: none
  };
  FormatModel formats[2];
  double lastRestart = -1e9;  // last event that restarts the interstitial interval
  bool requestIgnoresTimeout = false;
  bool sdkMuted = false, gameMuted = false;
  int rewardedShown = 0;          // id of the rewarded advert on screen (1, 2, ...)
  std::map<int, int> rewardRuns;  // reward callback runs per rewarded request
  int requestId = 0;
  int currentRewardedRequest = 0;     // the request whose advert is on screen
  std::vector<std::string> failures;  // property violations, with the step they came at
  long step = 0;
  long interstitialsShown = 0, rewardedShownCount = 0, loadFailures = 0;
  int firstDelay = 0, interval = 0;

  Ads::AdsService& Service() { return *AdsImpl(); }
  double Now() { return E().GetTime().TimeSinceStartPrecise(); }
  void Violation(const std::string& what) {
    std::ostringstream s;
    s << "step " << step << ", t=" << Now() << ": " << what;
    failures.push_back(s.str());
  }

  // Looks at the SDK calls made since the last look.
  void Drain() {
    for (const auto& call : fakes.ads->Calls()) {
      const std::string& n = call.name;
      if (n == "LoadInterstitial" || n == "LoadRewardedAd") {
        FormatModel& f = formats[n == "LoadInterstitial" ? INTER : REWARDED];
        if (f.pending) Violation(n + " while a load of that format is pending");
        f.pending = true;
        f.retryDue = -1;
      } else if (n == "ShowInterstitial") {
        ++interstitialsShown;
        if (Now() + EPS < firstDelay) Violation("interstitial shown before the first-interstitial delay");
        if (!requestIgnoresTimeout && Now() - lastRestart + EPS < interval)
          Violation("interstitial shown " + std::to_string(Now() - lastRestart) +
                    " s after the last restart");
        formats[INTER].onScreen = true;
        formats[INTER].displayed = false;
        lastRestart = Now();
      } else if (n == "ShowRewardedAd") {
        ++rewardedShownCount;
        formats[REWARDED].onScreen = true;
        formats[REWARDED].displayed = false;
        ++rewardedShown;
        currentRewardedRequest = requestId;  // the interval restarts when it is displayed, not here
      } else if (n == "SetMuted") {
        const bool mute = call.args.at(0) == "True";
        if (mute == sdkMuted)
          Violation(std::string("SDK ") + (mute ? "muted twice" : "unmuted while not muted"));
        sdkMuted = mute;
      }
    }
    fakes.ads->ClearCalls();
  }

  // What the SDK reported, delivered in the next frame.
  enum class Note { None, Loaded, LoadFailed, Displayed, DisplayFailed, Clicked, Hidden, Reward };
  std::vector<std::pair<Format, Note>> delivering;

  void Frame() {
    E().Step();
    for (auto [format, note] : delivering) {
      FormatModel& f = formats[format];
      switch (note) {
        case Note::Loaded: f.pending = false; break;
        case Note::LoadFailed:
          f.pending = false;
          f.retryDue = Now() + 3.0;
          break;
        case Note::Displayed:
        case Note::Clicked:
        case Note::Reward: lastRestart = Now(); break;
        case Note::Hidden: lastRestart = Now(); [[fallthrough]];
        case Note::DisplayFailed: f.onScreen = false; break;
        case Note::None: break;
      }
    }
    Drain();
    for (auto [format, note] : delivering) {
      if ((note == Note::Hidden || note == Note::DisplayFailed) && (sdkMuted || gameMuted))
        Violation("still muted after the advert went away");
    }
    delivering.clear();
    for (int k = 0; k < 2; ++k) {
      FormatModel& f = formats[k];
      if (f.retryDue >= 0 && Now() > f.retryDue + FRAME + EPS) {
        Violation(std::string(k == INTER ? "interstitial" : "rewarded") +
                  " load not retried 3 s after a failure");
        f.retryDue = -1;
      }
    }
  }

  void Raise(Format format, Note note) {
    auto& ads = *fakes.ads;
    const bool inter = format == INTER;
    switch (note) {
      case Note::Loaded: inter ? ads.RaiseInterstitialLoaded() : ads.RaiseRewardedLoaded(); break;
      case Note::LoadFailed:
        ++loadFailures;
        inter ? ads.RaiseInterstitialLoadFailed(NO_FILL) : ads.RaiseRewardedLoadFailed(NO_FILL);
        break;
      case Note::Displayed: inter ? ads.RaiseInterstitialDisplayed() : ads.RaiseRewardedDisplayed(); break;
      case Note::DisplayFailed:
        inter ? ads.RaiseInterstitialDisplayFailed(-1) : ads.RaiseRewardedDisplayFailed(-1);
        break;
      case Note::Clicked: inter ? ads.RaiseInterstitialClicked() : ads.RaiseRewardedClicked(); break;
      case Note::Hidden: inter ? ads.RaiseInterstitialHidden() : ads.RaiseRewardedHidden(); break;
      case Note::Reward: ads.RaiseRewardedReceivedReward(); break;
      case Note::None: return;
    }
    delivering.emplace_back(format, note);
  }
};

TEST_P(AdsProperties, HoldAfterEveryStep) {
  const Case c = GetParam();
  firstDelay = c.firstDelay;
  interval = c.interval;
  nlohmann::json settings = TestSettings();
  settings["firstInterstitialDelayAndroid"] = c.firstDelay;
  settings["interstitialDelayAndroid"] = c.interval;
  settings["createBannerOnStart"] = false;
  Start(settings);
  Service().SetOnMuteGame([this](bool mute) {
    if (mute == gameMuted)
      Violation(std::string("game ") + (mute ? "muted twice" : "unmuted while not muted"));
    gameMuted = mute;
  });
  RunUntilTime(2.0);
  fakes.ads->RaiseSdkInitialized();
  Frame();

  std::mt19937 rng(c.seed);
  auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
  const long steps = StepCount();
  int rewardsReported = 0;  // reward notifications for the rewarded advert on screen
  for (step = 0; step < steps && failures.size() < 20; ++step) {
    FormatModel& inter = formats[INTER];
    FormatModel& rew = formats[REWARDED];
    const bool screenFree = !inter.onScreen && !rew.onScreen;
    const int pick = std::uniform_int_distribution<int>(0, 9)(rng);
    if (pick == 0) {
      // Time passes: up to four seconds.
      for (int n = std::uniform_int_distribution<int>(1, 240)(rng); n > 0; --n) Frame();
      continue;
    }
    if (pick <= 2 && screenFree) {
      ++requestId;
      if (pick == 1) {
        requestIgnoresTimeout = chance(0.1);
        Service().ShowVideo(false, "Victory", LevelInfo{}, nullptr, requestIgnoresTimeout);
      } else {
        const int id = requestId;
        rewardsReported = 0;
        Service().ShowVideo(
            true, "Revive", LevelInfo{},
            [this, id] {
              if (++rewardRuns[id] > 1)
                Violation("reward callback of request " + std::to_string(id) + " ran again");
            },
            false);
      }
      Drain();
    } else if (pick <= 4) {
      FormatModel& f = pick == 3 ? inter : rew;
      if (f.pending) Raise(pick == 3 ? INTER : REWARDED, chance(0.6) ? Note::Loaded : Note::LoadFailed);
    } else if (inter.onScreen) {
      if (!inter.displayed) {
        Raise(INTER, chance(0.1) ? Note::DisplayFailed : Note::Displayed);
        inter.displayed = true;
      } else {
        Raise(INTER, chance(0.3) ? Note::Clicked : Note::Hidden);
        if (delivering.back().second == Note::Hidden) inter.onScreen = false;
      }
    } else if (rew.onScreen) {
      if (!rew.displayed) {
        Raise(REWARDED, chance(0.1) ? Note::DisplayFailed : Note::Displayed);
        rew.displayed = true;
      } else if (rewardsReported == 0 || (rewardsReported == 1 && chance(0.2))) {
        Raise(REWARDED, Note::Reward);
        ++rewardsReported;
      } else {
        Raise(REWARDED, chance(0.3) ? Note::Clicked : Note::Hidden);
        if (delivering.back().second == Note::Hidden) rew.onScreen = false;
      }
    }
    // A display failure ends the advert too; the model learns it when it is delivered.
    for (auto [format, note] : delivering)
      if (note == Note::DisplayFailed) formats[format].onScreen = false;
    Frame();
  }

  for (const std::string& f : failures) ADD_FAILURE() << "seed " << c.seed << ", " << f;
  // The runs must reach every rule, or they prove little.
  EXPECT_GT(interstitialsShown, 10);
  EXPECT_GT(rewardedShownCount, 10);
  EXPECT_GT(loadFailures, 10);
  std::cout << "[ ads      ] seed " << c.seed << ": " << step << " steps to t=" << static_cast<long>(Now())
            << " s, " << interstitialsShown << " interstitials and " << rewardedShownCount
            << " rewarded shown, " << loadFailures << " load failures\n";
}

INSTANTIATE_TEST_SUITE_P(Seeds, AdsProperties,
                         ::testing::Values(Case{1, 60, 60}, Case{2, 5, 10}, Case{3, 0, 0}, Case{4, 20, 3},
                                           Case{5, 3, 30}),
                         [](const ::testing::TestParamInfo<Case>& test) {
                           return "Seed" + std::to_string(test.param.seed);
                         });

}  // namespace
}  // namespace itest
