#pragma once

// The entry point of the publisher integration layer. RegisterWithEngine makes Initialize run
// once at start-up, before the first scene: it creates the hidden, persistent root object
// "IntegrationSubsystem", loads the settings asset and, with autoRun, creates the AppMetrica and
// AppsFlyer launchers, the connectivity monitor, the analytics service, the ads service and the
// ad-to-analytics bridge, and starts the ads service. The rest of the program reaches the layer
// only through IntegrationSubsystem::Instance(); inside the layer, Run hands every service the
// SDKs, settings and other services it uses, and no service looks the subsystem up.
//
// Three outcomes: no settings asset (root and Instance exist, no settings, no services); autoRun
// false (settings, no services); running (all services). In the first two AnalyticsService() and
// AdsService() return null, and Analytics() and Ads() null services that do nothing and never
// have an advert ready.

#include <memory>

#include "engine/core/Script.h"
#include "integration/ads/AdsAnalyticsService.h"
#include "sdk/SdkSet.h"

namespace engine {
class Engine;
}

namespace Qel::Client::Integration::Runtime::Settings {
class IntegrationSettings;
}
namespace Qel::Client::Integration::Runtime::Analytics {
class IAnalyticsService;
class AnalyticsService;
}  // namespace Qel::Client::Integration::Runtime::Analytics
namespace Qel::Client::Integration::Runtime::Ads {
class IAdsService;
class AdsService;
}  // namespace Qel::Client::Integration::Runtime::Ads

namespace Qel::Client::Integration::Runtime::Subsystem {

// Registers the start-up of the layer with the engine, with the SDKs it is to use (the desktop
// stand-ins, or fakes in tests). Call before the engine's first frame.
void RegisterWithEngine(engine::Engine& engine, const sdk::SdkSet& sdks);

// Tests: forgets every static of the layer (the instances, the AppMetrica activation, the
// tracking implementation), so that the next engine starts from scratch.
void ResetIntegrationStatics();

class IntegrationSubsystem : public engine::Script {
 public:
  static constexpr const char* Version = "0.8.1";
  static constexpr const char* ROOT_NAME = "IntegrationSubsystem";
  static constexpr int HIDE_FLAGS = 63;  // hidden, not editable, never saved, never unloaded
  static constexpr const char* SETTINGS_MISSING =
      "Integration Settings not created! Create it in context menu Vorlane/Integration/Integration Settings "
      "and put "
      "it to any Resources folder!";

  explicit IntegrationSubsystem(sdk::SdkSet sdks);
  ~IntegrationSubsystem() override;

  // The one bootstrap object, set when the script is attached; null before start-up.
  static IntegrationSubsystem* Instance();

  const Settings::IntegrationSettings* Settings() const { return settings_.get(); }
  // The running services, or null without them.
  Analytics::IAnalyticsService* AnalyticsService() const;
  Ads::IAdsService* AdsService() const;
  // The running services, or the null services without them: for callers that only call.
  Analytics::IAnalyticsService& Analytics() const;
  Ads::IAdsService& Ads() const;

  std::unique_ptr<Ads::AdsAnalyticsService> adsAnalyticsService;

  void Run();

  void OnCreate() override;

 private:
  friend void RegisterWithEngine(engine::Engine& engine, const sdk::SdkSet& sdks);
  static void Initialize(engine::Engine& engine, const sdk::SdkSet& sdks);
  void Launch();
  bool LoadSettings();

  sdk::SdkSet sdks_;
  std::shared_ptr<const Settings::IntegrationSettings> settings_;
  engine::Handle<Analytics::AnalyticsService> analyticsService_;
  engine::Handle<Ads::AdsService> adsService_;
  std::unique_ptr<Analytics::IAnalyticsService> nullAnalytics_;
  std::unique_ptr<Ads::IAdsService> nullAds_;
};

}  // namespace Qel::Client::Integration::Runtime::Subsystem
