#include "engine/anim/AnimationSystem.h"

#include <algorithm>

#include "engine/anim/AnimationController.h"
#include "engine/core/Assets.h"

namespace engine {

AnimationSystem::AnimationSystem(Engine& engine) : engine_(engine) {
  // Controllers attached before the module existed.
  for (Component* c : engine_.ComponentsOf<AnimationController>())
    Register(*static_cast<AnimationController*>(c));
}

AnimationSystem::~AnimationSystem() = default;

const AnimationClip& AnimationSystem::Clip(std::string_view path) {
  auto it = clips_.find(std::string(path));
  if (it != clips_.end()) return *it->second;
  // A missing or unparsable file is logged by the asset lookup itself.
  const nlohmann::json* doc = engine_.GetAssets().Json(path);
  auto clip = std::make_unique<AnimationClip>(doc ? AnimationClip::FromJson(path, *doc, engine_.GetLog())
                                                  : AnimationClip::Empty(path));
  const AnimationClip& ref = *clip;
  clips_.emplace(std::string(path), std::move(clip));
  return ref;
}

void AnimationSystem::Register(AnimationController& controller) {
  for (const auto& h : controllers_)
    if (h.Get() == &controller) return;
  controllers_.emplace_back(&controller);
}

int AnimationSystem::ControllerCount() const {
  return static_cast<int>(
      std::count_if(controllers_.begin(), controllers_.end(),
                    [](const Handle<AnimationController>& h) { return h.Get() != nullptr; }));
}

void AnimationSystem::OnAnimate(float dt) {
  // Event handlers may attach new controllers (they join next frame) or destroy old ones
  // (deferred, so every handle stays readable during the walk).
  size_t count = controllers_.size();
  for (size_t i = 0; i < count; ++i) {
    AnimationController* c = controllers_[i].Get();
    if (c && c->Eligible()) c->Evaluate(dt);
  }
  controllers_.erase(std::remove_if(controllers_.begin(), controllers_.end(),
                                    [](const Handle<AnimationController>& h) { return !h; }),
                     controllers_.end());
}

}  // namespace engine
