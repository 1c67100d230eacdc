#pragma once

// A headless engine with the integration layer started on fake SDKs, for the layer's tests.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "integration/ads/AdsService.h"
#include "integration/analytics/AnalyticsService.h"
#include "integration/bootstrap/IntegrationSettings.h"
#include "integration/bootstrap/IntegrationSubsystem.h"
#include "integration/utils/InternetStatusService.h"
#include "sdk/FakeSdks.h"

namespace itest {

namespace Subsystem = Qel::Client::Integration::Runtime::Subsystem;
namespace Analytics = Qel::Client::Integration::Runtime::Analytics;
namespace Ads = Qel::Client::Integration::Runtime::Ads;
namespace Utils = Qel::Client::Integration::Runtime::Utils;
namespace Settings = Qel::Client::Integration::Runtime::Settings;

// Settings whose values differ from every default, so a test sees which one was used.
inline nlohmann::json TestSettings() {
  return {
      {"autoRun", true},
      {"appMetricaApiKey", "metrica-key"},
      {"appMetricaSessionTimeoutSec", 45},
      {"appsFlyerDevKey", "flyer-dev-key"},
      {"appsFlyerAppId", "flyer-app-id"},
      {"appsFlyerSessionTimeoutSec", 120},
      {"maxSdkKey", "mediation-key"},
      {"InterstitialAdUnitId", "inter-unit"},
      {"RewardedAdUnitId", "rewarded-unit"},
      {"BannerAdUnitId", "banner-unit"},
      {"pingAddress", "127.0.0.1"},
  };
}

class IntegrationFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    Subsystem::ResetIntegrationStatics();
    engine_ = std::make_unique<engine::Engine>(engine::EngineConfig{});
    engine_->GetLog().SetCapture(true);
    fakes = sdk::MakeFakeSdks(*engine_);
  }
  void TearDown() override {
    engine_.reset();
    Subsystem::ResetIntegrationStatics();
  }

  engine::Engine& E() { return *engine_; }

  // Registers the layer with the given settings (none: no asset) and runs the first frame, in
  // which the start-up hook runs.
  void Start(const nlohmann::json* settings) {
    if (settings) E().GetAssets().AddJson(Settings::IntegrationSettings::ASSET_PATH, *settings);
    Subsystem::RegisterWithEngine(E(), fakes.Set());
    E().Step();
  }
  void Start(const nlohmann::json& settings) { Start(&settings); }
  void Start() { Start(TestSettings()); }

  // Steps until the scaled clock has reached t (at least one frame).
  void RunUntilTime(double t) {
    do {
      E().Step();
    } while (E().GetTime().TimeSinceStartPrecise() + 1e-9 < t);
  }
  void RunSeconds(double s) { RunUntilTime(E().GetTime().TimeSinceStartPrecise() + s); }

  Subsystem::IntegrationSubsystem* Layer() { return Subsystem::IntegrationSubsystem::Instance(); }
  Analytics::AnalyticsService* AnalyticsImpl() {
    return Layer() ? dynamic_cast<Analytics::AnalyticsService*>(Layer()->AnalyticsService()) : nullptr;
  }
  Ads::AdsService* AdsImpl() {
    return Layer() ? dynamic_cast<Ads::AdsService*>(Layer()->AdsService()) : nullptr;
  }

  // Captured lines of the given type that start with a prefix, in order.
  std::vector<std::string> Lines(const std::string& prefix, engine::LogType type = engine::LogType::Info) {
    std::vector<std::string> out;
    for (const auto& e : E().GetLog().Captured())
      if (e.type == type && e.text.rfind(prefix, 0) == 0) out.push_back(e.text);
    return out;
  }
  int CountLines(const std::string& text, engine::LogType type = engine::LogType::Info) {
    int n = 0;
    for (const auto& e : E().GetLog().Captured())
      if (e.type == type && e.text == text) ++n;
    return n;
  }
  std::string LastLine(const std::string& prefix) {
    auto lines = Lines(prefix);
    return lines.empty() ? std::string() : lines.back();
  }

  sdk::FakeSdks fakes;

 private:
  std::unique_ptr<engine::Engine> engine_;
};

}  // namespace itest
