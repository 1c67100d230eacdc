#pragma once

// The ads service of a layer whose start-up ended without services: no advert is ever ready or
// shown, the hooks set on it are dropped (reading one gives the unset value), and its ad events
// are never raised.

#include "integration/ads/IAdsService.h"

namespace Qel::Client::Integration::Runtime::Ads {

class NullAdsService : public IAdsService {
 public:
  void RunService() override {}
  bool IsInterstitialVideoReady() override { return false; }
  bool IsRewardVideoReady() override { return false; }
  bool ShowVideo(bool, const std::string&, const std::optional<LevelInfo>&, RewardCallback, bool) override {
    return false;
  }
  void ShowBanner() override {}
  void HideBanner() override {}
  const AdNotReadyCallback& OnAdNotReady() const override { return onAdNotReady_; }
  void SetOnAdNotReady(AdNotReadyCallback) override {}
  const MuteGameCallback& OnMuteGame() const override { return onMuteGame_; }
  void SetOnMuteGame(MuteGameCallback) override {}
  const AdPredicate& NoAdFunc() const override { return noAdFunc_; }
  void SetNoAdFunc(AdPredicate) override {}
  const AdPredicate& AdShowFunc() const override { return adShowFunc_; }
  void SetAdShowFunc(AdPredicate) override {}
  void LoadInterstitial() override {}
  void LoadRewardedAd() override {}
  void CreteBanner() override {}
  AdWatchSignal& OnVideoAdsWatch() override { return onVideoAdsWatch_; }
  AdSignal& OnVideoAdsStarted() override { return onVideoAdsStarted_; }
  AdSignal& OnVideoAdsAvailable() override { return onVideoAdsAvailable_; }

 private:
  const AdNotReadyCallback onAdNotReady_;
  const MuteGameCallback onMuteGame_;
  const AdPredicate noAdFunc_ = [] { return false; };
  const AdPredicate adShowFunc_ = [] { return true; };
  AdWatchSignal onVideoAdsWatch_;
  AdSignal onVideoAdsStarted_;
  AdSignal onVideoAdsAvailable_;
};

}  // namespace Qel::Client::Integration::Runtime::Ads
