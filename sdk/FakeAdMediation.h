#pragma once

// Ad mediation for tests: records every call, answers the readiness queries from settable
// flags, and raises notifications on command. Raise*() posts the notification to the engine's
// main-thread queue (it is delivered in the callback phase of the next frame, as a real SDK's
// would be) and may be called from any thread.

#include <functional>
#include <string>
#include <vector>

#include "sdk/AdMediationSdk.h"

namespace engine {
class Engine;
}

namespace sdk {

class FakeAdMediation : public AdMediationSdk {
 public:
  struct Call {
    std::string name;
    std::vector<std::string> args;  // in order, as text ("True"/"False", positions by name)
  };

  explicit FakeAdMediation(engine::Engine& engine);

  void SetSdkKey(const std::string& key) override;
  void SetHasUserConsent(bool hasUserConsent) override;
  void InitializeSdk() override;
  void SetMuted(bool muted) override;
  bool IsInterstitialReady(const std::string& adUnitId) override;
  void LoadInterstitial(const std::string& adUnitId) override;
  void ShowInterstitial(const std::string& adUnitId) override;
  bool IsRewardedAdReady(const std::string& adUnitId) override;
  void LoadRewardedAd(const std::string& adUnitId) override;
  void ShowRewardedAd(const std::string& adUnitId) override;
  void CreateBanner(const std::string& adUnitId, BannerPosition position) override;
  void ShowBanner(const std::string& adUnitId) override;
  void HideBanner(const std::string& adUnitId) override;
  void ShowMediationDebugger() override;

  // --- scripting ---
  // Readiness of each kind, whatever the ad unit id. A show uses the advert up (ready = false).
  bool interstitialReady = false;
  bool rewardedReady = false;
  // InitializeSdk posts "initialised" by itself.
  bool autoInitialize = false;

  void RaiseSdkInitialized();
  // Loaded also sets the kind ready; the others leave readiness as it is.
  void RaiseInterstitialLoaded();
  void RaiseInterstitialLoadFailed(int errorCode);
  void RaiseInterstitialDisplayed();
  void RaiseInterstitialDisplayFailed(int errorCode);
  void RaiseInterstitialHidden();
  void RaiseInterstitialClicked();
  void RaiseRewardedLoaded();
  void RaiseRewardedLoadFailed(int errorCode);
  void RaiseRewardedDisplayFailed(int errorCode);
  void RaiseRewardedDisplayed();
  void RaiseRewardedClicked();
  void RaiseRewardedHidden();
  void RaiseRewardedReceivedReward();
  void RaiseBannerLoaded();
  void RaiseBannerLoadFailed(int errorCode);

  // --- inspection ---
  const std::vector<Call>& Calls() const { return calls_; }
  std::vector<std::string> CallNames() const;
  int Count(const std::string& name) const;
  // Index of the first call with this name at or after `from`, or -1.
  int IndexOf(const std::string& name, int from = 0) const;
  void ClearCalls() { calls_.clear(); }
  bool Muted() const { return muted_; }
  const std::string& LastAdUnitId() const { return lastAdUnitId_; }

 private:
  void Record(std::string name, std::vector<std::string> args);
  void Post(std::function<void()> fn);

  engine::Engine& engine_;
  std::vector<Call> calls_;
  bool muted_ = false;
  std::string lastAdUnitId_;
};

}  // namespace sdk
