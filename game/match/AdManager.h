#pragma once

// The game's ad and rating hooks: the rewarded revive "Take the ball", the interstitial after a
// score, the rate popup and the privacy page.
//
// Only what the result screens ask of it is built so far: no advert is ever reported ready, so
// the possession-lost panel plays the opponent's drive at once and the scored panel shows no
// interstitial.

#include <string>

#include "engine/core/Script.h"

namespace game {

class AdManager : public engine::Script {
 public:
  bool IsRewardedReady() const { return false; }
  bool IsInterReady() const { return false; }
  void ShowInter(const std::string& place, int levelNumber) {}
  void ShowRateTime() {}
};

}  // namespace game
