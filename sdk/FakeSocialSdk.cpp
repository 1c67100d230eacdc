/*
 * Stores the callbacks given to Init and runs them only on command.
 */
#include "sdk/FakeSocialSdk.h"

namespace sdk {

void FakeSocialSdk::Init(InitCallback onInitComplete, VisibilityCallback onVisibilityChange) {
  calls_.push_back("Init");
  onInit_ = std::move(onInitComplete);
  onVisibility_ = std::move(onVisibilityChange);
}

void FakeSocialSdk::ActivateApp() {
  calls_.push_back("ActivateApp");
  ++activations_;
}

void FakeSocialSdk::CompleteInit(bool success) {
  // Set before the callback, which can then read the outcome from IsInitialized.
  initialized_ = success;
  // Runs a copy, so the callback may call Init again.
  if (auto cb = onInit_) cb();
}

void FakeSocialSdk::ShowOverlay(bool shown) {
  if (onVisibility_) onVisibility_(!shown);
}

}  // namespace sdk
