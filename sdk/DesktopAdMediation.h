#pragma once

// Desktop ad mediation: the simulated ad network, with every call the program makes and every
// notification raised appended to <data dir>/ads/ads.jsonl (see CallRecorder).
//
// The network runs on the engine's unscaled clock (adverts do not slow down with the game's
// slow motion) and is advanced once per frame by an engine module that Create() installs. Its
// results are posted to Engine::MainThread() and raised in the callback phase of the next frame.

#include <memory>
#include <string>

#include "sdk/AdMediationSdk.h"
#include "sdk/CallRecorder.h"
#include "sdk/SimulatedAdNetwork.h"

namespace engine {
class Engine;
}

namespace sdk {

class DesktopAdMediation : public AdMediationSdk, public std::enable_shared_from_this<DesktopAdMediation> {
 public:
  // Installs the per-frame pump in the engine; the pump holds the SDK weakly.
  static std::shared_ptr<DesktopAdMediation> Create(engine::Engine& engine, SimulatedAdNetworkConfig config);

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

  // The advert on screen and the player's controls on it (the overlay and the bot use these).
  const std::optional<SimulatedAdNetwork::Showing>& OnScreen() const { return network_.OnScreen(); }
  double Remaining() const;
  bool ClickAd();
  bool CloseAd();
  std::vector<std::string> VisibleBanners() const { return network_.VisibleBanners(); }
  bool Muted() const { return muted_; }

  // Called once per frame by the pump.
  void Pump();

  CallRecorder& Recorder() { return recorder_; }
  const SimulatedAdNetwork& Network() const { return network_; }

  DesktopAdMediation(engine::Engine& engine, SimulatedAdNetworkConfig config);

 private:
  double Now() const;
  void OnNetworkEvent(const SimulatedAdNetwork::Event& e);
  void Deliver(const SimulatedAdNetwork::Event& e);

  engine::Engine& engine_;
  CallRecorder recorder_;
  SimulatedAdNetwork network_;
  bool muted_ = false;
};

}  // namespace sdk
