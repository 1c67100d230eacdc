#pragma once

// Describes a stage within a level. In the global namespace, as the game uses it.

#include <optional>
#include <string>

#include "sdk/EventParams.h"

class StageInfo {
 public:
  static constexpr const char* STAGE_NUMBER = "stage_number";
  static constexpr const char* STAGE_NAME = "stage_name";
  static constexpr const char* STAGE_COUNT = "stage_count";

  int StageNumber = 0;
  std::string StageName;
  int StageCount = 0;

  // "StageNumber: 0, StageName: , StageCount: 0"
  std::string ToString() const;

  // Adds the three keys in key order; an absent stage adds nothing.
  static void ParseAndAddStageInfo(const std::optional<StageInfo>& stageInfo, sdk::EventParams& toDictionary);

  bool operator==(const StageInfo&) const = default;
};

std::string StageInfoText(const std::optional<StageInfo>& stageInfo);
