#pragma once

// The ad-mediation handle of a platform without the SDK: no advert is ever ready, every other
// operation does nothing, and no notification is ever raised.

#include "sdk/AdMediationSdk.h"

namespace sdk {

class NullAdMediation : public AdMediationSdk {
 public:
  void SetSdkKey(const std::string&) override {}
  void SetHasUserConsent(bool) override {}
  void InitializeSdk() override {}
  void SetMuted(bool) override {}
  bool IsInterstitialReady(const std::string&) override { return false; }
  void LoadInterstitial(const std::string&) override {}
  void ShowInterstitial(const std::string&) override {}
  bool IsRewardedAdReady(const std::string&) override { return false; }
  void LoadRewardedAd(const std::string&) override {}
  void ShowRewardedAd(const std::string&) override {}
  void CreateBanner(const std::string&, BannerPosition) override {}
  void ShowBanner(const std::string&) override {}
  void HideBanner(const std::string&) override {}
  void ShowMediationDebugger() override {}
};

}  // namespace sdk
