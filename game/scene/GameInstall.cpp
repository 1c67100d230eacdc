/*
 * Fills the engine in one straight pass where later steps lean on earlier ones: the services and
 * the integration layer share the single SDK set built before them, and the sound module looks up
 * what the audio, physics and UI steps added. The scene is only registered at the end, as a
 * builder for the engine to call.
 */
#include "game/scene/GameInstall.h"

#include <memory>

#include "engine/anim/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/EffectsSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiSystem.h"
#include "game/match/GameServices.h"
#include "game/scene/GameScene.h"
#include "game/scene/GameSounds.h"
#include "game/scene/SharedMeshes.h"
#include "integration/bootstrap/IntegrationSubsystem.h"

namespace game {

void InstallGame(engine::Engine& e, const GameInstallOptions& options) {
  e.AddModule(std::make_unique<engine::PhysicsWorld>(e));
  e.AddModule(std::make_unique<engine::AnimationSystem>(e));
  // Trails and particles step in every run, drawn or not.
  engine::EffectsSystem::Ensure(e);
  if (options.drawing) e.AddModule(std::make_unique<engine::Renderer>(e));
  e.AddModule(std::make_unique<engine::UiSystem>(e));
  if (options.makeAudio)
    if (std::unique_ptr<engine::AudioSink> sink = options.makeAudio(e))
      e.AddModule(std::make_unique<engine::AudioSystem>(e, std::move(sink)));

  sdk::SdkSet sdks = options.makeSdks ? options.makeSdks(e) : sdk::SdkSet{};
  e.AddModule(std::make_unique<GameServices>(sdks.social, sdks.ratePopup));
  // Its constructor looks up physics and UI once, so installed any earlier it would miss contacts
  // and clicks.
  GameSounds::Install(e);
  if (options.integration) Qel::Client::Integration::Runtime::Subsystem::RegisterWithEngine(e, sdks);
  SharedMeshes::Of(e);  // before any frame walks the modules: see SharedMeshes::Of
  RegisterGameScene(e);
}

}  // namespace game
