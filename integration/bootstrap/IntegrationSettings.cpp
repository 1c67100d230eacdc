/*
 * Builds a settings record from parsed JSON, one field at a time. FromJson starts from a default
 * record, and for each key the C++ type of the target field picks a Read overload, which looks the
 * key up, checks type and range, and writes the field only if the value is accepted. A refused
 * value therefore affects its own field alone, and the rest are still read. Keys and members are
 * paired by hand in FromJson.
 */
#include "integration/bootstrap/IntegrationSettings.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/core/Format.h"
#include "engine/core/Log.h"

namespace Qel::Client::Integration::Runtime::Settings {

namespace {

using Json = nlohmann::json;

// Holds references to the JSON and the log, so it must not outlive the FromJson call that makes
// it.
struct Reader {
  const Json& root;
  engine::Log& log;

  // The default arrives as text because each overload formats its own type. It is taken from the
  // field's current value, which is still the default since FromJson reads each field once.
  void Mistyped(const char* field, const char* expected, const std::string& keeping) const {
    log.Error(std::string(IntegrationSettings::FILE_NAME) + ": \"" + field + "\" should be " + expected +
              "; keeping the default " + keeping);
  }

  // Strings: null stands for "none" and reads as empty. A value longer than any real key, id or
  // address is refused whole (its length is logged, never the text): the ad records copy the
  // unit ids into every line and the log names the ping address.
  void Read(const char* field, std::string& out,
            size_t maxBytes = IntegrationSettings::MAX_TEXT_BYTES) const {
    auto it = root.find(field);
    if (it == root.end()) return;
    const std::string keeping = out.empty() ? "(none)" : "\"" + out + "\"";
    if (it->is_null()) {
      // An explicit null is not the same as a missing key: null wipes a non-empty default such as
      // that of pingAddress, while leaving the key out keeps it.
      out.clear();
    } else if (!it->is_string()) {
      Mistyped(field, "a string", keeping);
    } else if (it->get_ref<const std::string&>().size() > maxBytes) {
      // The limit counts UTF-8 bytes, not characters: 256 bytes pass and 257 do not, and 100
      // characters of three bytes each make 300 and are refused.
      log.Error(std::string(IntegrationSettings::FILE_NAME) + ": \"" + field + "\" is " +
                std::to_string(it->get_ref<const std::string&>().size()) + " bytes long, more than " +
                std::to_string(maxBytes) + "; keeping the default " + keeping);
    } else {
      out = it->get<std::string>();
    }
  }
  void Read(const char* field, bool& out) const {
    auto it = root.find(field);
    if (it == root.end()) return;
    // Nothing is converted: 1 or the string "true" is logged as mistyped and the default stays.
    if (it->is_boolean())
      out = it->get<bool>();
    else
      Mistyped(field, "true or false", out ? "true" : "false");
  }
  // Numbers built in code are signed even when positive; parsed ones are unsigned.
  static bool WholeInRange(const Json& v, int64_t lo, uint64_t hi, int64_t& out) {
    // Tested first because is_number_integer is also true for unsigned values. Without this branch
    // 18446744073709551615 would be read as int64_t -1 and pass the range of an int field.
    if (v.is_number_unsigned()) {
      if (v.get<uint64_t>() > hi) return false;
      out = static_cast<int64_t>(v.get<uint64_t>());
      return true;
    }
    // Refuses floating-point values even when they are whole, so 300.0 is not accepted where 300
    // is.
    if (!v.is_number_integer()) return false;
    int64_t i = v.get<int64_t>();
    // The i > 0 test protects the cast: -5 as uint64_t is a huge number and would exceed hi,
    // although it is valid for an int field.
    if (i < lo || (i > 0 && static_cast<uint64_t>(i) > hi)) return false;
    out = i;
    return true;
  }
  void Read(const char* field, int& out) const {
    auto it = root.find(field);
    if (it == root.end()) return;
    int64_t v = 0;
    if (WholeInRange(*it, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), v))
      out = static_cast<int>(v);
    else
      Mistyped(field, "a whole number", engine::ToText(out));
  }
  void Read(const char* field, uint32_t& out) const {
    auto it = root.find(field);
    if (it == root.end()) return;
    int64_t v = 0;
    // The bounds follow the field's type: 3000000000 is accepted here but refused for an int
    // field, and -1 the other way round.
    if (WholeInRange(*it, 0, std::numeric_limits<uint32_t>::max(), v))
      out = static_cast<uint32_t>(v);
    else
      Mistyped(field, "a whole number from 0 to 4294967295",
               engine::ToText(static_cast<unsigned long long>(out)));
  }
  // Whole numbers are accepted too, so 20 is stored as 20.0. A value of 1e39 is finite as a double
  // but lies above the float maximum of about 3.4e38, so the default stays.
  void Read(const char* field, float& out) const {
    auto it = root.find(field);
    if (it == root.end()) return;
    // A double past the float range does not convert: it is refused like a wrong type.
    if (it->is_number() && std::isfinite(it->get<double>()) &&
        std::fabs(it->get<double>()) <= std::numeric_limits<float>::max())
      out = static_cast<float>(it->get<double>());
    else
      Mistyped(field, "a number", engine::ToText(out));
  }
};

}  // namespace

