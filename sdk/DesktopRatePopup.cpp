/*
 * Tracks whether a rating popup is on screen and whether a rating was sent.
 */
#include "sdk/DesktopRatePopup.h"

#include <algorithm>

namespace sdk {

void DesktopRatePopup::ShowNow() { visible_ = true; }

void DesktopRatePopup::ShowIfConditionsAllow() {
  if (!rated_ && playTimes_ >= minPlayTimes_) visible_ = true;
}

bool DesktopRatePopup::Send(int stars) {
  if (!visible_) return false;
  visible_ = false;
  rated_ = true;
  // The state is settled before the hook runs, so it sees Visible() false; stars are clamped, 0 to
  // 1 and 9 to 5.
  if (onSent_) onSent_(std::clamp(stars, 1, 5));
  return true;
}

bool DesktopRatePopup::Dismiss() {
  if (!visible_) return false;
  visible_ = false;
  return true;
}

}  // namespace sdk
