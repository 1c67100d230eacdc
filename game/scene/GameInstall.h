#pragma once

// Puts the game into an engine: the runtime modules it needs, the game's services, the
// publisher layer and the game scene. The game executable, the game tests and the benchmarks
// all come through here, so the modules run in one order everywhere.
//
// Modules run each frame in the order they were added, and the order is part of the game's
// determinism: physics, animation, effects, the renderer (drawing only), UI, whatever the SDKs
// add, the game's services. A caller's own modules (the autoplay bot) come after the call.

#include <functional>
#include <memory>

#include "engine/audio/AudioSink.h"
#include "engine/core/Engine.h"
#include "sdk/SdkSet.h"

namespace game {

struct GameInstallOptions {
  // Adds the renderer; the platform's GL context must already be current.
  bool drawing = false;
  // Builds the platform SDKs, once the runtime modules are in and before the game's services:
  // anything it adds to the engine (the simulated ad network's pump, the test-ad overlay) comes
  // after the UI. Null: an empty set, and the game runs without a social network or rate popup.
  std::function<sdk::SdkSet(engine::Engine&)> makeSdks;
  // Starts the publisher layer on those SDKs at start-up, before the first scene.
  bool integration = false;
  // The sound device (or a test's recording sink), made after the UI. Null, or a null result:
  // no audio module, and the game runs silent.
  std::function<std::unique_ptr<engine::AudioSink>(engine::Engine&)> makeAudio;
};

void InstallGame(engine::Engine& e, const GameInstallOptions& options);

}  // namespace game
