#pragma once

// Desktop rate popup. Conditions: not rated yet, and play time recorded at least
// minPlayTimes times since start-up. Whether it is on screen is state for a drawing layer (or a
// bot) to show; Send() and Dismiss() are its two controls. There is no store page to open.

#include "sdk/RatePopup.h"

namespace sdk {

class DesktopRatePopup : public RatePopup {
 public:
  explicit DesktopRatePopup(int minPlayTimes = 3) : minPlayTimes_(minPlayTimes) {}

  void RecordPlayTime() override { ++playTimes_; }
  void ShowNow() override;
  void ShowIfConditionsAllow() override;
  void SetOnRatingSent(RatingSent hook) override { onSent_ = std::move(hook); }

  bool Visible() const { return visible_; }
  bool Rated() const { return rated_; }
  int PlayTimes() const { return playTimes_; }
  // The popup's controls; false when it is not on screen.
  bool Send(int stars);
  bool Dismiss();

 private:
  int minPlayTimes_;
  int playTimes_ = 0;
  bool visible_ = false;
  bool rated_ = false;
  RatingSent onSent_;
};

}  // namespace sdk
