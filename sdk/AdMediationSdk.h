#pragma once

// The ad-mediation SDK as the program calls it: one SDK key, consent, initialisation, muting,
// interstitial and rewarded adverts (ready / load / show per ad unit id), one banner per ad
// unit id, and the mediation debugger.
//
// Notifications are delivered on the engine's main thread (through Engine::MainThread(), in the
// callback phase of a frame), never inside the call that caused them.

#include <string>

#include "engine/core/Signal.h"

namespace sdk {

// The notifications are the runtime's signals.
using engine::Signal;

// Error codes carried by the load-failed and display-failed notifications.
namespace AdErrorCode {
constexpr int UNSPECIFIED = -1;
constexpr int NO_FILL = 204;  // the network had no advert to offer
constexpr int NETWORK_TIMEOUT = -1001;
constexpr int NO_NETWORK = -1009;
constexpr int AD_ALREADY_SHOWING = -23;  // a full-screen advert is on screen already
constexpr int AD_NOT_READY = -24;        // show asked for an advert that is not loaded
}  // namespace AdErrorCode

enum class BannerPosition { TopCenter, BottomCenter };
const char* BannerPositionName(BannerPosition p);

struct SdkConfiguration {
  bool consentRequired = false;
  std::string countryCode;
};

struct AdInfo {
  std::string adUnitId;
  std::string networkName;
  double revenue = 0.0;
};

struct ErrorInfo {
  int code = AdErrorCode::UNSPECIFIED;
  std::string message;
};

struct Reward {
  std::string label;
  int amount = 0;
};

// Every notification carries the ad unit id first.
struct AdMediationEvents {
  Signal<const SdkConfiguration&> sdkInitialized;

  Signal<const std::string&, const AdInfo&> interstitialLoaded;
  Signal<const std::string&, const ErrorInfo&> interstitialLoadFailed;
  Signal<const std::string&, const AdInfo&> interstitialDisplayed;
  Signal<const std::string&, const ErrorInfo&, const AdInfo&> interstitialDisplayFailed;
  Signal<const std::string&, const AdInfo&> interstitialHidden;
  Signal<const std::string&, const AdInfo&> interstitialClicked;

  Signal<const std::string&, const AdInfo&> rewardedLoaded;
  Signal<const std::string&, const ErrorInfo&> rewardedLoadFailed;
  Signal<const std::string&, const ErrorInfo&, const AdInfo&> rewardedDisplayFailed;
  Signal<const std::string&, const AdInfo&> rewardedDisplayed;
  Signal<const std::string&, const AdInfo&> rewardedClicked;
  Signal<const std::string&, const AdInfo&> rewardedHidden;
  Signal<const std::string&, const Reward&, const AdInfo&> rewardedReceivedReward;

  Signal<const std::string&, const AdInfo&> bannerLoaded;
  Signal<const std::string&, const ErrorInfo&> bannerLoadFailed;
};

class AdMediationSdk {
 public:
  virtual ~AdMediationSdk() = default;

  virtual void SetSdkKey(const std::string& key) = 0;
  virtual void SetHasUserConsent(bool hasUserConsent) = 0;
  // Initialises without a list of ad units; sdkInitialized follows.
  virtual void InitializeSdk() = 0;
  virtual void SetMuted(bool muted) = 0;

  virtual bool IsInterstitialReady(const std::string& adUnitId) = 0;
  virtual void LoadInterstitial(const std::string& adUnitId) = 0;
  virtual void ShowInterstitial(const std::string& adUnitId) = 0;

  virtual bool IsRewardedAdReady(const std::string& adUnitId) = 0;
  virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
  virtual void ShowRewardedAd(const std::string& adUnitId) = 0;

  // Creating starts loading; the banner stays hidden until shown.
  virtual void CreateBanner(const std::string& adUnitId, BannerPosition position) = 0;
  virtual void ShowBanner(const std::string& adUnitId) = 0;
  virtual void HideBanner(const std::string& adUnitId) = 0;

  virtual void ShowMediationDebugger() = 0;

  AdMediationEvents& Events() { return events_; }

 protected:
  AdMediationEvents events_;
};

}  // namespace sdk
