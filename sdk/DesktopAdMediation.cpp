/*
 * Answers the ad mediation interface from a simulated network, recording the program's calls on
 * the way in. Loads and shows go to the network with the time from Now(). Results come back in
 * steps: an end-of-frame module calls Pump(), the network hands events to OnNetworkEvent(), and
 * that posts them to the main thread, where Deliver() records each notification and raises the
 * matching event. The object has to be owned by a shared_ptr, since the pump and the queued events
 * reach it through weak pointers.
 */
#include "sdk/DesktopAdMediation.h"

#include "engine/core/Engine.h"

namespace sdk {

namespace {
using Type = SimulatedAdNetwork::Event::Type;

// Holds the SDK weakly so that the engine's module list does not keep it alive; once the last
// owner lets go, lock() gives null and the frame does nothing.
class AdNetworkPump : public engine::EngineModule {
 public:
  explicit AdNetworkPump(std::weak_ptr<DesktopAdMediation> sdk) : sdk_(std::move(sdk)) {}
  void OnEndFrame() override {
    if (auto s = sdk_.lock()) s->Pump();
  }

 private:
  std::weak_ptr<DesktopAdMediation> sdk_;
};

// AdInfoArg() writes the same network name and revenue as literals, so the two must change
// together or the audit would differ from what handlers receive.
AdInfo InfoFor(const std::string& adUnitId) { return AdInfo{adUnitId, "Simulated", 0.0}; }

Json AdInfoArg(const std::string& adUnitId) {
  return RecordArg("adInfo", "AdInfo",
                   {Arg("adUnitId", adUnitId), Arg("networkName", "Simulated"), Arg("revenue", 0.0)});
}

// Feeds both ErrorArg() and the ErrorInfo that Deliver() raises, so the audit and the handlers
// carry the same text; a code without a case gets the default.
std::string ErrorMessage(int code) {
  switch (code) {
    case AdErrorCode::NO_FILL: return "No fill";
    case AdErrorCode::AD_ALREADY_SHOWING: return "Another advert is on screen";
    case AdErrorCode::AD_NOT_READY: return "The advert is not ready";
    case AdErrorCode::NETWORK_TIMEOUT: return "Network timeout";
    case AdErrorCode::NO_NETWORK: return "No network";
    default: return "Unspecified error";
  }
}

Json ErrorArg(int code) {
  return RecordArg("errorInfo", "ErrorInfo", {Arg("code", code), Arg("message", ErrorMessage(code))});
}
}  // namespace

std::shared_ptr<DesktopAdMediation> DesktopAdMediation::Create(engine::Engine& engine,
                                                               SimulatedAdNetworkConfig config) {
  // Needs a shared_ptr owner before any network event arrives: without one weak_from_this() is
  // empty, and OnNetworkEvent() would post events that are then dropped.
  auto sdk = std::make_shared<DesktopAdMediation>(engine, config);
  engine.AddModule(std::make_unique<AdNetworkPump>(sdk));
  return sdk;
}

DesktopAdMediation::DesktopAdMediation(engine::Engine& engine, SimulatedAdNetworkConfig config)
    : engine_(engine),
      recorder_(engine, "ads/ads.jsonl"),
      network_(config, [this](const SimulatedAdNetwork::Event& e) { OnNetworkEvent(e); }) {}

double DesktopAdMediation::Now() const { return engine_.GetTime().UnscaledTimeSinceStart(); }

void DesktopAdMediation::SetSdkKey(const std::string& key) {
  recorder_.Call("SetSdkKey", {Arg("sdkKey", key)});
}

void DesktopAdMediation::SetHasUserConsent(bool hasUserConsent) {
  recorder_.Call("SetHasUserConsent", {Arg("hasUserConsent", hasUserConsent)});
}

void DesktopAdMediation::InitializeSdk() {
  recorder_.Call("InitializeSdk");
  network_.Initialize(Now());
}

// Makes no call to the network: the flag is kept for whoever asks Muted().
void DesktopAdMediation::SetMuted(bool muted) {
  recorder_.Call("SetMuted", {Arg("muted", muted)});
  muted_ = muted;
}

// Even a plain question is recorded, so polling this each frame adds a line per frame.
bool DesktopAdMediation::IsInterstitialReady(const std::string& adUnitId) {
  recorder_.Call("IsInterstitialReady", {Arg("adUnitId", adUnitId)});
  return network_.IsReady(AdFormat::Interstitial, adUnitId);
}

void DesktopAdMediation::LoadInterstitial(const std::string& adUnitId) {
  recorder_.Call("LoadInterstitial", {Arg("adUnitId", adUnitId)});
  network_.Load(AdFormat::Interstitial, adUnitId, Now());
}

void DesktopAdMediation::ShowInterstitial(const std::string& adUnitId) {
  recorder_.Call("ShowInterstitial", {Arg("adUnitId", adUnitId)});
  network_.Show(AdFormat::Interstitial, adUnitId, Now());
}

bool DesktopAdMediation::IsRewardedAdReady(const std::string& adUnitId) {
  recorder_.Call("IsRewardedAdReady", {Arg("adUnitId", adUnitId)});
  return network_.IsReady(AdFormat::Rewarded, adUnitId);
}

void DesktopAdMediation::LoadRewardedAd(const std::string& adUnitId) {
  recorder_.Call("LoadRewardedAd", {Arg("adUnitId", adUnitId)});
  network_.Load(AdFormat::Rewarded, adUnitId, Now());
}

void DesktopAdMediation::ShowRewardedAd(const std::string& adUnitId) {
  recorder_.Call("ShowRewardedAd", {Arg("adUnitId", adUnitId)});
  network_.Show(AdFormat::Rewarded, adUnitId, Now());
}

// The position goes into the record only; the network is given just the id and the time, and
// visibility is set separately by ShowBanner() and HideBanner().
void DesktopAdMediation::CreateBanner(const std::string& adUnitId, BannerPosition position) {
  recorder_.Call("CreateBanner",
                 {Arg("adUnitId", adUnitId), EnumArg("position", BannerPositionName(position))});
  network_.CreateBanner(adUnitId, Now());
}

void DesktopAdMediation::ShowBanner(const std::string& adUnitId) {
  recorder_.Call("ShowBanner", {Arg("adUnitId", adUnitId)});
  network_.SetBannerVisible(adUnitId, true);
}

void DesktopAdMediation::HideBanner(const std::string& adUnitId) {
  recorder_.Call("HideBanner", {Arg("adUnitId", adUnitId)});
  network_.SetBannerVisible(adUnitId, false);
}

void DesktopAdMediation::ShowMediationDebugger() {
  recorder_.Call("ShowMediationDebugger");
  engine_.GetLog().Info("Ad mediation debugger: simulated network, fill rate " +
                        std::to_string(network_.Config().fillRate) + ", load delay " +
                        std::to_string(network_.Config().loadDelay) + " s");
}

double DesktopAdMediation::Remaining() const { return network_.Remaining(Now()); }
bool DesktopAdMediation::ClickAd() { return network_.Click(Now()); }
bool DesktopAdMediation::CloseAd() { return network_.Close(Now()); }

void DesktopAdMediation::Pump() { network_.Advance(Now()); }

void DesktopAdMediation::OnNetworkEvent(const SimulatedAdNetwork::Event& e) {
  // Never inside the call that caused it: delivered in the callback phase of the next frame.
  std::weak_ptr<DesktopAdMediation> weak = weak_from_this();
  // The event is copied because the reference need not outlast this call, and the weak pointer
  // lets an event still queued when the SDK is destroyed be dropped.
  engine_.MainThread().Post([weak, e] {
    if (auto self = weak.lock()) self->Deliver(e);
  });
}

// Each branch records before it raises, so a handler that reacts by calling the SDK, say
// LoadInterstitial() once an advert is hidden, gets its Call line after the notification that
// caused it.
void DesktopAdMediation::Deliver(const SimulatedAdNetwork::Event& e) {
  const std::string& id = e.adUnitId;
  AdInfo info = InfoFor(id);
  ErrorInfo error{e.errorCode, ErrorMessage(e.errorCode)};
  auto note = [&](const char* name, std::vector<Json> args) {
    recorder_.Notification(name, std::move(args));
  };

  // Handled ahead of the switch because start-up belongs to no ad format; e.format is not looked
  // at.
  if (e.type == Type::Initialized) {
    // These fields are literals, not read from the SdkConfiguration raised below, so a change to
    // its defaults does not show in the audit by itself.
    note("OnSdkInitializedEvent", {RecordArg("configuration", "SdkConfiguration",
                                             {Arg("consentRequired", false), Arg("countryCode", "")})});
    events_.sdkInitialized.Raise(SdkConfiguration{});
    return;
  }
  switch (e.format) {
    case AdFormat::Interstitial:
      switch (e.type) {
        case Type::Loaded:
          note("OnInterstitialLoadedEvent", {Arg("adUnitId", id), AdInfoArg(id)});
          events_.interstitialLoaded.Raise(id, info);
          break;
        // A failed load has no advert to describe, so only the error goes with it; DisplayFailed
        // carries both the error and the AdInfo.
        case Type::LoadFailed:
          note("OnInterstitialLoadFailedEvent", {Arg("adUnitId", id), ErrorArg(e.errorCode)});
          events_.interstitialLoadFailed.Raise(id, error);
          break;
        case Type::Displayed:
          note("OnInterstitialDisplayedEvent", {Arg("adUnitId", id), AdInfoArg(id)});
          events_.interstitialDisplayed.Raise(id, info);
          break;
        case Type::DisplayFailed:
          note("OnInterstitialAdFailedToDisplayEvent",
               {Arg("adUnitId", id), ErrorArg(e.errorCode), AdInfoArg(id)});
          events_.interstitialDisplayFailed.Raise(id, error, info);
          break;
        case Type::Clicked:
          note("OnInterstitialClickedEvent", {Arg("adUnitId", id), AdInfoArg(id)});
          events_.interstitialClicked.Raise(id, info);
          break;
        case Type::Hidden:
          note("OnInterstitialHiddenEvent", {Arg("adUnitId", id), AdInfoArg(id)});
          events_.interstitialHidden.Raise(id, info);
          break;
        // RewardGranted would land here: an interstitial gives no reward, so it is neither
        // recorded nor raised.
        default: break;
      }
      break;
    case AdFormat::Rewarded:
      switch (e.type) {
        case Type::Loaded:
          note("OnRewardedAdLoadedEvent", {Arg("adUnitId", id), AdInfoArg(id)});
          events_.rewardedLoaded.Raise(id, info);
          break;
        case Type::LoadFailed:
          note("OnRewardedAdLoadFailedEvent", {Arg("adUnitId", id), ErrorArg(e.errorCode)});
          events_.rewardedLoadFailed.Raise(id, error);
          break;
        case Type::Displayed:
          note("OnRewardedAdDisplayedEvent", {Arg("adUnitId", id), AdInfoArg(id)});
          events_.rewardedDisplayed.Raise(id, info);
          break;
        case Type::DisplayFailed:
          note("OnRewardedAdFailedToDisplayEvent",
               {Arg("adUnitId", id), ErrorArg(e.errorCode), AdInfoArg(id)});
          events_.rewardedDisplayFailed.Raise(id, error, info);
          break;
        case Type::Clicked:
          note("OnRewardedAdClickedEvent", {Arg("adUnitId", id), AdInfoArg(id)});
          events_.rewardedClicked.Raise(id, info);
          break;
        // One Reward object supplies both the record and the event, which keeps them equal. The
        // reward has its own event apart from Hidden, so closing alone does not signal one.
        case Type::RewardGranted: {
          Reward reward{"reward", 1};
          note("OnRewardedAdReceivedRewardEvent",
               {Arg("adUnitId", id),
                RecordArg("reward", "Reward", {Arg("label", reward.label), Arg("amount", reward.amount)}),
                AdInfoArg(id)});
          events_.rewardedReceivedReward.Raise(id, reward, info);
          break;
        }
        case Type::Hidden:
          note("OnRewardedAdHiddenEvent", {Arg("adUnitId", id), AdInfoArg(id)});
          events_.rewardedHidden.Raise(id, info);
          break;
        default: break;
      }
      break;
    // Only load results are passed on for a banner; other types, Clicked included, leave no record
    // and raise no event.
    case AdFormat::Banner:
      if (e.type == Type::Loaded) {
        note("OnBannerAdLoadedEvent", {Arg("adUnitId", id), AdInfoArg(id)});
        events_.bannerLoaded.Raise(id, info);
      } else if (e.type == Type::LoadFailed) {
        note("OnBannerAdLoadFailedEvent", {Arg("adUnitId", id), ErrorArg(e.errorCode)});
        events_.bannerLoadFailed.Raise(id, error);
      }
      break;
  }
}

}  // namespace sdk
