// Level start and finish reports to the publisher's analytics service.

#include "game/match/LevelManager.h"

namespace game {

void LevelManager::ReportLevelStart() {}

void LevelManager::ReportLevelFinish(const std::string& result) { (void)result; }

}  // namespace game
