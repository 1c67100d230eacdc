/*
 * Sends purchases and custom events to AppsFlyer as lists of text pairs, so numbers are converted
 * before they reach the SDK. Initialize passes on only the minimum time between sessions.
 */
#include "integration/analytics/AppsFlyerAdapter.h"

#include "engine/core/Format.h"
#include "integration/bootstrap/IntegrationSettings.h"
#include "sdk/NullAppsFlyer.h"

namespace Qel::Client::Integration::Runtime::Analytics {

AppsFlyerAdapter::AppsFlyerAdapter(std::shared_ptr<sdk::AppsFlyerSdk> sdk)
    : sdk_(sdk ? std::move(sdk) : std::make_shared<sdk::NullAppsFlyer>()) {}

void AppsFlyerAdapter::Initialize(const Settings::IntegrationSettings& settings) {
  sdk_->SetMinTimeBetweenSessions(settings.appsFlyerSessionTimeoutSec);
}

// The quantity is fixed at 1, so each call stands for one item and the price is the whole revenue.
void AppsFlyerAdapter::PaymentSucceed(String inAppId, String currency, float price, String inAppType) {
  // The revenue is written with "." whatever the device's locale: the backend parses it.
  sdk::StringParams values = {{"af_content_id", inAppId},
                              {"af_content_type", inAppType},
                              {"af_revenue", engine::ToText(price)},
                              {"af_currency", currency},
                              {"af_quantity", "1"}};
  sdk_->SendEvent("af_purchase", values);
}

// The instant-send flag is ignored, as the event goes straight to the SDK. Without parameters it
// is still sent, with an empty list.
void AppsFlyerAdapter::CustomEvent(String eventName, const std::optional<sdk::EventParams>& eventParams,
                                   bool) {
  sdk::StringParams values;
  if (eventParams)
    for (const auto& [key, value] : *eventParams) values.emplace_back(key, sdk::EventValueText(value));
  sdk_->SendEvent(eventName, values);
}

}  // namespace Qel::Client::Integration::Runtime::Analytics
