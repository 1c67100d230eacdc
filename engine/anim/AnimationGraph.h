#pragma once

// The description of an animation controller: parameters, layers, states and transitions.
// Plain data: a controller copies it when it is set up (AnimationController::SetGraph).

#include <string>
#include <utility>
#include <vector>

namespace engine {

struct AnimationStateDef {
  std::string name;
  std::string clip;  // asset path of the clip, "anim/Run"; empty = holds the rest pose
  float speed = 1.0f;
  // A float parameter added to the normalised time of a looping clip: 0.5 starts the cycle
  // half-way. Read every frame, so changing it shifts the phase of a cycle that is playing.
  std::string cycleOffsetParameter;
  // A one-shot clip that ends moves on to this state (empty: holds its last pose).
  std::string next;
  float nextFade = 0.2f;
  // An event the game waits for from this state's clip. A clip that does not raise it (a broken
  // file gives an empty clip) raises it at its end instead, so a waiting script is never stuck.
  std::string requiredEvent;
};

struct AnimationTransitionDef {
  std::string from;  // empty = from any state
  std::string trigger;
  std::string to;
  float fade = 0.15f;  // seconds of cross-fade
};

struct AnimationLayerDef {
  std::string name;
  float weight = 1.0f;  // initial weight; the base layer (index 0) always counts fully
  // Bones this layer poses. Empty: every bone its clips animate.
  std::vector<std::string> bones;
  std::vector<AnimationStateDef> states;  // the first is the entry state
  std::vector<AnimationTransitionDef> transitions;
};

struct AnimationGraph {
  std::string name;
  // The bone that takes the clips' root translation (and gives up its x and z to the
  // controller's object while root motion is applied).
  std::string rootBone;
  std::vector<std::string> triggers;
  std::vector<std::pair<std::string, float>> floats;  // name, initial value
  std::vector<AnimationLayerDef> layers;
};

}  // namespace engine
