#pragma once

// The animation phase of the frame: evaluates every enabled controller on an object active in
// the hierarchy, in creation order, after the timed sequences. Headless runs evaluate exactly
// as windowed ones (bones, root motion, events); only drawing is skipped.
//
// It also owns the parsed clips: one per asset path, parsed once, kept for the engine's life
// (scene loads do not unload them), so controllers keep plain pointers to them.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Engine.h"
#include "engine/core/Handle.h"

namespace engine {

class AnimationController;

class AnimationSystem : public EngineModule {
 public:
  explicit AnimationSystem(Engine& engine);
  ~AnimationSystem() override;

  // The clip at an asset path ("anim/Run"). A missing or bad file is reported once and gives an
  // empty clip, never a nullptr.
  const AnimationClip& Clip(std::string_view path);

  void OnAnimate(float dt) override;

  // Controllers sign themselves up when attached.
  void Register(AnimationController& controller);
  int ControllerCount() const;

 private:
  Engine& engine_;
  std::unordered_map<std::string, std::unique_ptr<AnimationClip>> clips_;
  std::vector<Handle<AnimationController>> controllers_;  // creation order
};

}  // namespace engine
