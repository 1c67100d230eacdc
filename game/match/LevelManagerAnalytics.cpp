// Level start and finish reports to the publisher's analytics service.

#include "game/match/LevelManager.h"
#include "integration/analytics/IAnalyticsService.h"
#include "integration/analytics/LevelInfo.h"
#include "integration/bootstrap/IntegrationSubsystem.h"

namespace game {

namespace {
namespace Analytics = Qel::Client::Integration::Runtime::Analytics;
using Qel::Client::Integration::Runtime::Subsystem::IntegrationSubsystem;

// Without the layer (its settings missing, or turned off) there is nobody to tell.
Analytics::IAnalyticsService* Service() {
  IntegrationSubsystem* layer = IntegrationSubsystem::Instance();
  return layer ? layer->AnalyticsService() : nullptr;
}
}  // namespace

void LevelManager::ReportLevelStart() {
  ::LevelInfo info;
  info.LevelNumber = OverallLevel();
  if (auto* s = Service()) s->LevelStart(info, "levels", Analytics::AnalyticType::All);
}

void LevelManager::ReportLevelFinish(const std::string& result) {
  ::LevelInfo info;
  info.LevelNumber = OverallLevel();
  if (auto* s = Service())
    s->LevelFinish(info, "levels", result, roundedTime, 0, Analytics::AnalyticType::All);
}

}  // namespace game