IntegrationSettings IntegrationSettings::FromJson(const nlohmann::json& json, engine::Log& log) {
  IntegrationSettings s;
  // Checked up front because find on a non-object returns end: a root such as [] would otherwise
  // leave every field at its default without an error line.
  if (!json.is_object()) {
    log.Error(std::string(FILE_NAME) + ": the settings should be a JSON object; using the defaults");
    return s;
  }
  Reader r{json, log};
  // A new setting needs a line here as well as a member in the class; without it the asset's value
  // is ignored without a message.
  r.Read("googleDocId", s.googleDocId);
  r.Read("autoRun", s.autoRun);
  r.Read("enableAnalytics", s.enableAnalytics);
  r.Read("enableAppMetrica", s.enableAppMetrica);
  r.Read("appMetricaApiKey", s.appMetricaApiKey);
  r.Read("appMetricaSessionTimeoutSec", s.appMetricaSessionTimeoutSec);
  r.Read("enableAppsFlyer", s.enableAppsFlyer);
  r.Read("appsFlyerDevKey", s.appsFlyerDevKey);
  r.Read("appsFlyerAppId", s.appsFlyerAppId);
  r.Read("appsFlyerSessionTimeoutSec", s.appsFlyerSessionTimeoutSec);
  r.Read("enableAds", s.enableAds);
  r.Read("maxSdkKey", s.maxSdkKey);
  r.Read("adMobAndroidAppId", s.adMobAndroidAppId);
  r.Read("adMobIosAppId", s.adMobIosAppId);
  r.Read("androidInterstitialAdUnitId", s.androidInterstitialAdUnitId);
  r.Read("androidRewardedAdUnitId", s.androidRewardedAdUnitId);
  r.Read("androidBannerAdUnitId", s.androidBannerAdUnitId);
  r.Read("iosInterstitialAdUnitId", s.iosInterstitialAdUnitId);
  r.Read("iosRewardedAdUnitId", s.iosRewardedAdUnitId);
  r.Read("iosBannerAdUnitId", s.iosBannerAdUnitId);
  // Keys are matched with their case, and these three start with a capital, unlike the others.
  r.Read("InterstitialAdUnitId", s.InterstitialAdUnitId);
  r.Read("RewardedAdUnitId", s.RewardedAdUnitId);
  r.Read("BannerAdUnitId", s.BannerAdUnitId);
  r.Read("loadInterstitialOnStart", s.loadInterstitialOnStart);
  r.Read("loadRewardedOnStart", s.loadRewardedOnStart);
  r.Read("createBannerOnStart", s.createBannerOnStart);
  r.Read("autoShowBannerOnStart", s.autoShowBannerOnStart);
  // This delay is a float and accepts 2.5, while the four interstitial delays below are ints and
  // refuse it.
  r.Read("autoShowBannerDelay", s.autoShowBannerDelay);
  r.Read("interstitialDelayAndroid", s.interstitialDelayAndroid);
  r.Read("firstInterstitialDelayAndroid", s.firstInterstitialDelayAndroid);
  r.Read("interstitialDelayIos", s.interstitialDelayIos);
  r.Read("firstInterstitialDelayIos", s.firstInterstitialDelayIos);
  r.Read("locationUsageDescription", s.locationUsageDescription);
  r.Read("pingAddress", s.pingAddress);
  return s;
}

}  // namespace Qel::Client::Integration::Runtime::Settings
