#pragma once

// Describes the level an analytics event is about. In the global namespace, as the game uses it.

#include <optional>
#include <string>

#include "sdk/EventParams.h"

class LevelInfo {
 public:
  static constexpr const char* LEVEL_NUMBER = "level_number";
  static constexpr const char* LEVEL_NAME = "level_name";
  static constexpr const char* LEVEL_COUNT = "level_count";
  static constexpr const char* LEVEL_DIFF = "level_diff";
  static constexpr const char* LEVEL_LOOP = "level_loop";
  static constexpr const char* LEVEL_RANDOM = "level_random";
  static constexpr const char* LEVEL_TYPE = "level_type";

  int LevelNumber = 0;
  std::string LevelName;
  int LevelCount = 0;
  std::string LevelDiff;
  int LevelLoop = 0;
  bool LevelRandom = false;
  std::string LevelType;

  // "LevelNumber: 0, LevelName: , LevelCount: 0, LevelDiff: , LevelLoop: 0, LevelRandom: False, LevelType: "
  std::string ToString() const;

  // Adds the seven keys with their values, in key order; an absent level adds nothing. The map
  // must not hold these keys already (a key already there keeps its value).
  static void ParseAndAddLevelInfo(const std::optional<LevelInfo>& levelInfo, sdk::EventParams& toDictionary);

  bool operator==(const LevelInfo&) const = default;
};

// The text of a level in log lines: its ToString, or empty when absent.
std::string LevelInfoText(const std::optional<LevelInfo>& levelInfo);
