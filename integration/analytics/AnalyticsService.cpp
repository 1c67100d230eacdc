/*
 * Logs each game event and passes it to the adapters whose backend the caller selected. RunService
 * creates and registers the adapters, so events reported earlier reach only the log. Most calls go
 * straight through GetAdaptersToSend, but full-screen advert reports wait a second in SendAdsWatch
 * so that one report stands for a burst. Level and stage starts store a time, which the matching
 * finish turns into a duration and clears.
 */
#include "integration/analytics/AnalyticsService.h"

#include "engine/core/Engine.h"
#include "engine/core/Format.h"
#include "integration/analytics/AppMetricaAdapter.h"
#include "integration/analytics/AppsFlyerAdapter.h"
#include "integration/bootstrap/IntegrationSettings.h"
#include "integration/utils/InternetStatusService.h"

namespace Qel::Client::Integration::Runtime::Analytics {

using engine::Format;

namespace {
// Static because AbGroupParam returns a reference to it.
const AbGroupProvider& EmptyAbGroup() {
  static const AbGroupProvider provider = [] { return std::string(); };
  return provider;
}
}  // namespace

AnalyticsService::AnalyticsService(std::shared_ptr<const Settings::IntegrationSettings> settings,
                                   std::shared_ptr<sdk::AppMetricaSdk> appMetrica,
                                   std::shared_ptr<sdk::AppsFlyerSdk> appsFlyer, std::string deviceId,
                                   engine::Handle<Utils::InternetStatusService> connectivity)
    : _settings(settings ? std::move(settings) : std::make_shared<const Settings::IntegrationSettings>()),
      appMetrica_(std::move(appMetrica)),
      appsFlyer_(std::move(appsFlyer)),
      deviceId_(std::move(deviceId)),
      connectivity_(std::move(connectivity)) {}

void AnalyticsService::Info(const std::string& line) { GetEngine().GetLog().Info(line); }

// The cast drops the fraction, so durations are differences of whole seconds: a start at 10.9 and
// a finish at 12.1 give 12 - 10 = 2.
int AnalyticsService::NowWholeSeconds() const {
  return static_cast<int>(GetEngine().GetTime().TimeSinceStart());
}

// Skips an entry whose script is gone, so its bare adapter pointer is not used. The result keeps
// the registration order, which CustomEvent relies on.
std::vector<IAnalyticsAdapter*> AnalyticsService::Adapters() const {
  std::vector<IAnalyticsAdapter*> out;
  for (const auto& r : _adapters)
    if (r.script) out.push_back(r.adapter);
  return out;
}

// Matches by shared bits: All (3) and AppsFlyer (2) share bit 2, so that adapter is picked, while
// None (0) shares nothing and picks no adapter.
std::vector<IAnalyticsAdapter*> AnalyticsService::GetAdaptersToSend(AnalyticType analyticType) const {
  std::vector<IAnalyticsAdapter*> out;
  for (IAnalyticsAdapter* a : Adapters())
    if (SharesBackend(a->GetAnalyticType(), analyticType)) out.push_back(a);
  return out;
}

void AnalyticsService::RunService() {
  Info("[ANALYTICS] -> Service run");
  // The AppMetrica backend asks this service's current provider anew for every event.
  engine::Handle<AnalyticsService> self(this);
  // Holds a handle rather than this, because the adapter may ask after the service is gone; it
  // then gets an empty group name.
  AbGroupProvider abGroup = [self] {
    const AnalyticsService* service = self.Get();
    const AbGroupProvider& provider = service ? service->AbGroupParam() : EmptyAbGroup();
    return provider ? provider() : std::string();
  };
  auto* appMetrica =
      Object().AddComponent<AppMetricaAdapter>(appMetrica_, deviceId_, std::move(abGroup), connectivity_);
  auto* appsFlyer = Object().AddComponent<AppsFlyerAdapter>(appsFlyer_);
  // Each adapter is entered twice, once as the script that shows whether it is alive and once as
  // the interface used for calls. This order puts AppMetrica first.
  _adapters = {{appMetrica, appMetrica}, {appsFlyer, appsFlyer}};
  // Runs after both adapters are registered, in the same order.
  for (IAnalyticsAdapter* a : Adapters()) a->Initialize(*_settings);
}

// The log line is written before any adapter is chosen, so even a selector that matches none
// leaves a trace. The other direct events work the same way.
void AnalyticsService::VideoAdsAvailable(String adType, String placement, String result,
                                         AnalyticType analyticType) {
  Info(Format(
      "[ANALYTICS] -> VideoAdsAvailable - ad_type: {0}, placement: {1}, result: {2}, analyticType: {3}",
      adType, placement, result, AnalyticTypeName(analyticType)));
  for (IAnalyticsAdapter* a : GetAdaptersToSend(analyticType))
    a->VideoAdsAvailable(adType, placement, result);
}

void AnalyticsService::VideoAdsStarted(String adType, String placement, String result,
                                       AnalyticType analyticType) {
  Info(Format("[ANALYTICS] -> VideoAdsStarted - ad_type: {0}, placement: {1}, result: {2}, analyticType: {3}",
              adType, placement, result, AnalyticTypeName(analyticType)));
  for (IAnalyticsAdapter* a : GetAdaptersToSend(analyticType)) a->VideoAdsStared(adType, placement, result);
}

// Merges the reports of one full-screen advert. The first starts a one-second wait, and a later
// one replaces the pending data only with a higher priority. A click (3) followed by a close (1)
// sends the click; in the reverse order the click overwrites the close.
void AnalyticsService::VideoAdsWatch(String adType, String placement, String result,
                                     const std::optional<LevelInfo>& levelInfo, int priority,
                                     AnalyticType analyticType) {
  // A banner report is not part of any full-screen advert's burst: out at once, pending untouched.
  if (adType == "banner") {
    for (IAnalyticsAdapter* a : GetAdaptersToSend(analyticType))
      a->VideoAdsWatch(adType, placement, result, levelInfo);
    return;
  }
  // The priority returns to 0 after a send, so a report needs at least 1 to be accepted, and of
  // two equal ones the first stays.
  if (priority <= _priority) return;
  _placement = placement;
  _adType = adType;
  _result = result;
  _levelInfo = levelInfo;
  _priority = priority;
  // While a wait is running, the new data just travels with it: no second send starts, and the
  // selector stays that of the report that began the wait.
  if (!GetEngine().Sequences().IsRunning(_adsSequence))
    _adsSequence = StartSequence(SendAdsWatch(analyticType), "SendAdsWatch");
}

// Reads the members only after the wait, so it sends whatever the burst left there. The selector
// is a by-value parameter and so lives in the coroutine across the wait.
engine::TimedSequence AnalyticsService::SendAdsWatch(AnalyticType analyticType) {
  co_await engine::WaitSeconds(1.0f);
  Info(
      Format("[ANALYTICS] -> sent VideoAdsWatch - ad_type: {0}, placement: {1}, result: {2}, level_info: "
             "{3}, analyticType: {4}",
             _adType, _placement, _result, LevelInfoText(_levelInfo), AnalyticTypeName(analyticType)));
  for (IAnalyticsAdapter* a : GetAdaptersToSend(analyticType))
    a->VideoAdsWatch(_adType, _placement, _result, _levelInfo);
  _adsSequence = {};
  // Opens the next burst: if a click's 3 stayed here, the next advert's plain close with 1 would
  // be dropped.
  _priority = 0;
}

void AnalyticsService::PaymentSucceed(String inAppId, String currency, float price, String inAppType,
                                      AnalyticType analyticType) {
  Info(
      Format("[ANALYTICS] -> PaymentSucceed - inapp_id: {0}, currency: {1}, price: {2}, inapp_type: {3}, "
             "analyticType: {4}",
             inAppId, currency, price, inAppType, AnalyticTypeName(analyticType)));
  for (IAnalyticsAdapter* a : GetAdaptersToSend(analyticType))
    a->PaymentSucceed(inAppId, currency, price, inAppType);
}

void AnalyticsService::RateUs(String showReason, int rateResult, AnalyticType analyticType) {
  Info(Format("[ANALYTICS] -> RateUs - show_reason: {0}, rate_result: {1}, analyticType: {2}", showReason,
              rateResult, AnalyticTypeName(analyticType)));
  for (IAnalyticsAdapter* a : GetAdaptersToSend(analyticType)) a->RateUs(showReason, rateResult);
}

void AnalyticsService::LevelStart(const std::optional<LevelInfo>& levelInfo, String gameMode,
                                  AnalyticType analyticType) {
  // Stored whatever the selector is. A second start without a finish moves the start time forward,
  // so the duration counts from the latest start.
  _levelStartTime = NowWholeSeconds();
  Info(Format("[ANALYTICS] -> LevelStart - level_info: {0}, game_mode: {1}, analyticType: {2}",
              LevelInfoText(levelInfo), gameMode, AnalyticTypeName(analyticType)));
  for (IAnalyticsAdapter* a : GetAdaptersToSend(analyticType)) a->LevelStart(levelInfo, gameMode);
}

void AnalyticsService::LevelFinish(const std::optional<LevelInfo>& levelInfo, String gameMode, String result,
                                   int progress, int continueCount, AnalyticType analyticType) {
  // A start at 40 and a finish at 95 report 55. The start time is then set to -1, so another
  // finish without a new start reports -1 instead of a duration.
  int time = _levelStartTime;
  if (_levelStartTime >= 0) {
    time = NowWholeSeconds() - _levelStartTime;
    _levelStartTime = -1;
  }
  Info(Format(
      "[ANALYTICS] -> LevelFinish - level_info: {0}, game_mode: {1}, result: {2}, time: {3}, progress: {4}, "
      "continue: {5}, analyticType: {6}",
      LevelInfoText(levelInfo), gameMode, result, time, progress, continueCount,
      AnalyticTypeName(analyticType)));
  for (IAnalyticsAdapter* a : GetAdaptersToSend(analyticType))
    a->LevelFinish(levelInfo, gameMode, result, time, progress, continueCount);
}

void AnalyticsService::StageStart(const std::optional<LevelInfo>& levelInfo,
                                  const std::optional<StageInfo>& stageInfo, AnalyticType analyticType) {
  // Has its own start time, so stages can begin and end inside a level without disturbing the
  // level's duration.
  _stageStartTime = NowWholeSeconds();
  Info(Format("[ANALYTICS] -> StageStart - level_info: {0}, stage_info: {1}, analyticType: {2}",
              LevelInfoText(levelInfo), StageInfoText(stageInfo), AnalyticTypeName(analyticType)));
  for (IAnalyticsAdapter* a : GetAdaptersToSend(analyticType)) a->StageStart(levelInfo, stageInfo);
}

void AnalyticsService::StageFinish(const std::optional<LevelInfo>& levelInfo,
                                   const std::optional<StageInfo>& stageInfo, String result, int progress,
                                   int continueCount, AnalyticType analyticType) {
  // Works like LevelFinish, on the stage's start time: a start at 50 and a finish at 62 give 12,
  // and a repeated finish gives -1.
  int time = _stageStartTime;
  if (_stageStartTime >= 0) {
    time = NowWholeSeconds() - _stageStartTime;
    _stageStartTime = -1;
  }
  Info(Format(
      "[ANALYTICS] -> StageFinish - level_info: {0}, stage_info: {1}, result: {2}, time: {3}, progress: {4}, "
      "continue: {5}, analyticType: {6}",
      LevelInfoText(levelInfo), StageInfoText(stageInfo), result, time, progress, continueCount,
      AnalyticTypeName(analyticType)));
  for (IAnalyticsAdapter* a : GetAdaptersToSend(analyticType))
    a->StageFinish(levelInfo, stageInfo, result, time, progress, continueCount);
}

void AnalyticsService::Tutorial(String stepName, AnalyticType analyticType) {
  Info(Format("[ANALYTICS] -> Tutorial - step_name: {0}, analyticType: {1}", stepName,
              AnalyticTypeName(analyticType)));
  for (IAnalyticsAdapter* a : GetAdaptersToSend(analyticType)) a->Tutorial(stepName);
}

void AnalyticsService::Technical(String stepName, bool firstStart, AnalyticType analyticType) {
  Info(Format("[ANALYTICS] -> Technical - step_name: {0}, first_start: {1}, analyticType: {2}", stepName,
              firstStart, AnalyticTypeName(analyticType)));
  for (IAnalyticsAdapter* a : GetAdaptersToSend(analyticType)) a->Technical(stepName, firstStart);
}

void AnalyticsService::LevelUp(int level, AnalyticType analyticType) {
  Info(Format("[ANALYTICS] -> LevelUp - level: {0}, analyticType: {1}", level,
              AnalyticTypeName(analyticType)));
  for (IAnalyticsAdapter* a : GetAdaptersToSend(analyticType)) a->LevelUp(level);
}

void AnalyticsService::Errors(String type, String place, String errorName, AnalyticType analyticType) {
  Info(Format("[ANALYTICS] -> Errors - type: {0}, place: {1}, error_name: {2}, analyticType: {3}", type,
              place, errorName, AnalyticTypeName(analyticType)));
  for (IAnalyticsAdapter* a : GetAdaptersToSend(analyticType)) a->Errors(type, place, errorName);
}

void AnalyticsService::SkinUnlock(String skinType, String skinName, String skinRarity, String unlockType,
                                  AnalyticType analyticType) {
  Info(Format(
      "[ANALYTICS] -> SkinUnlock - skin_type: {0}, skin_name: {1}, skin_rarity: {2}, unlock_type: {3}, "
      "analyticType: {4}",
      skinType, skinName, skinRarity, unlockType, AnalyticTypeName(analyticType)));
  for (IAnalyticsAdapter* a : GetAdaptersToSend(analyticType))
    a->SkinUnlock(skinType, skinName, skinRarity, unlockType);
}

// The log labels the event name as "action", so search for that word when tracing these calls.
void AnalyticsService::AbGroup(String eventName, String abGroupName, AnalyticType analyticType) {
  Info(Format("[ANALYTICS] -> AbGroup - action: {0}, ab_group_name: {1}, analyticType: {2}", eventName,
              abGroupName, AnalyticTypeName(analyticType)));
  for (IAnalyticsAdapter* a : GetAdaptersToSend(analyticType)) a->AbGroup(eventName, abGroupName);
}

void AnalyticsService::CustomEvent(String eventName, const std::optional<sdk::EventParams>& eventParams,
                                   bool sendInstant, AnalyticType analyticType) {
  // Only the event name is logged; the parameters and the instant flag leave no trace in this
  // line.
  Info(Format("[ANALYTICS] -> CustomEvent - action: {0}, analyticType: {1}", eventName,
              AnalyticTypeName(analyticType)));
  // Forwarded only while the first registered backend is the attribution one, which the
  // registration order never makes it: custom events stop at the log line.
  std::vector<IAnalyticsAdapter*> all = Adapters();
  if (all.empty() || all.front()->GetAnalyticType() != AnalyticType::AppsFlyer) return;
  for (IAnalyticsAdapter* a : GetAdaptersToSend(analyticType))
    a->CustomEvent(eventName, eventParams, sendInstant);
}

// Never returns an empty function, so callers can invoke the result without a check.
const AbGroupProvider& AnalyticsService::AbGroupParam() const {
  return _abGroupParam ? _abGroupParam : EmptyAbGroup();
}

// Takes effect from the next event, even after RunService, because the adapter's closure looks the
// provider up on each call. Passing an empty one brings back the empty group name.
void AnalyticsService::SetAbGroupParam(AbGroupProvider provider) { _abGroupParam = std::move(provider); }

}  // namespace Qel::Client::Integration::Runtime::Analytics
