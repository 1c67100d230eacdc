/*
 * Brings the integration layer up and gives access to its services. The start-up hook leads to
 * Initialize, which attaches the subsystem to a new root object and calls Launch, and Launch goes
 * on to Run only with settings that allow it. Run builds the launchers and services in order of
 * dependency and stores the handles that the accessors read on every call. The current subsystem
 * is kept in one static slot, shared by Instance, the create hook and the reset.
 */
#include "integration/bootstrap/IntegrationSubsystem.h"

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "integration/ads/AdsService.h"
#include "integration/ads/NullAdsService.h"
#include "integration/analytics/AnalyticsService.h"
#include "integration/analytics/AppMetricaExt.h"
#include "integration/analytics/NullAnalyticsService.h"
#include "integration/bootstrap/IntegrationSettings.h"
#include "integration/tracking/AppTrackingTransparency.h"
#include "integration/utils/InternetStatusService.h"
#include "sdk/AppsFlyerStarter.h"

namespace Qel::Client::Integration::Runtime::Subsystem {

namespace {
// A function-local static is made on first use, so the slot does not depend on the order in which
// other statics are initialised.
engine::Handle<IntegrationSubsystem>& InstanceSlot() {
  static engine::Handle<IntegrationSubsystem> slot;
  return slot;
}
}  // namespace

void RegisterWithEngine(engine::Engine& engine, const sdk::SdkSet& sdks) {
  // The SDK set is captured by value because the hook runs later, when the caller's object may be
  // gone.
  engine.AddStartupHook([sdks](engine::Engine& e) { IntegrationSubsystem::Initialize(e, sdks); });
}

void ResetIntegrationStatics() {
  InstanceSlot().Reset();
  Utils::InternetStatusService::ResetInstance();
  AppMetricaExt::ResetStatics();
  Ios::Idfa::AppTrackingTransparency::Reset();
}

// The null services are made here and not in Run, so that Analytics() and Ads() have something to
// return when start-up stops early.
IntegrationSubsystem::IntegrationSubsystem(sdk::SdkSet sdks)
    : sdks_(std::move(sdks)),
      nullAnalytics_(std::make_unique<Analytics::NullAnalyticsService>()),
      nullAds_(std::make_unique<Ads::NullAdsService>()) {}

// Defined here because the header only declares the null services' interfaces, and their
// unique_ptr members need the full types to delete them.
IntegrationSubsystem::~IntegrationSubsystem() = default;

IntegrationSubsystem* IntegrationSubsystem::Instance() { return InstanceSlot().Get(); }

Analytics::IAnalyticsService* IntegrationSubsystem::AnalyticsService() const {
  return analyticsService_.Get();
}

Ads::IAdsService* IntegrationSubsystem::AdsService() const { return adsService_.Get(); }

// The choice is made anew on each call, so a reference obtained before Run keeps pointing at the
// null service afterwards.
Analytics::IAnalyticsService& IntegrationSubsystem::Analytics() const {
  Analytics::IAnalyticsService* running = AnalyticsService();
  return running ? *running : *nullAnalytics_;
}

Ads::IAdsService& IntegrationSubsystem::Ads() const {
  Ads::IAdsService* running = AdsService();
  return running ? *running : *nullAds_;
}

void IntegrationSubsystem::OnCreate() { InstanceSlot() = this; }

void IntegrationSubsystem::Initialize(engine::Engine& engine, const sdk::SdkSet& sdks) {
  engine.GetLog().Info("[INTEGRATION] -> Initialize Integration Subsystem");
  engine::SceneObject* root = engine.CreateObject(ROOT_NAME);
  root->SetHideFlags(HIDE_FLAGS);
  engine.MakePersistent(root);
  IntegrationSubsystem* subsystem = root->AddComponent<IntegrationSubsystem>(sdks);
  // Writes the same pointer as OnCreate, so the slot is filled before Launch whenever the create
  // hook runs.
  InstanceSlot() = subsystem;
  // Game code reports to AppMetrica through the activation script's handle, whatever the outcome
  // of the start-up.
  AppMetricaExt::ProvideSdk(sdks.appMetrica);
  subsystem->Launch();
}

void IntegrationSubsystem::Launch() {
  // On failure settings_ is still null, so neither the autoRun test nor Run may follow.
  if (!LoadSettings()) return;
  // The settings stay loaded, so Run, which is public, can still be called by hand later.
  if (!settings_->autoRun) return;
  Run();
}

bool IntegrationSubsystem::LoadSettings() {
  engine::Log& log = GetEngine().GetLog();
  log.Info("[INTEGRATION] -> LoadSettings");
  const nlohmann::json* json = GetEngine().GetAssets().Json(Settings::IntegrationSettings::ASSET_PATH);
  if (!json) {
    // Start-up ends here, as if the error had been thrown out of the start-up hook, but with the
    // message exactly as written (and of the exception type, which error reporting forwards).
    log.Exception(SETTINGS_MISSING);
    return false;
  }
  // Shared and const: Run hands the same record to the analytics and the ads service, and none of
  // the holders can change it through this pointer.
  settings_ = std::make_shared<const Settings::IntegrationSettings>(
      Settings::IntegrationSettings::FromJson(*json, log));
  return true;
}

// Needs loaded settings, since settings_ is dereferenced at once. Every call adds a new set of
// launchers and services and replaces both handles, so call it once per subsystem.
void IntegrationSubsystem::Run() {
  engine::Engine& engine = GetEngine();
  engine::Log& log = engine.GetLog();
  const Settings::IntegrationSettings& s = *settings_;
  log.Info("[INTEGRATION] -> Run");

  log.Info("[INTEGRATION] -> Add AppMetrica Launcher");
  engine::SceneObject* metricaLauncher = engine.CreateObject("AppMetricaLauncher", &Object());
  // Switched off while it is filled in; on an active object the create hook could run inside
  // AddComponent, before the key and the timeout are set.
  metricaLauncher->SetActive(false);
  auto* metrica = metricaLauncher->AddComponent<AppMetricaExt>(sdks_.appMetrica);
  metrica->ApiKey = s.appMetricaApiKey;
  metrica->SessionTimeoutSec = s.appMetricaSessionTimeoutSec;
  // The activation in the create hook sees both values.
  metricaLauncher->SetActive(true);

  log.Info("[INTEGRATION] -> Add AppsFlyer Launcher");
  engine::SceneObject* flyerLauncher = engine.CreateObject("AppsFlyerLauncher", &Object());
  // The same pattern as for AppMetrica: the key, the app id and both flags are in place before the
  // object becomes active.
  flyerLauncher->SetActive(false);
  auto* flyer = flyerLauncher->AddComponent<sdk::AppsFlyerStarter>(sdks_.appsFlyer);
  flyer->devKey = s.appsFlyerDevKey;
  flyer->appId = s.appsFlyerAppId;
  flyer->getConversionData = true;
  flyer->isDebug = false;
  flyerLauncher->SetActive(true);

  // The services are made in this order, each handed the ones made before it that it uses; all of
  // them live on the root object for the whole run.
  engine::Handle<Utils::InternetStatusService> connectivity =
      Object().AddComponent<Utils::InternetStatusService>(sdks_.pinger, sdks_.reachability, s.pingAddress);
  auto* analytics = Object().AddComponent<Analytics::AnalyticsService>(
      settings_, sdks_.appMetrica, sdks_.appsFlyer, sdks_.deviceId, connectivity);
  // Takes the analytics service by reference, so that service has to exist first.
  auto* ads = Object().AddComponent<Ads::AdsService>(sdks_.ads, settings_, *analytics, connectivity);
  // Until these two assignments AnalyticsService() and AdsService() still return null, even for
  // code that runs while the services are being attached.
  analyticsService_ = analytics;
  adsService_ = ads;

  adsAnalyticsService = std::make_unique<Ads::AdsAnalyticsService>(*ads, *analytics);
  adsAnalyticsService->Init();

  // Comes last so that the bridge's Init has already run when the ads service starts.
  ads->RunService();
}

}  // namespace Qel::Client::Integration::Runtime::Subsystem
