#pragma once

// The ads service, on the integration root object: starts the ad-mediation SDK two seconds
// after the tracking-authorisation answer (starting analytics at the same moment), loads an
// interstitial, then a rewarded advert, then the banner, reloads after failures every 3 s,
// decides whether an interstitial may be shown now (interval and first-interstitial delay),
// mutes the SDK while a full-screen advert is up, and raises the ad events analytics hears.
//
// "Now" is scaled game time since start. SDK notifications arrive on the main thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Handle.h"
#include "engine/core/Script.h"
#include "integration/ads/IAdsService.h"
#include "sdk/AdMediationSdk.h"

namespace Qel::Client::Integration::Runtime::Settings {
class IntegrationSettings;
}
namespace Qel::Client::Integration::Runtime::Analytics {
class IAnalyticsService;
}
namespace Qel::Client::Integration::Runtime::Utils {
class InternetStatusService;
}

namespace Qel::Client::Integration::Runtime::Ads {

class AdsService : public engine::Script, public IAdsService {
 public:
  static constexpr const char* REWARDED = "rewarded";
  static constexpr const char* INTERSTITIAL = "interstitial";
  static constexpr const char* BANNER = "banner";
  static constexpr const char* CLICKED = "clicked";
  static constexpr const char* GAME = "game";
  static constexpr const char* WATCHED = "watched";
  static constexpr const char* SUCCESS = "success";
  static constexpr const char* START = "start";
  static constexpr const char* NOT_AVAILABLE = "not_available";

  // settings: none stands for the defaults of a fresh record. analytics: started by the delayed
  // start; it lives on the same root object for the whole run. connectivity: a rewarded advert
  // needs its status true (false once the monitor is gone).
  AdsService(std::shared_ptr<sdk::AdMediationSdk> sdk,
             std::shared_ptr<const Settings::IntegrationSettings> settings,
             Analytics::IAnalyticsService& analytics,
             engine::Handle<Utils::InternetStatusService> connectivity);

  void RunService() override;
  bool IsInterstitialVideoReady() override;
  bool IsRewardVideoReady() override;
  bool ShowVideo(bool rewarded, const std::string& placement, const std::optional<LevelInfo>& levelInfo,
                 RewardCallback rewardCallback, bool ignoreTimeout) override;
  void ShowBanner() override;
  void HideBanner() override;
  bool BannerShown() const override { return bannerShown_; }
  const AdNotReadyCallback& OnAdNotReady() const override { return onAdNotReady_; }
  void SetOnAdNotReady(AdNotReadyCallback callback) override { onAdNotReady_ = std::move(callback); }
  const MuteGameCallback& OnMuteGame() const override { return onMuteGame_; }
  void SetOnMuteGame(MuteGameCallback callback) override { onMuteGame_ = std::move(callback); }
  const AdPredicate& NoAdFunc() const override;
  void SetNoAdFunc(AdPredicate predicate) override { noAdFunc_ = std::move(predicate); }
  const AdPredicate& AdShowFunc() const override;
  void SetAdShowFunc(AdPredicate predicate) override { adShowFunc_ = std::move(predicate); }
  void LoadInterstitial() override;
  void LoadRewardedAd() override;
  void CreteBanner() override;
  AdWatchSignal& OnVideoAdsWatch() override { return onVideoAdsWatch_; }
  AdSignal& OnVideoAdsStarted() override { return onVideoAdsStarted_; }
  AdSignal& OnVideoAdsAvailable() override { return onVideoAdsAvailable_; }

  float LastInterstitialTime() const { return _lastInterstitialTime; }

  void OnDestroy() override;

 private:
  engine::TimedSequence DelayedStart();
  engine::TimedSequence InitializationSequence();
  void SubscribeInterstitialEvents();
  void SubscribeRewardedEvents();
  void SubscribeBannerEvents();
  template <class... Args, class F>
  void Subscribe(engine::Signal<Args...>& signal, F handler);

  const Settings::IntegrationSettings& SettingsRecord() const;
  float Now() const;
  void Info(const std::string& line);
  void Mute();
  void Unmute();
  void RaiseWatch(const char* adType, const char* result, int priority);
  void RaiseStarted(const char* adType, const char* result);
  void RaiseAvailable(const char* adType, const char* result);

  std::shared_ptr<sdk::AdMediationSdk> sdk_;  // never null: a missing SDK is the null handle
  std::shared_ptr<const Settings::IntegrationSettings> _settings;  // never null
  Analytics::IAnalyticsService& analytics_;
  engine::Handle<Utils::InternetStatusService> connectivity_;
  float _lastInterstitialTime = 0.0f;
  bool bannerShown_ = false;
  std::string _placement;
  std::optional<LevelInfo> _levelInfo = LevelInfo{};
  RewardCallback _rewardCallback;
  bool interstitialLoadPending_ = false;  // asked of the SDK, not yet answered
  bool rewardedLoadPending_ = false;
  bool muted_ = false;  // the SDK muted for a full-screen advert

  AdNotReadyCallback onAdNotReady_;
  MuteGameCallback onMuteGame_;
  AdPredicate noAdFunc_;
  AdPredicate adShowFunc_;
  AdWatchSignal onVideoAdsWatch_;
  AdSignal onVideoAdsStarted_;
  AdSignal onVideoAdsAvailable_;

  std::vector<std::function<void()>> unsubscribe_;
};

}  // namespace Qel::Client::Integration::Runtime::Ads
