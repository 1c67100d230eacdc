/*
 * Completes initialisation through the engine's main thread queue, so IsInitialized() is still
 * false when a first Init() returns.
 */
#include "sdk/DesktopSocialSdk.h"

#include "engine/core/Engine.h"

namespace sdk {

DesktopSocialSdk::DesktopSocialSdk(engine::Engine& engine) : engine_(engine) {}

void DesktopSocialSdk::Init(InitCallback onInitComplete, VisibilityCallback) {
  if (initPending_) return;
  initPending_ = true;
  engine_.MainThread().Post([this, cb = std::move(onInitComplete)] {
    initialized_ = true;
    initPending_ = false;
    // Runs after both flags are set, so the callback already sees IsInitialized() true.
    if (cb) cb();
  });
}

}  // namespace sdk
