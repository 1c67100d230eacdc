/*
 * Turns a backend selector into the text the analytics log lines show; the two backend bits allow
 * four combinations, and each has its case.
 */
#include "integration/analytics/AnalyticType.h"

namespace Qel::Client::Integration::Runtime::Analytics {

const char* AnalyticTypeName(AnalyticType type) {
  switch (type) {
    case AnalyticType::None: return "None";
    case AnalyticType::AppMetrica: return "AppMetrica";
    case AnalyticType::AppsFlyer: return "AppsFlyer";
    case AnalyticType::All: return "All";
  }
  return "All";
}

}  // namespace Qel::Client::Integration::Runtime::Analytics
