#pragma once

// Rate popup for tests: records the calls; conditionsAllow decides ShowIfConditionsAllow.

#include <string>
#include <vector>

#include "sdk/RatePopup.h"

namespace sdk {

class FakeRatePopup : public RatePopup {
 public:
  bool conditionsAllow = false;

  void RecordPlayTime() override { calls_.push_back("RecordPlayTime"); }
  void ShowNow() override;
  void ShowIfConditionsAllow() override;
  void SetOnRatingSent(RatingSent hook) override { onSent_ = std::move(hook); }

  // The player sends a rating from the popup.
  void SendRating(int stars) {
    if (onSent_) onSent_(stars);
  }
  bool Shown() const { return shown_; }
  const std::vector<std::string>& Calls() const { return calls_; }

 private:
  std::vector<std::string> calls_;
  bool shown_ = false;
  RatingSent onSent_;
};

}  // namespace sdk
