#pragma once

// The ads service as the game reaches it (IntegrationSubsystem::Instance()->AdsService()).
// Optional hooks are settable callbacks and predicates; the three ad events feed analytics.

#include <functional>
#include <optional>
#include <string>

#include "integration/analytics/LevelInfo.h"

namespace Qel::Client::Integration::Runtime::Ads {

using RewardCallback = std::function<void()>;
using AdNotReadyCallback = std::function<void()>;
// true when a full-screen advert is about to show, false when it is clicked or closed.
using MuteGameCallback = std::function<void(bool mute)>;
using AdPredicate = std::function<bool()>;
using AdWatchEvent = std::function<void(const std::string& adType, const std::string& placement,
                                        const std::string& result, const std::optional<LevelInfo>& levelInfo,
                                        int priority)>;
using AdEvent = std::function<void(const std::string& adType, const std::string& placement, const std::string& result)>;

class IAdsService {
 public:
  virtual ~IAdsService() = default;

  virtual void RunService() = 0;
  virtual bool IsInterstitialVideoReady() = 0;
  virtual bool IsRewardVideoReady() = 0;
  // True exactly when an advert show was started, or the no-ads predicate held for an interstitial.
  virtual bool ShowVideo(bool rewarded, const std::string& placement, const std::optional<LevelInfo>& levelInfo,
                         RewardCallback rewardCallback, bool ignoreTimeout) = 0;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
  virtual const AdNotReadyCallback& OnAdNotReady() const = 0;
  virtual void SetOnAdNotReady(AdNotReadyCallback callback) = 0;
  virtual const MuteGameCallback& OnMuteGame() const = 0;
  virtual void SetOnMuteGame(MuteGameCallback callback) = 0;
  // Unset: a shared predicate that returns false (adverts are never suppressed).
  virtual const AdPredicate& NoAdFunc() const = 0;
  virtual void SetNoAdFunc(AdPredicate predicate) = 0;
  // Unset: a shared predicate that returns true (interstitials are never vetoed).
  virtual const AdPredicate& AdShowFunc() const = 0;
  virtual void SetAdShowFunc(AdPredicate predicate) = 0;
  virtual void LoadInterstitial() = 0;
  virtual void LoadRewardedAd() = 0;
  virtual void CreteBanner() = 0;
  virtual const AdWatchEvent& OnVideoAdsWatch() const = 0;
  virtual void SetOnVideoAdsWatch(AdWatchEvent callback) = 0;
  virtual const AdEvent& OnVideoAdsStarted() const = 0;
  virtual void SetOnVideoAdsStarted(AdEvent callback) = 0;
  virtual const AdEvent& OnVideoAdsAvailable() const = 0;
  virtual void SetOnVideoAdsAvailable(AdEvent callback) = 0;
};

}  // namespace Qel::Client::Integration::Runtime::Ads
