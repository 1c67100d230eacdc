/*
 * Logs popup calls by name; once set, the shown flag is never cleared.
 */
#include "sdk/FakeRatePopup.h"

namespace sdk {

void FakeRatePopup::ShowNow() {
  calls_.push_back("ShowNow");
  shown_ = true;
}

void FakeRatePopup::ShowIfConditionsAllow() {
  calls_.push_back("ShowIfConditionsAllow");
  if (conditionsAllow) shown_ = true;
}

}  // namespace sdk
