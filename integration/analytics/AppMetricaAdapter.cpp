/*
 * Turns analytics calls into AppMetrica events. The event methods build a fresh parameter set from
 * DefaultParams, append their own entries and pass it to Report, which hands it to the SDK. Level
 * start and finish, stage, tutorial, technical, error and A/B group events also push the SDK's
 * buffer out; ad, payment, rating, level-up and skin events stay buffered, and a custom event
 * leaves the choice to its caller. Initialize sets the user profile separately, and no event
 * method checks that it has run.
 */
#include "integration/analytics/AppMetricaAdapter.h"

#include "integration/analytics/AnalyticsEvents.h"
#include "integration/utils/InternetStatusService.h"
#include "sdk/NullAppMetrica.h"

namespace Qel::Client::Integration::Runtime::Analytics {

using E = AnalyticsEvents;

// A null SDK is swapped for the do-nothing one here, so the other methods can use sdk_ without a
// check.
AppMetricaAdapter::AppMetricaAdapter(std::shared_ptr<sdk::AppMetricaSdk> sdk, std::string deviceId,
                                     AbGroupProvider abGroup,
                                     engine::Handle<Utils::InternetStatusService> connectivity)
    : sdk_(sdk ? std::move(sdk) : std::make_shared<sdk::NullAppMetrica>()),
      deviceId_(std::move(deviceId)),
      abGroup_(std::move(abGroup)),
      connectivity_(std::move(connectivity)) {}

// Nothing is needed from the settings: the profile id is the device id given at construction.
void AppMetricaAdapter::Initialize(const Settings::IntegrationSettings&) {
  sdk_->SetUserProfileID(deviceId_);
}

// The set is built anew on each call, so a group that changes between two events shows up in the
// second. Without a provider the key is still added, which keeps the parameter layout the same.
sdk::EventParams AppMetricaAdapter::DefaultParams() const {
  sdk::EventParams p;
  p.Add(E::AB_GROUP_PARAM, abGroup_ ? abGroup_() : std::string());
  return p;
}

// The handle is resolved on every call because the monitor can be destroyed while this adapter
// lives. A false result therefore means either offline or no monitor.
bool AppMetricaAdapter::Connection() const {
  const Utils::InternetStatusService* monitor = connectivity_.Get();
  return monitor && monitor->IsConnectedToInternet();
}

// The event must be queued before the buffer is sent; the other way round, a flushed event would
// itself stay behind in the buffer.
void AppMetricaAdapter::Report(const std::string& eventName, const sdk::EventParams& params, bool flush) {
  sdk_->ReportEvent(eventName, params);
  if (flush) sdk_->SendEventsBuffer();
}

void AppMetricaAdapter::VideoAdsAvailable(String adType, String placement, String result) {
  sdk::EventParams p = DefaultParams();
  p.Add(E::AD_TYPE, adType);
  p.Add(E::PLACEMENT, placement);
  p.Add(E::RESULT, result);
  p.Add(E::CONNECTION, Connection());
  Report(E::VIDEO_ADS_AVAILABLE, p, false);
}

void AppMetricaAdapter::VideoAdsStared(String adType, String placement, String result) {
  sdk::EventParams p = DefaultParams();
  p.Add(E::AD_TYPE, adType);
  p.Add(E::PLACEMENT, placement);
  p.Add(E::RESULT, result);
  p.Add(E::CONNECTION, Connection());
  Report(E::VIDEO_ADS_STARTED, p, false);
}

// The level entries go in ahead of the ad entries, unlike in the other two ad events, which carry
// no level. No priority arrives here, as the service has already picked which report to send.
void AppMetricaAdapter::VideoAdsWatch(String adType, String placement, String result,
                                      const std::optional<LevelInfo>& levelInfo) {
  sdk::EventParams p = DefaultParams();
  LevelInfo::ParseAndAddLevelInfo(levelInfo, p);
  p.Add(E::AD_TYPE, adType);
  p.Add(E::PLACEMENT, placement);
  p.Add(E::RESULT, result);
  p.Add(E::CONNECTION, Connection());
  Report(E::VIDEO_ADS_WATCH, p, false);
}

void AppMetricaAdapter::PaymentSucceed(String inAppId, String currency, float price, String inAppType) {
  sdk::EventParams p = DefaultParams();
  p.Add(E::INAPP_ID, inAppId);
  p.Add(E::CURRENCY, currency);
  p.Add(E::PRICE, price);
  p.Add(E::INAPP_TYPE, inAppType);
  Report(E::PAYMENT_SUCCEED, p, false);
}

void AppMetricaAdapter::RateUs(String showReason, int rateResult) {
  sdk::EventParams p = DefaultParams();
  p.Add(E::SHOW_REASON, showReason);
  p.Add(E::RATE_RESULT, rateResult);
  Report(E::RATE_US, p, false);
}

void AppMetricaAdapter::LevelStart(const std::optional<LevelInfo>& levelInfo, String gameMode) {
  sdk::EventParams p = DefaultParams();
  LevelInfo::ParseAndAddLevelInfo(levelInfo, p);
  p.Add(E::GAME_MODE, gameMode);
  Report(E::LEVEL_START, p, true);
}

// The duration comes in as an argument; this adapter keeps no clock, so it reports whatever the
// service measured.
void AppMetricaAdapter::LevelFinish(const std::optional<LevelInfo>& levelInfo, String gameMode, String result,
                                    int time, int progress, int continueCount) {
  sdk::EventParams p = DefaultParams();
  LevelInfo::ParseAndAddLevelInfo(levelInfo, p);
  p.Add(E::GAME_MODE, gameMode);
  p.Add(E::RESULT, result);
  p.Add(E::TIME, time);
  p.Add(E::PROGRESS, progress);
  p.Add(E::CONTINUE, continueCount);
  Report(E::LEVEL_FINISH, p, true);
}

// Level entries are added before stage entries, and StageFinish keeps the same order, so a stage's
// start and finish events line up.
void AppMetricaAdapter::StageStart(const std::optional<LevelInfo>& levelInfo,
                                   const std::optional<StageInfo>& stageInfo) {
  sdk::EventParams p = DefaultParams();
  LevelInfo::ParseAndAddLevelInfo(levelInfo, p);
  StageInfo::ParseAndAddStageInfo(stageInfo, p);
  Report(E::STAGE_START, p, true);
}

void AppMetricaAdapter::StageFinish(const std::optional<LevelInfo>& levelInfo,
                                    const std::optional<StageInfo>& stageInfo, String result, int time,
                                    int progress, int continueCount) {
  sdk::EventParams p = DefaultParams();
  LevelInfo::ParseAndAddLevelInfo(levelInfo, p);
  StageInfo::ParseAndAddStageInfo(stageInfo, p);
  p.Add(E::RESULT, result);
  p.Add(E::TIME, time);
  p.Add(E::PROGRESS, progress);
  p.Add(E::CONTINUE, continueCount);
  Report(E::STAGE_FINISH, p, true);
}

void AppMetricaAdapter::Tutorial(String stepName) {
  sdk::EventParams p = DefaultParams();
  p.Add(E::STEP_NAME, stepName);
  Report(E::TUTORIAL, p, true);
}

void AppMetricaAdapter::Technical(String stepName, bool firstStart) {
  sdk::EventParams p = DefaultParams();
  p.Add(E::STEP_NAME, stepName);
  p.Add(E::FIRST_START, firstStart);
  Report(E::TECHNICAL, p, true);
}

void AppMetricaAdapter::LevelUp(int level) {
  sdk::EventParams p = DefaultParams();
  p.Add(E::LEVEL, level);
  Report(E::LEVEL_UP, p, false);
}

void AppMetricaAdapter::Errors(String type, String place, String errorName) {
  sdk::EventParams p = DefaultParams();
  p.Add(E::TYPE, type);
  p.Add(E::PLACE, place);
  p.Add(E::ERROR_NAME, errorName);
  Report(E::ERRORS, p, true);
}

void AppMetricaAdapter::SkinUnlock(String skinType, String skinName, String skinRarity, String unlockType) {
  sdk::EventParams p = DefaultParams();
  p.Add(E::SKIN_TYPE, skinType);
  p.Add(E::SKIN_NAME, skinName);
  p.Add(E::SKIN_RARITY, skinRarity);
  p.Add(E::UNLOCK_TYPE, unlockType);
  Report(E::SKIN_UNLOCK, p, false);
}

// The caller's event name becomes the "action" entry, while the reported event name is fixed.
// CustomEvent differs: there the caller's name is the event name itself.
void AppMetricaAdapter::AbGroup(String eventName, String abGroupName) {
  sdk::EventParams p = DefaultParams();
  p.Add(E::ACTION, eventName);
  p.Add(E::AB_GROUP_NAME, abGroupName);
  Report(E::AB_GROUP, p, true);
}

// Missing parameters do not suppress the event: it goes out with the defaults alone. Set is used
// instead of Add because a caller's key may already be among the defaults.
void AppMetricaAdapter::CustomEvent(String eventName, const std::optional<sdk::EventParams>& eventParams,
                                    bool sendInstant) {
  sdk::EventParams p = DefaultParams();
  // The caller's entries win over the defaults ("ab_group" included).
  if (eventParams)
    for (const auto& [key, value] : *eventParams) p.Set(key, value);
  Report(eventName, p, sendInstant);
}

}  // namespace Qel::Client::Integration::Runtime::Analytics
