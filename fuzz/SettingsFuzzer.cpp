// The integration settings file as the bootstrap reads it: parsed as the asset store parses a
// JSON record, then read into the settings record, whose every value is then used.

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Log.h"
#include "integration/bootstrap/IntegrationSettings.h"

#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto json = engine::Assets::ParseJson(fuzz::Bytes(data, size), error);
  if (!json) return 0;
  engine::Log log;
  const auto s = Qel::Client::Integration::Runtime::Settings::IntegrationSettings::FromJson(*json, log);
  volatile long long sink = s.interstitialDelay() + s.firstInterstitialDelay();
  sink = sink + static_cast<long long>(s.maxSdkKey.size() + s.InterstitialAdUnitId.size() +
                                       s.RewardedAdUnitId.size() + s.BannerAdUnitId.size());
  (void)sink;
  return 0;
}
