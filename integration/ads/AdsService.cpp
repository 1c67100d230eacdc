/*
 * Runs adverts from SDK start to reward. RunService leads to DelayedStart, whose SDK
 * initialisation raises the event that starts InitializationSequence; there each format gets its
 * handlers before its first load. ShowVideo stores the placement, level and reward, decides
 * whether a show is allowed, mutes and hands over to the SDK. The SDK's events then report,
 * reload, restart the interstitial interval and unmute. The load flags, the mute flag and the
 * last-interstitial time tie these steps together.
 */
#include "integration/ads/AdsService.h"

#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "integration/analytics/IAnalyticsService.h"
#include "integration/bootstrap/IntegrationSettings.h"
#include "integration/tracking/AppTrackingTransparency.h"
#include "integration/utils/InternetStatusService.h"
#include "sdk/NullAdMediation.h"

namespace Qel::Client::Integration::Runtime::Ads {

using engine::Format;

namespace {
// Static because NoAdFunc returns a reference, which a local predicate would leave dangling.
const AdPredicate& NeverNoAds() {
  static const AdPredicate p = [] { return false; };
  return p;
}
const AdPredicate& AlwaysShow() {
  static const AdPredicate p = [] { return true; };
  return p;
}
}  // namespace

AdsService::AdsService(std::shared_ptr<sdk::AdMediationSdk> sdk,
                       std::shared_ptr<const Settings::IntegrationSettings> settings,
                       Analytics::IAnalyticsService& analytics,
                       engine::Handle<Utils::InternetStatusService> connectivity)
    : sdk_(sdk ? std::move(sdk) : std::make_shared<sdk::NullAdMediation>()),
      _settings(settings ? std::move(settings) : std::make_shared<const Settings::IntegrationSettings>()),
      analytics_(analytics),
      connectivity_(std::move(connectivity)) {
  // The targets of delayed calls by name.
  RegisterMethod("LoadInterstitial", [this] { LoadInterstitial(); });
  // Invoke finds its target by this text, so a name here and in the matching Invoke call must
  // change together.
  RegisterMethod("LoadRewardedAd", [this] { LoadRewardedAd(); });
  RegisterMethod("CreteBanner", [this] { CreteBanner(); });
  RegisterMethod("ShowBanner", [this] { ShowBanner(); });
}

// The SDK handlers capture this, so they must all be removed before the service goes away.
void AdsService::OnDestroy() {
  for (auto& unsubscribe : unsubscribe_) unsubscribe();
  unsubscribe_.clear();
}

// The SDK handlers are all added through here, so each subscription records its own removal.
template <class... Args, class F>
void AdsService::Subscribe(engine::Signal<Args...>& signal, F handler) {
  int id = signal.Subscribe(std::move(handler));
  // The SDK may outlive the service (the application owns it): leave no handler behind.
  std::weak_ptr<sdk::AdMediationSdk> weak = sdk_;
  // The signal is held by plain reference and belongs to the SDK, so it is touched only while the
  // lock keeps the SDK alive.
  unsubscribe_.push_back([weak, &signal, id] {
    if (auto keep = weak.lock()) signal.Unsubscribe(id);
  });
}

const Settings::IntegrationSettings& AdsService::SettingsRecord() const { return *_settings; }

float AdsService::Now() const { return GetEngine().GetTime().TimeSinceStart(); }

void AdsService::Info(const std::string& line) { GetEngine().GetLog().Info(line); }

const AdPredicate& AdsService::NoAdFunc() const { return noAdFunc_ ? noAdFunc_ : NeverNoAds(); }
const AdPredicate& AdsService::AdShowFunc() const { return adShowFunc_ ? adShowFunc_ : AlwaysShow(); }

// --- start -----------------------------------------------------------------------------------

void AdsService::RunService() {
  Info("[ADS] -> Service run");
  // The interval counts as satisfied from the start; only the first-interstitial delay holds.
  _lastInterstitialTime = Now() - static_cast<float>(SettingsRecord().interstitialDelay());
  // Subscribed before DelayedStart can initialise the SDK, so the event cannot be missed.
  Subscribe(sdk_->Events().sdkInitialized, [this](const sdk::SdkConfiguration&) {
    Info("[ADS] -> OnSdkInitializedEvent");
    StartSequence(InitializationSequence(), "InitializationSequence");
  });
  // The answer may come after the service is destroyed; the handle then gives null and nothing
  // starts.
  engine::Handle<AdsService> self(this);
  Ios::Idfa::AppTrackingTransparency::RequestTrackingAuthorization(
      [self](Ios::Idfa::TrackingAuthorizationStatus) {
        if (AdsService* s = self.Get()) s->StartSequence(s->DelayedStart(), "DelayedStart");
      },
      false);
}

// Analytics runs first, so its adapters exist before the SDK can cause an ad event. The key and
// the consent flag are set before InitializeSdk, which starts the SDK with them.
engine::TimedSequence AdsService::DelayedStart() {
  auto wait = engine::WaitSeconds(2.0f);
  co_await wait;
  analytics_.RunService();
  sdk_->SetSdkKey(SettingsRecord().maxSdkKey);
  sdk_->SetHasUserConsent(false);
  sdk_->InitializeSdk();
}

// A chain, not a parallel start: with loadInterstitialOnStart set, the rewarded and banner
// handlers are not subscribed until an interstitial is ready, however many three-second retries
// that takes.
engine::TimedSequence AdsService::InitializationSequence() {
  // The handlers come before the load because they clear its pending flag when the answer arrives.
  SubscribeInterstitialEvents();
  if (SettingsRecord().loadInterstitialOnStart) {
    LoadInterstitial();
    auto ready = engine::WaitUntil([this] { return IsInterstitialVideoReady(); });
    co_await ready;
  }
  SubscribeRewardedEvents();
  if (SettingsRecord().loadRewardedOnStart) {
    LoadRewardedAd();
    auto ready = engine::WaitUntil([this] { return IsRewardVideoReady(); });
    co_await ready;
  }
  SubscribeBannerEvents();
  if (SettingsRecord().createBannerOnStart) CreteBanner();
  auto frame = engine::WaitFrame{};
  co_await frame;
}

void AdsService::SubscribeInterstitialEvents() {
  auto& ev = sdk_->Events();
  Subscribe(ev.interstitialLoaded, [this](const std::string&, const sdk::AdInfo&) {
    interstitialLoadPending_ = false;
    Info("[ADS] -> OnInterstitialLoadedEvent");
  });
  Subscribe(ev.interstitialLoadFailed, [this](const std::string&, const sdk::ErrorInfo& error) {
    // Must be cleared before the retry comes due: with the flag still set, LoadInterstitial would
    // return without asking the SDK.
    interstitialLoadPending_ = false;
    Info(Format("[ADS] -> Interstitial Ad Load Failed: {0}", error.code));
    Invoke("LoadInterstitial", 3.0f);
  });
  // ShowVideo has already stamped the time; stamping it again counts the interval from the moment
  // the advert appears.
  Subscribe(ev.interstitialDisplayed, [this](const std::string&, const sdk::AdInfo&) {
    Info("[ADS] -> OnInterstitialDisplayedEvent");
    _lastInterstitialTime = Now();
  });
  // A failed display reports no watch, but the mute made by ShowVideo still has to be undone.
  Subscribe(ev.interstitialDisplayFailed,
            [this](const std::string&, const sdk::ErrorInfo&, const sdk::AdInfo&) {
              Info("[ADS] -> OnInterstitialAdFailedToDisplayEvent");
              LoadInterstitial();
              Unmute();
            });
  Subscribe(ev.interstitialHidden, [this](const std::string&, const sdk::AdInfo&) {
    Info("[ADS] -> OnInterstitialHiddenEvent");
    // Sent with the lower priority, so a click reported within the same second wins in analytics.
    RaiseWatch(INTERSTITIAL, WATCHED, 1);
    LoadInterstitial();
    _lastInterstitialTime = Now();
    Unmute();
  });
  Subscribe(ev.interstitialClicked, [this](const std::string&, const sdk::AdInfo&) {
    Info("[ADS] -> OnInterstitialClickEvent");
    RaiseWatch(INTERSTITIAL, CLICKED, 3);
    LoadInterstitial();
    // The close stamps the time again, so the interval runs from whichever comes last.
    _lastInterstitialTime = Now();
    Unmute();
  });
}

void AdsService::SubscribeRewardedEvents() {
  auto& ev = sdk_->Events();
  Subscribe(ev.rewardedLoaded, [this](const std::string&, const sdk::AdInfo&) {
    rewardedLoadPending_ = false;
    Info("[ADS] -> Rewarded Ad Loaded");
  });
  Subscribe(ev.rewardedLoadFailed, [this](const std::string&, const sdk::ErrorInfo& error) {
    rewardedLoadPending_ = false;
    Info(Format("[ADS] -> Rewarded Ad Load Failed: {0}", error.code));
    Invoke("LoadRewardedAd", 3.0f);
  });
  Subscribe(ev.rewardedDisplayFailed, [this](const std::string&, const sdk::ErrorInfo&, const sdk::AdInfo&) {
    LoadRewardedAd();
    Unmute();
  });
  // A rewarded advert restarts the interstitial interval too: with an interval of 30, one
  // displayed at 50 holds interstitials back until at least 80, unless the caller ignores the
  // timeout.
  Subscribe(ev.rewardedDisplayed,
            [this](const std::string&, const sdk::AdInfo&) { _lastInterstitialTime = Now(); });
  // Unlike an interstitial click, this starts no load; the close does.
  Subscribe(ev.rewardedClicked, [this](const std::string&, const sdk::AdInfo&) {
    RaiseWatch(REWARDED, CLICKED, 3);
    _lastInterstitialTime = Now();
    Unmute();
  });
  Subscribe(ev.rewardedHidden, [this](const std::string&, const sdk::AdInfo&) {
    RaiseWatch(REWARDED, WATCHED, 1);
    LoadRewardedAd();
    _lastInterstitialTime = Now();
    Unmute();
  });
  // Emptying the member first also lets the callback call ShowVideo again without its new reward
  // being lost.
  Subscribe(ev.rewardedReceivedReward, [this](const std::string&, const sdk::Reward&, const sdk::AdInfo&) {
    // Taken out before it runs: a network that reports the reward twice pays once.
    if (RewardCallback callback = std::exchange(_rewardCallback, nullptr)) callback();
    _lastInterstitialTime = Now();
  });
}

void AdsService::SubscribeBannerEvents() {
  auto& ev = sdk_->Events();
  Subscribe(ev.bannerLoaded, [this](const std::string&, const sdk::AdInfo&) {
    if (SettingsRecord().autoShowBannerOnStart) Invoke("ShowBanner", SettingsRecord().autoShowBannerDelay);
  });
  // The retry creates the banner anew, since creating it is also what loads it here.
  Subscribe(ev.bannerLoadFailed, [this](const std::string&, const sdk::ErrorInfo& error) {
    Info(Format("[ADS] -> Banner Ad Load Failed: {0}", error.code));
    Invoke("CreteBanner", 3.0f);
  });
}

// --- simple operations -----------------------------------------------------------------------

bool AdsService::IsInterstitialVideoReady() {
  return sdk_->IsInterstitialReady(SettingsRecord().InterstitialAdUnitId);
}

bool AdsService::IsRewardVideoReady() { return sdk_->IsRewardedAdReady(SettingsRecord().RewardedAdUnitId); }

// A close after a click, or a retry that comes due while another load runs, would ask again for
// a load that is already on its way: the SDK gets one request per format at a time.
void AdsService::LoadInterstitial() {
  if (interstitialLoadPending_) return;
  // Set before the SDK call: if the SDK answered within the call, setting it afterwards would
  // leave it stuck at true and block later loads.
  interstitialLoadPending_ = true;
  sdk_->LoadInterstitial(SettingsRecord().InterstitialAdUnitId);
}

void AdsService::LoadRewardedAd() {
  if (rewardedLoadPending_) return;
  // Separate from the interstitial flag, so both formats can load at the same time.
  rewardedLoadPending_ = true;
  sdk_->LoadRewardedAd(SettingsRecord().RewardedAdUnitId);
}

void AdsService::CreteBanner() {
  sdk_->CreateBanner(SettingsRecord().BannerAdUnitId, sdk::BannerPosition::BottomCenter);
}

// Muting pairs up: a click and then the close both end the advert, but unmute once.
void AdsService::Mute() {
  if (muted_) return;
  muted_ = true;
  sdk_->SetMuted(true);
  // The hook is copied before it runs, so it may replace or clear itself through SetOnMuteGame.
  // The flag is already set, so a nested Mute returns at once.
  if (MuteGameCallback cb = onMuteGame_) cb(true);
}

void AdsService::Unmute() {
  if (!muted_) return;
  muted_ = false;
  sdk_->SetMuted(false);
  if (MuteGameCallback cb = onMuteGame_) cb(false);
}

// Placement and level are those of the latest ShowVideo call, since the SDK's events do not carry
// them.
void AdsService::RaiseWatch(const char* adType, const char* result, int priority) {
  onVideoAdsWatch_.Raise(adType, _placement, result, _levelInfo, priority);
}

void AdsService::RaiseStarted(const char* adType, const char* result) {
  onVideoAdsStarted_.Raise(adType, _placement, result);
}

void AdsService::RaiseAvailable(const char* adType, const char* result) {
  onVideoAdsAvailable_.Raise(adType, _placement, result);
}

// --- showing ---------------------------------------------------------------------------------

bool AdsService::ShowVideo(bool rewarded, const std::string& placement,
                           const std::optional<LevelInfo>& levelInfo, RewardCallback rewardCallback,
                           bool ignoreTimeout) {
  // Kept in members because the watch reports and the reward come later, through SDK events. Each
  // call overwrites them, even one that ends up showing nothing.
  _placement = placement;
  _levelInfo = levelInfo;
  _rewardCallback = std::move(rewardCallback);
  Info("[ADS] -> Try show video ad: placement:" + placement + " | rewarded: " + engine::ToText(rewarded));

  if (rewarded) {
    const Utils::InternetStatusService* monitor = connectivity_.Get();
    // A loaded advert is not enough: without a connection, or without a monitor to confirm one,
    // the show is refused.
    if (IsRewardVideoReady() && monitor && monitor->IsConnectedToInternet()) {
      RaiseAvailable(REWARDED, SUCCESS);
      RaiseStarted(REWARDED, START);
      // Undone by the clicked, hidden or display-failed handler, whichever comes first.
      Mute();
      sdk_->ShowRewardedAd(SettingsRecord().RewardedAdUnitId);
      return true;
    }
    if (AdNotReadyCallback cb = onAdNotReady_) cb();
    Info("[ADS] -> Fail: REWARDED IS NOT READY");
    RaiseAvailable(REWARDED, NOT_AVAILABLE);
    return false;
  }

  // Reached for interstitials only, as the rewarded branch has returned. The skipped advert counts
  // as shown: the interval restarts and the caller gets true.
  if (NoAdFunc()()) {
    Info("[ADS] -> Fail: NO AD");
    _lastInterstitialTime = Now();
    return true;
  }

  const float interval = static_cast<float>(SettingsRecord().interstitialDelay());
  const float first = static_cast<float>(SettingsRecord().firstInterstitialDelay());
  float now = Now();
  // With an interval of 30, an interstitial at 100 blocks one at 120 (20 < 30) and allows one at
  // 130. A stored time of 0 or less passes outright: a service run at 1 stores 1 - 30 = -29.
  bool intervalOk = ignoreTimeout || now - _lastInterstitialTime >= interval || _lastInterstitialTime <= 0.0f;
  // The first-interstitial delay holds even when the timeout is ignored: with a delay of 60, a
  // call at 45 is refused. The predicate is asked only after both time checks pass.
  bool allowed = intervalOk && now >= first && AdShowFunc()();
  if (!allowed) {
    now = Now();
    // The log works the conditions out again, so the AdShowFunc predicate also runs here and may
    // run twice for one refusal; it should have no side effects.
    Info("[ADS] -> Fail: INTERSTITIAL CAN'T BE SHOWN: \n" +
         Format("TimeOut: {0} \n", now - _lastInterstitialTime >= interval) +
         Format("Ignore timeout: {0} \n", ignoreTimeout) +
         Format("Timeout <= 0 : {0} \n", _lastInterstitialTime <= 0.0f) +
         Format("Ad Show: {0} \n", AdShowFunc()()) + Format("First Interstitial: {0}", now >= first));
    return false;
  }
  if (IsInterstitialVideoReady()) {
    RaiseAvailable(INTERSTITIAL, SUCCESS);
    RaiseStarted(INTERSTITIAL, START);
    // Stamped before the SDK reports the display, so another call in between already has to wait
    // out the interval.
    _lastInterstitialTime = Now();
    Mute();
    sdk_->ShowInterstitial(SettingsRecord().InterstitialAdUnitId);
    return true;
  }
  if (AdNotReadyCallback cb = onAdNotReady_) cb();
  Info("[ADS] -> Fail: INTERSTITIAL IS NOT READY");
  RaiseAvailable(INTERSTITIAL, NOT_AVAILABLE);
  return false;
}

void AdsService::ShowBanner() {
  if (NoAdFunc()()) return;
  Info("[ADS] -> Show Banner");
  // A banner has a fixed placement and a default level rather than those of the last ShowVideo.
  // Analytics sends banner reports at once, without looking at the priority.
  onVideoAdsWatch_.Raise(BANNER, GAME, WATCHED, LevelInfo{}, 3);
  sdk_->ShowBanner(SettingsRecord().BannerAdUnitId);
  bannerShown_ = true;
}

// Does not ask the no-ads predicate, so a banner already up can still be taken down once adverts
// are switched off.
void AdsService::HideBanner() {
  Info("[ADS] -> Hide Banner");
  sdk_->HideBanner(SettingsRecord().BannerAdUnitId);
  bannerShown_ = false;
}

}  // namespace Qel::Client::Integration::Runtime::Ads
