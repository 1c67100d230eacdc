#pragma once

// The game's ad and rating hooks: the rewarded revive "Take the ball", the interstitial after a
// score, the rate control and the privacy page. It wraps the publisher's ads service; without
// the layer (its settings missing or turned off) no advert is ever ready.

#include <string>

#include "engine/core/Script.h"

class LevelInfo;

namespace game {

class AdManager : public engine::Script {
 public:
  engine::Handle<engine::SceneObject> RateBtn;  // the rate control, hidden for good once rated
  std::string privacyPolicyUrl;                 // scene setting; the terms open it too

  void OnCreate() override;
  void UpdateRateBtn();
  bool IsInterReady();
  void ShowInter(const std::string& place, const LevelInfo& li);
  bool IsRewardedReady();
  void ShowRewarded(const std::string& place, const LevelInfo& li);
  void ReviveCallback();
  void TOS();
  void PrivacyPolicy();
};

}  // namespace game
