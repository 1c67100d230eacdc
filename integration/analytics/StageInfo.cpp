/*
 * Turns a stage into log text and into event parameters, with an absent stage giving an empty text
 * and no keys.
 */
#include "integration/analytics/StageInfo.h"

#include "engine/core/Format.h"

std::string StageInfo::ToString() const {
  return engine::Format("StageNumber: {0}, StageName: {1}, StageCount: {2}", StageNumber, StageName,
                        StageCount);
}

void StageInfo::ParseAndAddStageInfo(const std::optional<StageInfo>& stageInfo,
                                     sdk::EventParams& toDictionary) {
  // Must come before the Add calls, because reading through an empty optional is undefined
  // behaviour.
  if (!stageInfo) return;
  toDictionary.Add(STAGE_NUMBER, stageInfo->StageNumber);
  toDictionary.Add(STAGE_NAME, stageInfo->StageName);
  toDictionary.Add(STAGE_COUNT, stageInfo->StageCount);
}

std::string StageInfoText(const std::optional<StageInfo>& stageInfo) {
  return stageInfo ? stageInfo->ToString() : std::string();
}
