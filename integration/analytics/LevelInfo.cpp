/*
 * Turns a level into log text and into event parameters; both list the same seven fields by hand,
 * so a new field has to be added in both places.
 */
#include "integration/analytics/LevelInfo.h"

#include "engine/core/Format.h"

std::string LevelInfo::ToString() const {
  // The first format ends in a comma and a space, which separate LevelCount from LevelDiff once
  // the halves are joined.
  return engine::Format("LevelNumber: {0}, LevelName: {1}, LevelCount: {2}, ", LevelNumber, LevelName,
                        LevelCount) +
         engine::Format("LevelDiff: {0}, LevelLoop: {1}, LevelRandom: {2}, LevelType: {3}", LevelDiff,
                        LevelLoop, LevelRandom, LevelType);
}

void LevelInfo::ParseAndAddLevelInfo(const std::optional<LevelInfo>& levelInfo,
                                     sdk::EventParams& toDictionary) {
  if (!levelInfo) return;
  toDictionary.Add(LEVEL_NUMBER, levelInfo->LevelNumber);
  toDictionary.Add(LEVEL_NAME, levelInfo->LevelName);
  toDictionary.Add(LEVEL_COUNT, levelInfo->LevelCount);
  toDictionary.Add(LEVEL_DIFF, levelInfo->LevelDiff);
  toDictionary.Add(LEVEL_LOOP, levelInfo->LevelLoop);
  toDictionary.Add(LEVEL_RANDOM, levelInfo->LevelRandom);
  toDictionary.Add(LEVEL_TYPE, levelInfo->LevelType);
}

std::string LevelInfoText(const std::optional<LevelInfo>& levelInfo) {
  // An absent level gives an empty text, while a default-made one gives the full text with zeros
  // and blanks.
  return levelInfo ? levelInfo->ToString() : std::string();
}
