#pragma once

// The integration layer's settings record, read from the asset "IntegrationSettings"
// (IntegrationSettings.json under the asset root). The field defaults are those of a freshly
// made record; the asset's values replace them. Nothing at run time writes the settings.

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace engine {
class Log;
}

namespace Qel::Client::Integration::Runtime::Settings {

class IntegrationSettings {
 public:
  static constexpr const char* ASSET_PATH = "IntegrationSettings";
  static constexpr const char* FILE_NAME = "IntegrationSettings.json";
  static constexpr const char* DEFAULT_PING_ADDRESS = "8.8.8.8";
  // Longest text a field may hold: far above any real key, id or address.
  static constexpr size_t MAX_TEXT_BYTES = 256;

  std::string googleDocId;
  bool autoRun = true;
  bool enableAnalytics = false;
  bool enableAppMetrica = false;
  std::string appMetricaApiKey;
  uint32_t appMetricaSessionTimeoutSec = 300;
  bool enableAppsFlyer = false;
  std::string appsFlyerDevKey;
  std::string appsFlyerAppId;
  int appsFlyerSessionTimeoutSec = 300;
  bool enableAds = false;
  std::string maxSdkKey;
  std::string adMobAndroidAppId;
  std::string adMobIosAppId;
  std::string androidInterstitialAdUnitId;
  std::string androidRewardedAdUnitId;
  std::string androidBannerAdUnitId;
  std::string iosInterstitialAdUnitId;
  std::string iosRewardedAdUnitId;
  std::string iosBannerAdUnitId;
  std::string InterstitialAdUnitId;
  std::string RewardedAdUnitId;
  std::string BannerAdUnitId;
  bool loadInterstitialOnStart = true;
  bool loadRewardedOnStart = true;
  bool createBannerOnStart = true;
  bool autoShowBannerOnStart = true;
  float autoShowBannerDelay = 20.0f;  // seconds of scaled time from banner load to show
  int interstitialDelayAndroid = 60;
  int firstInterstitialDelayAndroid = 60;
  int interstitialDelayIos = 60;
  int firstInterstitialDelayIos = 60;
  std::string locationUsageDescription = "Used for best downloading ads";
  // Host of the connectivity monitor's ping.
  std::string pingAddress = DEFAULT_PING_ADDRESS;

  // This program's targets take the Android pair.
  int interstitialDelay() const { return interstitialDelayAndroid; }
  int firstInterstitialDelay() const { return firstInterstitialDelayAndroid; }

  // Fields missing from the JSON keep their defaults and unknown fields are ignored. A field of
  // the wrong type, or a text longer than MAX_TEXT_BYTES, gives one error line naming the file
  // and the field (never the value: keys and ids stay out of the log) and keeps its default. A root that is
  // not an object is logged and gives all defaults.
  static IntegrationSettings FromJson(const nlohmann::json& json, engine::Log& log);
};

}  // namespace Qel::Client::Integration::Runtime::Settings
