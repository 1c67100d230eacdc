#pragma once

// The rate-the-game popup package: it counts play time, shows its popup on demand or when its
// own conditions allow, and hands a submitted rating to the game's hook before handling it
// itself (it never asks again after a rating).

#include <functional>

namespace sdk {

class RatePopup {
 public:
  // Called with the stars (1 to 5) when the player sends a rating, before the package acts on it.
  using RatingSent = std::function<void(int stars)>;

  virtual ~RatePopup() = default;
  virtual void RecordPlayTime() = 0;
  virtual void ShowNow() = 0;
  virtual void ShowIfConditionsAllow() = 0;
  virtual void SetOnRatingSent(RatingSent hook) = 0;
};

}  // namespace sdk
