// The settings record: defaults of a fresh record, reading the asset, and bad fields.

#include <filesystem>
#include <fstream>

#include "integration/bootstrap/IntegrationSettings.h"

#include "IntegrationFixture.h"

namespace itest {
namespace {

using Settings::IntegrationSettings;

// Reads JSON values into settings records and checks both the record and the captured log, without
// starting an engine. The rule under test is the same throughout: an absent or unknown field is
// passed over silently, while a field of the wrong type or size costs one error line, keeps its
// default and leaves the other fields to be read. The parameterized suites derive from this
// fixture and so share its log, which captures from SetUp on. A test that reads several records
// clears the log in between.
class SettingsRecord : public ::testing::Test {
 protected:
  void SetUp() override { log.SetCapture(true); }
  IntegrationSettings Read(const nlohmann::json& j) { return IntegrationSettings::FromJson(j, log); }
  engine::Log log;
};

TEST_F(SettingsRecord, FreshRecordHasTheDesignDefaults) {
  IntegrationSettings s;
  EXPECT_TRUE(s.autoRun);
  EXPECT_FALSE(s.enableAnalytics);
  // This timeout is unsigned while the one below is signed, which is why their accepted ranges
  // differ in the tests further down.
  EXPECT_EQ(s.appMetricaSessionTimeoutSec, 300u);
  EXPECT_EQ(s.appsFlyerSessionTimeoutSec, 300);
  EXPECT_TRUE(s.loadInterstitialOnStart && s.loadRewardedOnStart && s.createBannerOnStart &&
              s.autoShowBannerOnStart);
  EXPECT_FLOAT_EQ(s.autoShowBannerDelay, 20.0f);
  EXPECT_EQ(s.interstitialDelayAndroid, 60);
  EXPECT_EQ(s.firstInterstitialDelayAndroid, 60);
  EXPECT_EQ(s.locationUsageDescription, "Used for best downloading ads");
  EXPECT_EQ(s.pingAddress, "8.8.8.8");
  EXPECT_TRUE(s.maxSdkKey.empty() && s.InterstitialAdUnitId.empty());
}

TEST_F(SettingsRecord, ReadsFieldsAndIgnoresUnknownOnes) {
  IntegrationSettings s = Read({{"autoRun", false},
                                {"maxSdkKey", "k"},
                                {"appMetricaSessionTimeoutSec", 4000000000u},
                                {"autoShowBannerDelay", 7},
                                {"BannerAdUnitId", "b"},
                                {"someFutureField", {1, 2, 3}},
                                {"googleDocId", nullptr}});
  EXPECT_FALSE(s.autoRun);
  EXPECT_EQ(s.maxSdkKey, "k");
  // Larger than 2147483647, the highest signed 32-bit value, so it survives only if the field is
  // read and stored as unsigned.
  EXPECT_EQ(s.appMetricaSessionTimeoutSec, 4000000000u);
  EXPECT_FLOAT_EQ(s.autoShowBannerDelay, 7.0f) << "a whole number is a number";
  EXPECT_EQ(s.BannerAdUnitId, "b");
  EXPECT_TRUE(s.googleDocId.empty()) << "null stands for none";
  // Neither the unknown key nor the null counts as an error, so nothing may be logged.
  EXPECT_TRUE(log.Captured().empty());
}

struct MistypedCase {
  const char* field;
  nlohmann::json value;
  // The complete log line, compared for equality, so it fixes the wording and the default shown at
  // the end.
  const char* expectedLine;
};

class MistypedField : public SettingsRecord, public ::testing::WithParamInterface<MistypedCase> {};

TEST_P(MistypedField, IsLoggedOnceAndKeepsTheDefault) {
  const MistypedCase& c = GetParam();
  IntegrationSettings fresh;
  // Each inner pair starts with a string, so the braces build a JSON object. The second field is
  // valid and shows whether reading goes on despite the bad one.
  IntegrationSettings s = Read({{c.field, c.value}, {"maxSdkKey", "after-the-bad-one"}});
  ASSERT_EQ(log.Captured().size(), 1u);
  EXPECT_EQ(log.Captured()[0].type, engine::LogType::Error);
  EXPECT_EQ(log.Captured()[0].text, c.expectedLine);
  EXPECT_EQ(s.maxSdkKey, "after-the-bad-one") << "the other fields are still read";
  // These fields are compared with a fresh record in every row, whichever field the row spoils, so
  // the body needs no choice by field name.
  EXPECT_EQ(s.autoRun, fresh.autoRun);
  EXPECT_EQ(s.appMetricaSessionTimeoutSec, fresh.appMetricaSessionTimeoutSec);
  EXPECT_EQ(s.interstitialDelayAndroid, fresh.interstitialDelayAndroid);
  EXPECT_EQ(s.autoShowBannerDelay, fresh.autoShowBannerDelay);
  EXPECT_EQ(s.appMetricaApiKey, fresh.appMetricaApiKey);
}

// Each value misses its type in a different way. -5 is whole but below the unsigned range, and
// 60.5 is not whole. 18446744073709551615 is whole but far too big for a signed field, where a
// plain cast would typically turn it into -1. "20" is text and is not converted to a number.
INSTANTIATE_TEST_SUITE_P(
    Settings, MistypedField,
    ::testing::Values(
        MistypedCase{
            "autoRun", "yes",
            "IntegrationSettings.json: \"autoRun\" should be true or false; keeping the default true"},
        MistypedCase{
            "appMetricaSessionTimeoutSec", -5,
            "IntegrationSettings.json: \"appMetricaSessionTimeoutSec\" should be a whole number from 0 to "
            "4294967295; keeping the default 300"},
        MistypedCase{
            "interstitialDelayAndroid", 60.5,
            "IntegrationSettings.json: \"interstitialDelayAndroid\" should be a whole number; keeping the "
            "default 60"},
        MistypedCase{
            "appsFlyerSessionTimeoutSec", 18446744073709551615u,
            "IntegrationSettings.json: \"appsFlyerSessionTimeoutSec\" should be a whole number; keeping the "
            "default 300"},
        MistypedCase{
            "autoShowBannerDelay", "20",
            "IntegrationSettings.json: \"autoShowBannerDelay\" should be a number; keeping the default 20"},
        // A key of the wrong shape is not echoed: the log never shows keys or ids.
        MistypedCase{
            "appMetricaApiKey", nlohmann::json::array({"secret-key-text"}),
            "IntegrationSettings.json: \"appMetricaApiKey\" should be a string; keeping the default (none)"}),
    [](const auto& tc) { return std::string(tc.param.field); });

TEST_F(SettingsRecord, TextsPastAnyRealLengthKeepTheirDefaultsAndStayOutOfTheLog) {
  // The last two rows mark the limit: 256 bytes are read as given, 257 are refused. The first two
  // use 10485760 bytes, far beyond it.
  struct Case {
    const char* field;
    size_t bytes;
    bool kept;  // read as given
  } cases[] = {
      {"pingAddress", 10 * 1024 * 1024, false},
      {"InterstitialAdUnitId", 10 * 1024 * 1024, false},
      {"appMetricaApiKey", 257, false},
      {"RewardedAdUnitId", 256, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    // Needed in each round, or the error of one field would be counted again for the next.
    log.ClearCaptured();
    const std::string text(c.bytes, 'q');
    IntegrationSettings s = Read({{c.field, text}});
    // Kept as a named local because def below is a reference into it.
    const IntegrationSettings fresh;
    // Every branch is a string field, so the result is a reference and the long text is not
    // copied. A name that matches none of the tests falls through to RewardedAdUnitId, so a new
    // row needs its own branch here and in the chain below.
    const std::string& got = std::string(c.field) == "pingAddress"            ? s.pingAddress
                             : std::string(c.field) == "InterstitialAdUnitId" ? s.InterstitialAdUnitId
                             : std::string(c.field) == "appMetricaApiKey"     ? s.appMetricaApiKey
                                                                              : s.RewardedAdUnitId;
    const std::string& def = std::string(c.field) == "pingAddress"            ? fresh.pingAddress
                             : std::string(c.field) == "InterstitialAdUnitId" ? fresh.InterstitialAdUnitId
                             : std::string(c.field) == "appMetricaApiKey"     ? fresh.appMetricaApiKey
                                                                              : fresh.RewardedAdUnitId;
    EXPECT_EQ(got, c.kept ? text : def);
    const auto errors = log.CapturedTexts(engine::LogType::Error);
    ASSERT_EQ(errors.size(), c.kept ? 0u : 1u);
    if (!c.kept) {
      EXPECT_NE(errors[0].find(c.field), std::string::npos) << errors[0];
      // Even the shortest refused value has 257 letters. Behind the usual 44 characters of file
      // and field name, an echo of it would bring the line to 301 and fail.
      EXPECT_LT(errors[0].size(), 300u) << "the value itself stays out of the log";
    }
  }
  // A float past the float range is refused, not cast.
  log.ClearCaptured();
  // 1e300 is a valid double, but the largest float is about 3.4e38, so the value has no place in
  // the field and the default of 20 stays.
  EXPECT_FLOAT_EQ(Read({{"autoShowBannerDelay", 1e300}}).autoShowBannerDelay, 20.0f);
  EXPECT_EQ(log.CapturedTexts(engine::LogType::Error).size(), 1u);
}

TEST_F(SettingsRecord, RootThatIsNoObjectGivesDefaults) {
  IntegrationSettings s = Read(nlohmann::json::array({1, 2}));
  // One line for the whole document, not one for each field that could not be read.
  ASSERT_EQ(log.Captured().size(), 1u);
  EXPECT_EQ(log.Captured()[0].text,
            "IntegrationSettings.json: the settings should be a JSON object; using the defaults");
  EXPECT_TRUE(s.autoRun);
}

struct DelayCase {
  int android, firstAndroid, ios, firstIos;
};

class PlatformDelays : public SettingsRecord, public ::testing::WithParamInterface<DelayCase> {};

// Gives both pairs in the JSON and expects the getters to return the Android one.
TEST_P(PlatformDelays, TakeTheAndroidPair) {
  const DelayCase& c = GetParam();
  IntegrationSettings s = Read({{"interstitialDelayAndroid", c.android},
                                {"firstInterstitialDelayAndroid", c.firstAndroid},
                                {"interstitialDelayIos", c.ios},
                                {"firstInterstitialDelayIos", c.firstIos}});
  EXPECT_EQ(s.interstitialDelay(), c.android);
  EXPECT_EQ(s.firstInterstitialDelay(), c.firstAndroid);
}

// The pairs differ within each row, so taking the iOS values would show. The middle row crosses
// them, 30 and 90 against 90 and 30, which also catches a mix-up of first and later delay. The
// last row shows that 0 is used as a value and does not mean unset.
INSTANTIATE_TEST_SUITE_P(Settings, PlatformDelays,
                         ::testing::Values(DelayCase{60, 60, 1, 2}, DelayCase{30, 90, 90, 30},
                                           DelayCase{0, 0, 60, 60}));

TEST_F(SettingsRecord, TheDesktopAssetIsCompleteAndPingsLoopback) {
  std::ifstream in(std::filesystem::path(GD_SOURCE_ASSET_DIR) / "IntegrationSettings.json");
  // Checked before parsing, so a missing file gives this message and not a parser exception.
  ASSERT_TRUE(in) << "assets/IntegrationSettings.json is missing";
  nlohmann::json j = nlohmann::json::parse(in);
  IntegrationSettings s = Read(j);
  EXPECT_TRUE(log.Captured().empty()) << "every field has its right type";
  EXPECT_EQ(s.pingAddress, "127.0.0.1");
  EXPECT_TRUE(s.autoRun);
  // This id is empty in a fresh record, so a text here proves that the asset supplies one.
  EXPECT_FALSE(s.InterstitialAdUnitId.empty());
  EXPECT_FALSE(s.RewardedAdUnitId.empty());
  EXPECT_FALSE(s.BannerAdUnitId.empty());
}

}  // namespace
}  // namespace itest
