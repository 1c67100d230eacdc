// The ad and rating operations the panels' controls call.

#include "game/match/AdManager.h"
#include "game/match/GameServices.h"
#include "game/match/LevelManager.h"
#include "integration/analytics/LevelInfo.h"

namespace game {

using namespace engine;

void LevelManager::ShowRewarded() {
  ::LevelInfo li;
  // The number runs on across seasons: level 3 of season 2 goes out as 43.
  li.LevelNumber = OverallLevel();
  if (AdManager* am = AM.Get()) am->ShowRewarded("Take the ball", li);
}

void LevelManager::ShowRate() {
  // The half-second fade plays out over the coming frames, so the popup is asked for without
  // waiting for the panel to go.
  StartSequence(DisableC(Settings, 0.5f), "DisableC");
  if (RatePopup* rate = GameServices::Rate(GetEngine())) rate->ShowNow();
}

void LevelManager::ShowRateTime() {
  if (RatePopup* rate = GameServices::Rate(GetEngine())) rate->ShowIfConditionsAllow();
}

}  // namespace game
