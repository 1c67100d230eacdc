#pragma once

// The ads service as the game reaches it (IntegrationSubsystem::Instance()->AdsService()).
// Optional hooks are settable callbacks and predicates; the three ad events are signals, which
// the ad-to-analytics bridge subscribes to at start-up.

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Signal.h"
#include "integration/analytics/LevelInfo.h"

namespace Qel::Client::Integration::Runtime::Ads {

using RewardCallback = std::function<void()>;
using AdNotReadyCallback = std::function<void()>;
// true when a full-screen advert is about to show, false when it is clicked or closed.
using MuteGameCallback = std::function<void(bool mute)>;
using AdPredicate = std::function<bool()>;
// adType, placement, result, level, priority (1 "watched", 3 "clicked": analytics keeps the higher).
using AdWatchSignal = engine::Signal<const std::string&, const std::string&, const std::string&,
                                     const std::optional<LevelInfo>&, int>;
// adType, placement, result.
using AdSignal = engine::Signal<const std::string&, const std::string&, const std::string&>;

class IAdsService {
 public:
  virtual ~IAdsService() = default;

  virtual void RunService() = 0;
  virtual bool IsInterstitialVideoReady() = 0;
  virtual bool IsRewardVideoReady() = 0;
  // True exactly when an advert show was started, or the no-ads predicate held for an interstitial.
  virtual bool ShowVideo(bool rewarded, const std::string& placement,
                         const std::optional<LevelInfo>& levelInfo, RewardCallback rewardCallback,
                         bool ignoreTimeout) = 0;
  virtual void ShowBanner() = 0;
  virtual void HideBanner() = 0;
  // True from a banner show until a hide: the banner is up at the bottom of the screen (once it
  // has loaded), and the game's layout leaves it room.
  virtual bool BannerShown() const { return false; }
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
  virtual AdWatchSignal& OnVideoAdsWatch() = 0;
  virtual AdSignal& OnVideoAdsStarted() = 0;
  virtual AdSignal& OnVideoAdsAvailable() = 0;
};

}  // namespace Qel::Client::Integration::Runtime::Ads
