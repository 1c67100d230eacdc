#pragma once

// An animation controller: a state machine per layer that plays clips on the bones under its
// scene object, driven by triggers and float parameters.
//
// Contract:
// - Evaluated in the animation phase of every frame (AnimationSystem) while it is enabled and
//   its object is active in the hierarchy. A disabled controller evaluates nothing: it poses no
//   bone, applies no root motion, fires no event and consumes no trigger, so bones stay where
//   physics or scripts put them.
// - Triggers latch: a set trigger stays pending until a transition consumes it, and setting it
//   again while it is pending changes nothing. At each evaluation the pending triggers are taken
//   in the order they were first set; each one whose transition leaves the state reached so far
//   is consumed and moves on to its target, and the layer cross-fades once, to the last target.
//   A trigger that leads to the state the layer is already in (or fading into) is consumed with
//   no restart, so a trigger set on every frame is harmless. A trigger that no transition of the
//   current state uses stays pending.
// - Cross-fades start from the pose the layer showed when the transition began.
// - Layers above the base override the bones of their mask, blended by their weight (0..1).
// - Root motion: while applied, the x and z of the base layer's root translation move the
//   controller's object (in its local frame); otherwise the root bone carries them. The y part
//   always stays on the root bone.
// - Events: a clip event calls the method of that name on every script of the controller's own
//   object, after the frame's pose is written. Only the state a layer is in (or fading into)
//   fires events: a one-shot clip cut short by another state fires none of its later events.
// - Unknown trigger, parameter and layer names are ignored with one warning per name.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/anim/AnimationGraph.h"
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Math.h"

namespace engine {

class AnimationClip;
struct BoneTrack;
class SceneObject;

class AnimationController : public Component {
 public:
  using ListedAs = AnimationController;
  struct TriggerState {
    bool pending = false;
    int64_t setFrame = -1;       // frame in which it last latched (-1: never)
    int64_t lastSetFrame = -1;   // frame of the last set call, latched or not
    int64_t consumedFrame = -1;  // frame in which a transition last consumed it
  };

  AnimationController() { JoinKind<AnimationController>(); }
  ~AnimationController() override;

  // Copies the graph, looks up its clips and binds the bones under this object by name (the
  // current local pose of each bone becomes its rest pose). Call after the bones exist.
  void SetGraph(const AnimationGraph& graph);
  const AnimationGraph& Graph() const { return graph_; }
  // Binds the bones again, e.g. after the hierarchy below was rebuilt.
  void Rebind();

  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  void SetLayerWeight(int layer, float weight);  // clamped to [0, 1]
  float GetLayerWeight(int layer) const;
  int LayerCount() const { return static_cast<int>(layers_.size()); }
  // Playback speed of the whole controller: clips, fades, events and root motion.
  float Speed() const { return speed_; }
  void SetSpeed(float speed) { speed_ = speed < 0.0f ? 0.0f : speed; }
  bool ApplyRootMotion() const { return applyRootMotion_; }
  void SetApplyRootMotion(bool on) { applyRootMotion_ = on; }

  // Introspection.
  bool HasTrigger(std::string_view name) const { return FindTrigger(name) >= 0; }
  bool HasFloat(std::string_view name) const { return FindFloat(name) >= 0; }
  TriggerState Trigger(std::string_view name) const;
  // The state the layer is in, or fading into.
  std::string CurrentState(int layer = 0) const;
  bool InTransition(int layer = 0) const;
  // Clip position of the current state in cycles (1.5 = half-way through the second loop).
  float NormalizedTime(int layer = 0) const;
  int BoundBoneCount() const { return static_cast<int>(bones_.size()); }
  // Calls the method on the scripts of this object as a clip event would; returns how many
  // scripts had it. Works whether or not the controller is enabled (tests fire events directly).
  int FireEvent(std::string_view method);

  // --- driven by AnimationSystem ---
  bool Eligible() const;
  void Evaluate(float dt);

 protected:
  void OnAttached() override;

 private:
  struct Bone {
    std::string name;
    Handle<SceneObject> object;
    Quaternion restRotation;
    Vector3 restPosition;
    // The pose last written and, once it came twice in a row, the local rotation it gave.
    bool written = false;  // writtenLocal is that of writtenPose
    Quaternion writtenPose;
    Quaternion writtenLocal;
  };
  struct State {
    const AnimationStateDef* def = nullptr;
    const AnimationClip* clip = nullptr;
    std::vector<const BoneTrack*> trackOfBone;  // per bone, may be null
    int offsetParam = -1;
    int next = -1;
    bool requiredAtEnd = false;  // the clip lacks the state's required event: raised at the end
  };
  struct Transition {
    int from = -1;  // -1: any state
    int trigger = -1;
    int to = -1;
    float fade = 0.0f;
  };
  struct Layer {
    const AnimationLayerDef* def = nullptr;
    float weight = 1.0f;
    std::vector<State> states;
    std::vector<Transition> transitions;
    std::vector<int> mask;  // bone indices this layer poses
    int current = 0;
    double time = 0.0;     // seconds of the current state, speeds applied
    double lastPos = 0.0;  // clip seconds (unwrapped) reached at the last evaluation
    bool entered = true;   // the current state has not been evaluated yet
    bool evaluated = false;
    float fadeLength = 0.0f;
    float fadeElapsed = 0.0f;
    bool fading = false;
    std::vector<Quaternion> pose;      // per bone, the layer's last output
    std::vector<Quaternion> fromPose;  // per bone, frozen at the start of a fade
    Vector3 root;
    Vector3 fromRoot;
  };
  struct TriggerSlot {
    std::string name;
    TriggerState state;
    uint64_t order = 0;
  };

  int FindTrigger(std::string_view name) const;
  int FindFloat(std::string_view name) const;
  int FindState(const Layer& layer, std::string_view name) const;
  void WarnOnce(const std::string& key, const std::string& text) const;
  void Build();
  void ResolveTriggers(Layer& layer, int64_t frame);
  void Enter(Layer& layer, int state, float fade);
  double ClipPosition(const Layer& layer, const State& s) const;
  float ClipTime(const State& s, double pos) const;
  void SamplePose(const Layer& layer, const State& s, double pos, std::vector<Quaternion>& out,
                  Vector3& root) const;
  void CollectEvents(const State& s, double from, double to, bool inclusiveStart);
  Vector3 RootDelta(const State& s, double from, double to) const;
  Vector3 Root(const AnimationClip& clip, float t) const;  // clip.SampleRoot(t)

  AnimationGraph graph_;
  std::vector<Bone> bones_;
  int rootBone_ = -1;
  std::vector<Layer> layers_;
  std::vector<TriggerSlot> triggers_;
  std::vector<std::pair<std::string, float>> floats_;
  uint64_t triggerOrder_ = 0;
  float speed_ = 1.0f;
  bool applyRootMotion_ = false;
  std::vector<Quaternion> finalPose_;
  std::vector<std::string> pendingEvents_;
  std::vector<int> pendingScratch_;  // ResolveTriggers' working list
  struct RootSample {
    const AnimationClip* clip = nullptr;
    uint32_t bits = 0;
    Vector3 value;
  };
  mutable std::array<RootSample, 4> rootSamples_{};
  mutable size_t nextRootSample_ = 0;
  struct ClipTimeSample {
    const State* state = nullptr;
    uint64_t posBits = 0;
    float t = 0.0f;
  };
  mutable std::array<ClipTimeSample, 4> clipTimes_{};
  mutable size_t nextClipTime_ = 0;
  mutable std::unordered_set<std::string> warned_;
};

}  // namespace engine
