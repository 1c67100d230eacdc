/*
 * Plays a graph of layered clip states on the bones below a scene object. Build turns the graph's
 * names into indices and pointers, and Evaluate then works with those alone. For each layer in
 * turn, Evaluate resolves triggers, advances the state's time, collects the events and root motion
 * of the stretch just played, samples a pose and blends it over the layers below. After the layers
 * it writes the bones, moves the object and, last of all, calls the event methods. States and
 * layers point into graph_ and into clip data, so a change to the graph has to go through Build.
 */
#include "engine/anim/AnimationController.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

namespace engine {

namespace {

// Depth-first in sibling order, inactive objects included, the root itself excluded.
SceneObject* FindBelow(const SceneObject& root, std::string_view name) {
  // With duplicate names the first one met wins: a match deep under the first child beats a direct
  // child that comes later.
  for (const auto& child : root.Children()) {
    if (child->Name() == name) return child.get();
    if (SceneObject* found = FindBelow(*child, name)) return found;
  }
  return nullptr;
}

// Compares bits, not values: +0 and -0 count as different here, though == would call them equal.
bool SameBits(const Quaternion& a, const Quaternion& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// fmod keeps the sign of its first argument, so a negative result is moved up by n: -0.25 with n =
// 1 gives 0.75.
double PositiveMod(double a, double n) {
  double r = std::fmod(a, n);
  return r < 0.0 ? r + n : r;
}

}  // namespace

AnimationController::~AnimationController() = default;

void AnimationController::OnAttached() {
  if (auto* system = GetEngine().Module<AnimationSystem>()) system->Register(*this);
}

// Also asked between two events in Evaluate, since a handler can change any of these conditions.
bool AnimationController::Eligible() const {
  return Enabled() && !IsMarkedForDestruction() && Object().ActiveInHierarchy() &&
         !Object().IsMarkedForDestruction();
}

// The key, not the text, decides what counts as a repeat. Build leaves warned_ alone, so a new
// graph does not bring an old warning back.
void AnimationController::WarnOnce(const std::string& key, const std::string& text) const {
  if (warned_.insert(key).second)
    GetEngine().GetLog().Warning("AnimationController on \"" + Object().Name() + "\": " + text);
}

void AnimationController::SetGraph(const AnimationGraph& graph) {
  graph_ = graph;
  Build();
}

void AnimationController::Rebind() { Build(); }

// Sets everything up afresh: pending triggers are dropped, floats go back to the graph's values,
// and layers lose their state, time and fade. The first pass gathers states and bones; the second
// needs the full bone list, because masks and track tables are sized by it.
void AnimationController::Build() {
  auto* system = GetEngine().Module<AnimationSystem>();
  if (!system)
    GetEngine().GetLog().Error("AnimationController on \"" + Object().Name() +
                               "\": the engine has no AnimationSystem; its clips hold the rest pose");

  triggers_.clear();
  for (const std::string& t : graph_.triggers) triggers_.push_back({t, {}, 0});
  // Both caches are keyed by addresses of clips or states. The states are about to be rebuilt and
  // a new one may land at an old address, so stale entries have to go. An emptied entry holds a
  // null pointer and matches nothing.
  rootSamples_.fill({});
  clipTimes_.fill({});
  // Has to come before the states are set up, which look up their offset parameter in floats_.
  floats_ = graph_.floats;

  // Bones: the root bone, then every bone a clip of the graph animates, in first-seen order.
  bones_.clear();
  rootBone_ = -1;
  // Returns the index of a bone and adds the bone if it is new. Once all names are in, it acts as
  // a plain lookup, which the second pass relies on.
  auto boneIndex = [&](const std::string& name) -> int {
    for (size_t i = 0; i < bones_.size(); ++i)
      if (bones_[i].name == name) return static_cast<int>(i);
    Bone bone;
    bone.name = name;
    bones_.push_back(std::move(bone));
    return static_cast<int>(bones_.size()) - 1;
  };
  if (!graph_.rootBone.empty()) rootBone_ = boneIndex(graph_.rootBone);

  layers_.clear();
  layers_.resize(graph_.layers.size());
  for (size_t li = 0; li < graph_.layers.size(); ++li) {
    const AnimationLayerDef& ld = graph_.layers[li];
    Layer& layer = layers_[li];
    // Points into graph_, the controller's own copy, so it holds as long as graph_.layers is not
    // changed.
    layer.def = &ld;
    layer.weight = li == 0 ? 1.0f : Mathf::Clamp01(ld.weight);
    for (const AnimationStateDef& sd : ld.states) {
      State s;
      s.def = &sd;
      static const AnimationClip EMPTY = AnimationClip::Empty("");
      // The address is kept, not a copy. A state without a clip name shares the static empty clip,
      // so the code below never meets a null clip.
      s.clip = (system && !sd.clip.empty()) ? &system->Clip(sd.clip) : &EMPTY;
      for (const BoneTrack& t : s.clip->Tracks()) boneIndex(t.bone);
      if (!sd.requiredEvent.empty()) {
        const auto& events = s.clip->Events();
        // A clip that lacks the required event still raises it, at its end. For a state on the
        // empty clip that means after 1 second of clip time, so whatever waits for the event is
        // not left hanging.
        s.requiredAtEnd = std::none_of(events.begin(), events.end(), [&](const AnimationEvent& ev) {
          return ev.method == sd.requiredEvent;
        });
        if (s.requiredAtEnd && system)
          GetEngine().GetAssets().ReportProblem("Animation clip \"" + sd.clip + "\" has no \"" +
                                                sd.requiredEvent +
                                                "\" event; raising it at the end of the clip");
      }
      if (!sd.cycleOffsetParameter.empty()) {
        // Stays below 0 for an undeclared float, and ClipPosition then adds no offset.
        s.offsetParam = FindFloat(sd.cycleOffsetParameter);
        if (s.offsetParam < 0)
          GetEngine().GetLog().Error("AnimationController on \"" + Object().Name() + "\": state \"" +
                                     sd.name + "\" reads float \"" + sd.cycleOffsetParameter +
                                     "\", which the graph does not declare");
      }
      layer.states.push_back(std::move(s));
    }
  }

  // Bones named only by a layer's mask.
  for (const AnimationLayerDef& ld : graph_.layers)
    for (const std::string& b : ld.bones) boneIndex(b);

  // Second pass: indices that need every state and bone to be known.
  for (size_t li = 0; li < layers_.size(); ++li) {
    Layer& layer = layers_[li];
    const AnimationLayerDef& ld = *layer.def;
    for (State& s : layer.states) {
      if (!s.def->next.empty()) {
        // Below 0 for an unknown name: Evaluate then never hands over, and a one-shot clip holds
        // its end.
        s.next = FindState(layer, s.def->next);
        if (s.next < 0)
          GetEngine().GetLog().Error("AnimationController on \"" + Object().Name() + "\": state \"" +
                                     s.def->name + "\" moves on to unknown state \"" + s.def->next + "\"");
      }
    }
    for (const AnimationTransitionDef& td : ld.transitions) {
      Transition t;
      // -1 stands for "from any state", but FindState also returns -1 for an unknown name. The
      // check below tells the two apart, or a misspelt source state would turn into a transition
      // from everywhere.
      t.from = td.from.empty() ? -1 : FindState(layer, td.from);
      t.to = FindState(layer, td.to);
      t.trigger = FindTrigger(td.trigger);
      // Never below 0, because ResolveTriggers uses a fade of -1 to mean that no transition was
      // taken.
      t.fade = std::max(0.0f, td.fade);
      if ((!td.from.empty() && t.from < 0) || t.to < 0 || t.trigger < 0) {
        GetEngine().GetLog().Error("AnimationController on \"" + Object().Name() + "\": transition \"" +
                                   td.from + "\" -> \"" + td.to + "\" on \"" + td.trigger +
                                   "\" names an unknown state or trigger; dropped");
        continue;
      }
      layer.transitions.push_back(t);
    }
    // The base layer poses every bone (rest where its clip has no track); a layer above poses
    // its mask, or the bones its clips animate.
    std::vector<bool> inMask(bones_.size(), li == 0);
    if (li > 0 && !ld.bones.empty()) {
      for (const std::string& b : ld.bones) inMask[boneIndex(b)] = true;
    } else if (li > 0) {
      for (const State& s : layer.states)
        for (const BoneTrack& t : s.clip->Tracks()) inMask[boneIndex(t.bone)] = true;
    }
    for (size_t i = 0; i < inMask.size(); ++i)
      if (inMask[i]) layer.mask.push_back(static_cast<int>(i));
  }
  for (Layer& layer : layers_) {
    for (State& s : layer.states) {
      // One slot per bone, null where the clip has no track, so sampling a pose needs no search by
      // name.
      s.trackOfBone.assign(bones_.size(), nullptr);
      for (const BoneTrack& t : s.clip->Tracks()) s.trackOfBone[boneIndex(t.bone)] = &t;
    }
    layer.pose.assign(bones_.size(), Quaternion::Identity());
    layer.fromPose = layer.pose;
  }
  finalPose_.assign(bones_.size(), Quaternion::Identity());

  std::string missing;
  for (Bone& b : bones_) {
    SceneObject* o = FindBelow(Object(), b.name);
    b.object = o;
    if (o) {
      // Rest is whatever the bone holds at this moment, so Build expects the figure to stand in
      // its rest pose. Clip rotations and root offsets are later applied relative to these values.
      b.restRotation = o->LocalRotation();
      b.restPosition = o->LocalPosition();
    } else {
      missing += (missing.empty() ? "\"" : ", \"") + b.name + "\"";
    }
  }
  // Every figure of a kind is set up from the same graph on every scene load: the problem is
  // said once per run, for the first figure that shows it.
  if (!missing.empty())
    GetEngine().GetAssets().ReportProblem("AnimationController of graph \"" + graph_.name + "\": no bone " +
                                              missing + " below \"" + Object().Name() +
                                              "\"; those tracks are ignored",
                                          LogType::Warning);
}

int AnimationController::FindTrigger(std::string_view name) const {
  for (size_t i = 0; i < triggers_.size(); ++i)
    if (triggers_[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimationController::FindFloat(std::string_view name) const {
  for (size_t i = 0; i < floats_.size(); ++i)
    if (floats_[i].first == name) return static_cast<int>(i);
  return -1;
}

int AnimationController::FindState(const Layer& layer, std::string_view name) const {
  for (size_t i = 0; i < layer.states.size(); ++i)
    if (layer.states[i].def->name == name) return static_cast<int>(i);
  return -1;
}

// Setting a trigger that is already pending updates lastSetFrame alone. It keeps its first
// setFrame and its place in the order in which ResolveTriggers takes the triggers.
void AnimationController::SetTrigger(std::string_view name) {
  int i = FindTrigger(name);
  if (i < 0) {
    WarnOnce("trigger:" + std::string(name), "no trigger \"" + std::string(name) + "\"; ignored");
    return;
  }
  TriggerSlot& t = triggers_[i];
  int64_t frame = GetEngine().GetTime().FrameCount();
  t.state.lastSetFrame = frame;
  if (t.state.pending) return;
  t.state.pending = true;
  t.state.setFrame = frame;
  t.order = ++triggerOrder_;
}

void AnimationController::ResetTrigger(std::string_view name) {
  int i = FindTrigger(name);
  if (i < 0) {
    WarnOnce("trigger:" + std::string(name), "no trigger \"" + std::string(name) + "\"; ignored");
    return;
  }
  triggers_[i].state.pending = false;
}

void AnimationController::SetFloat(std::string_view name, float value) {
  int i = FindFloat(name);
  if (i < 0) {
    WarnOnce("float:" + std::string(name), "no float parameter \"" + std::string(name) + "\"; ignored");
    return;
  }
  floats_[i].second = value;
}

float AnimationController::GetFloat(std::string_view name) const {
  int i = FindFloat(name);
  if (i < 0) {
    WarnOnce("float:" + std::string(name), "no float parameter \"" + std::string(name) + "\"; reads 0");
    return 0.0f;
  }
  return floats_[i].second;
}

// A weight given to layer 0 is stored but has no effect: Evaluate copies the base layer in full,
// and GetLayerWeight reports 1 for it.
void AnimationController::SetLayerWeight(int layer, float weight) {
  if (layer < 0 || layer >= LayerCount()) {
    WarnOnce("layer:" + std::to_string(layer), "no layer " + std::to_string(layer) + "; weight ignored");
    return;
  }
  layers_[layer].weight = Mathf::Clamp01(weight);
}

float AnimationController::GetLayerWeight(int layer) const {
  if (layer < 0 || layer >= LayerCount()) {
    WarnOnce("layer:" + std::to_string(layer), "no layer " + std::to_string(layer) + "; weight reads 0");
    return 0.0f;
  }
  return layer == 0 ? 1.0f : layers_[layer].weight;
}

// Unlike SetTrigger, an unknown name gives a default state without a warning.
AnimationController::TriggerState AnimationController::Trigger(std::string_view name) const {
  int i = FindTrigger(name);
  return i < 0 ? TriggerState{} : triggers_[i].state;
}

// During a fade this is already the state being faded to, since Enter switches current at once.
std::string AnimationController::CurrentState(int layer) const {
  if (layer < 0 || layer >= LayerCount() || layers_[layer].states.empty()) return {};
  return layers_[layer].states[layers_[layer].current].def->name;
}

bool AnimationController::InTransition(int layer) const {
  return layer >= 0 && layer < LayerCount() && layers_[layer].fading;
}

// Not wrapped or clamped: a looping clip halfway through its third lap reads 2.5, and a one-shot
// clip with no next state goes on past 1.
float AnimationController::NormalizedTime(int layer) const {
  if (layer < 0 || layer >= LayerCount() || layers_[layer].states.empty()) return 0.0f;
  const Layer& l = layers_[layer];
  const State& s = l.states[l.current];
  return static_cast<float>(ClipPosition(l, s) / s.clip->Length());
}

int AnimationController::FireEvent(std::string_view method) {
  return GetEngine().CallMethodOnObject(Object(), method);
}

// The position is unwrapped clip seconds. The offset parameter counts in laps: 0.25 on a looping
// clip of 0.72 s adds 0.18 s. One-shot clips ignore it.
double AnimationController::ClipPosition(const Layer& layer, const State& s) const {
  double pos = layer.time;
  if (s.clip->Loop() && s.offsetParam >= 0)
    pos += static_cast<double>(floats_[s.offsetParam].second) * s.clip->Length();
  return pos;
}

float AnimationController::ClipTime(const State& s, double pos) const {
  double len = s.clip->Length();
  if (!s.clip->Loop()) return static_cast<float>(std::clamp(pos, 0.0, len));
  // A frame wraps the position it ends at for the root and again for the pose, and the next
  // frame starts from it: the last few are kept (keyed by the state and the exact bits of pos).
  uint64_t bits;
  std::memcpy(&bits, &pos, sizeof bits);
  for (const ClipTimeSample& c : clipTimes_)
    if (c.state == &s && c.posBits == bits) return c.t;
  ClipTimeSample& c = clipTimes_[nextClipTime_];
  nextClipTime_ = (nextClipTime_ + 1) % clipTimes_.size();
  // Wrapped in double and narrowed only afterwards, so a state that has looped for a long time
  // loses no precision in its clip time. The slots are reused in turn, which overwrites the
  // oldest.
  c = {&s, bits, static_cast<float>(PositiveMod(pos, len))};
  return c.t;
}

Vector3 AnimationController::Root(const AnimationClip& clip, float t) const {
  // A frame samples the root where the last one ended and where it ends itself, twice: the
  // last few samples are kept (keyed by the exact bits of t; the sample depends on nothing else).
  uint32_t bits;
  std::memcpy(&bits, &t, sizeof bits);
  for (const RootSample& r : rootSamples_)
    if (r.clip == &clip && r.bits == bits) return r.value;
  RootSample& r = rootSamples_[nextRootSample_];
  nextRootSample_ = (nextRootSample_ + 1) % rootSamples_.size();
  r = {&clip, bits, clip.SampleRoot(t)};
  return r.value;
}

void AnimationController::SamplePose(const Layer& layer, const State& s, double pos,
                                     std::vector<Quaternion>& out, Vector3& root) const {
  float t = ClipTime(s, pos);
  // Only bones in the mask are written. Identity means the rest rotation, because Evaluate
  // multiplies the pose onto it.
  for (int b : layer.mask) {
    const BoneTrack* track = s.trackOfBone[b];
    out[b] = track ? s.clip->SampleRotation(*track, t) : Quaternion::Identity();
  }
  root = Root(*s.clip, t);
}

// How far the root travels between two unwrapped positions. Standing still or running backwards
// gives zero.
Vector3 AnimationController::RootDelta(const State& s, double from, double to) const {
  if (!s.clip->HasRoot() || to <= from) return Vector3::Zero();
  if (!s.clip->Loop()) return Root(*s.clip, ClipTime(s, to)) - Root(*s.clip, ClipTime(s, from));
  double len = s.clip->Length();
  // Laps are counted with floor, which also holds for the negative positions a negative offset can
  // give.
  double c0 = std::floor(from / len), c1 = std::floor(to / len);
  Vector3 a = Root(*s.clip, ClipTime(s, from));
  Vector3 b = Root(*s.clip, ClipTime(s, to));
  if (c0 == c1) return b - a;
  Vector3 whole = Root(*s.clip, static_cast<float>(len)) - Root(*s.clip, 0.0f);
  // The rest of the first lap, the start of the last one and the full laps between. With length 1,
  // from 0.9 to 2.1 is 0.9 to 1, then 0 to 0.1, plus 2 - 0 - 1 = 1 whole lap. Subtracting the
  // wrapped samples directly would jump back at each seam.
  return (Root(*s.clip, static_cast<float>(len)) - a) + (b - Root(*s.clip, 0.0f)) +
         whole * static_cast<float>(c1 - c0 - 1.0);
}

// Queues the events in (from, to]. The open start keeps an event that lies exactly on a frame
// boundary from firing in both frames; inclusiveStart closes it for a state just entered, so that
// an event at time 0 is not lost.
void AnimationController::CollectEvents(const State& s, double from, double to, bool inclusiveStart) {
  const auto& events = s.clip->Events();
  if ((events.empty() && !s.requiredAtEnd) || to < from) return;
  // Captures from and to by reference, so the clamping below changes what it tests.
  auto due = [&](double te) { return (te > from || (inclusiveStart && te == from)) && te <= to; };
  if (!s.clip->Loop()) {
    double len = s.clip->Length();
    // With length 1, a step from 0.9 to 1.2 becomes 0.9 to 1 and fires an event at 1. The next
    // step becomes 1 to 1 and fires nothing, so the end event comes once however long the clip
    // holds.
    from = std::clamp(from, 0.0, len);
    to = std::clamp(to, 0.0, len);
    for (const AnimationEvent& e : events)
      if (due(e.time)) pendingEvents_.push_back(e.method);
    if (s.requiredAtEnd && due(len)) pendingEvents_.push_back(s.def->requiredEvent);
    return;
  }
  double len = s.clip->Length();
  // Visits each lap the step touches, so a long step fires an event once per lap. With length
  // 0.72, a step from 0.5 to 1.3 covers laps 0 and 1, and an event at 0.55 is due at 0.55 and at
  // 1.27.
  for (double c = std::floor(from / len); c * len <= to; c += 1.0) {
    for (const AnimationEvent& e : events)
      if (due(c * len + e.time)) pendingEvents_.push_back(e.method);
    if (s.requiredAtEnd && due((c + 1.0) * len)) pendingEvents_.push_back(s.def->requiredEvent);
  }
}

void AnimationController::Enter(Layer& layer, int state, float fade) {
  // Without an evaluated pose there is nothing to fade from, so the state starts at once. When a
  // fade is cut short by another, layer.pose already holds the blended result, and the new fade
  // starts from what was last shown.
  if (layer.evaluated && fade > 0.0f) {
    layer.fromPose = layer.pose;
    layer.fromRoot = layer.root;
    layer.fading = true;
    layer.fadeLength = fade;
    layer.fadeElapsed = 0.0f;
  } else {
    layer.fading = false;
  }
  layer.current = state;
  layer.time = 0.0;
  layer.entered = true;
}

// Takes pending triggers in the order they were set and follows them as a chain: with A leading
// Idle to Run and B leading Run to Jump, setting A then B enters Jump directly with B's fade. A
// trigger with no fitting transition stays pending. Triggers are shared, so one taken by a lower
// layer is gone for the layers above.
void AnimationController::ResolveTriggers(Layer& layer, int64_t frame) {
  if (layer.transitions.empty()) return;
  // Scripts set a trigger on every frame: the list keeps its storage from one frame to the next.
  std::vector<int>& pending = pendingScratch_;
  pending.clear();
  for (size_t i = 0; i < triggers_.size(); ++i)
    if (triggers_[i].state.pending) pending.push_back(static_cast<int>(i));
  if (pending.empty()) return;
  std::sort(pending.begin(), pending.end(),
            [&](int a, int b) { return triggers_[a].order < triggers_[b].order; });
  int reached = layer.current;
  float fade = -1.0f;
  for (int trig : pending) {
    for (const Transition& t : layer.transitions) {
      // The first fitting transition in graph order wins, so where several match, their order in
      // the graph matters.
      if (t.trigger != trig || (t.from >= 0 && t.from != reached)) continue;
      triggers_[trig].state.pending = false;
      triggers_[trig].state.consumedFrame = frame;
      reached = t.to;
      fade = t.fade;
      break;
    }
  }
  // If the chain ends in the current state, nothing restarts, though its triggers are used up.
  if (fade >= 0.0f && reached != layer.current) Enter(layer, reached, fade);
}

void AnimationController::Evaluate(float dt) {
  if (layers_.empty()) return;
  const int64_t frame = GetEngine().GetTime().FrameCount();
  const double step = static_cast<double>(dt) * speed_;
  Vector3 rootMotion;
  Vector3 rootOffset;

  for (size_t li = 0; li < layers_.size(); ++li) {
    Layer& layer = layers_[li];
    if (layer.states.empty()) continue;
    ResolveTriggers(layer, frame);

    State* s = &layer.states[layer.current];
    // Starting from last frame's end, not from a fresh ClipPosition, makes a change of the offset
    // float part of this step: events and root motion in the stretch it adds are still counted.
    double before = layer.entered ? ClipPosition(layer, *s) : layer.lastPos;
    layer.time += step * s->def->speed;
    double after = ClipPosition(layer, *s);
    CollectEvents(*s, before, after, layer.entered);
    if (li == 0) rootMotion += RootDelta(*s, before, after);

    // A one-shot clip that ran out hands over to its next state, which keeps the overshoot.
    const double len = s->clip->Length();
    // Happens at most once per call. If the overshoot also runs past the next clip, the following
    // call hands over again.
    if (!s->clip->Loop() && s->next >= 0 && layer.time >= len) {
      double over = layer.time - len;
      // Puts the exact end pose in place before Enter copies it, so the fade starts from the
      // clip's end and not from the previous frame's pose.
      SamplePose(layer, *s, len, layer.pose, layer.root);
      layer.evaluated = true;
      Enter(layer, s->next, s->def->nextFade);
      s = &layer.states[layer.current];
      before = ClipPosition(layer, *s);
      layer.time = over * s->def->speed;
      after = ClipPosition(layer, *s);
      CollectEvents(*s, before, after, true);
      if (li == 0) rootMotion += RootDelta(*s, before, after);
    }
    layer.entered = false;
    layer.lastPos = after;

    Vector3 root;
    SamplePose(layer, *s, after, layer.pose, root);
    if (layer.fading) {
      // Runs on the controller's speed but not the state's, so a slow state does not stretch its
      // fade. A 0.2 s fade with steps of 0.05 s gives weights 0.25, 0.5, 0.75 and 1.
      layer.fadeElapsed += static_cast<float>(step);
      float w = layer.fadeLength > 0.0f ? Mathf::Clamp01(layer.fadeElapsed / layer.fadeLength) : 1.0f;
      for (int b : layer.mask) layer.pose[b] = Quaternion::Slerp(layer.fromPose[b], layer.pose[b], w);
      root = Vector3::Lerp(layer.fromRoot, root, w);
      if (w >= 1.0f) layer.fading = false;
    }
    layer.root = root;
    layer.evaluated = true;

    if (li == 0) {
      // The base mask holds every bone, so this replaces last frame's result before the upper
      // layers blend into it.
      for (int b : layer.mask) finalPose_[b] = layer.pose[b];
      rootOffset = root;
    } else if (layer.weight > 0.0f) {
      for (int b : layer.mask) finalPose_[b] = Quaternion::Slerp(finalPose_[b], layer.pose[b], layer.weight);
    }
  }

  for (size_t b = 0; b < bones_.size(); ++b) {
    Bone& bone = bones_[b];
    SceneObject* o = bone.object.Get();
    if (!o) continue;
    // A bone held still (no track, a one-key track) gets the very same pose frame after frame:
    // once a pose comes twice in a row, the local rotation it gave is kept, and while both
    // still hold the write is skipped. (Read back only then: a read straight after the write
    // waits for it.)
    bool again = SameBits(finalPose_[b], bone.writtenPose);
    if (again && bone.written && SameBits(o->LocalRotation(), bone.writtenLocal)) continue;
    o->SetLocalRotation(bone.restRotation * finalPose_[b]);
    bone.writtenPose = finalPose_[b];
    // For a new pose that then stays: the first frame writes it, the second writes it again and
    // reads the local rotation back, and from the third on the write is skipped. If something else
    // turns the bone, the read no longer matches and the bone is written again.
    bone.written = again;
    if (again) bone.writtenLocal = o->LocalRotation();
  }
  if (rootBone_ >= 0) {
    if (SceneObject* o = bones_[rootBone_].object.Get()) {
      // With root motion on, x and z move the object below, so the bone keeps only the height;
      // carrying them in both places would count them twice.
      Vector3 carried = applyRootMotion_ ? Vector3(0.0f, rootOffset.y, 0.0f) : rootOffset;
      o->SetLocalPosition(bones_[rootBone_].restPosition + carried);
    }
  }
  if (applyRootMotion_) {
    rootMotion.y = 0.0f;
    if (rootMotion.SqrMagnitude() > 0.0f) {
      SceneObject& self = Object();
      // The motion is in the object's own space, so it is scaled and then rotated into the
      // parent's space, where the local position lives. At scale 2, a step of 0.1 moves the object
      // 0.2.
      self.SetLocalPosition(self.LocalPosition() +
                            self.LocalRotation() * Vector3::Scale(self.LocalScale(), rootMotion));
    }
  }

  if (pendingEvents_.empty()) return;
  std::vector<std::string> events;
  // Handlers run script code that may queue events or rebuild this controller. Swapping the list
  // into a local keeps the loop on a list nothing else touches and leaves the member empty for the
  // next frame.
  events.swap(pendingEvents_);
  // Tested before Eligible in the loop, because a handler may also destroy the controller and its
  // members could then not be read.
  Handle<AnimationController> self(this);
  for (const std::string& method : events) {
    // A handler may switch this controller off (a ragdoll): it then fires nothing more.
    if (!self || !Eligible()) break;
    if (GetEngine().CallMethodOnObject(Object(), method) == 0)
      WarnOnce("event:" + method, "no script on it has the event method \"" + method + "\"");
  }
}

}  // namespace engine
