/*
 * Describes animation graphs as plain data. Locomotion gives a single layer with idle and run;
 * defenders and goalkeepers take it as it is with their own idle clip, while teammates extend it.
 * Triggers, states and the offset parameter are tied together by name, so a name changed in one
 * place must change in the others.
 */
#include "game/scene/FigureGraphs.h"

#include <string>
#include <vector>

#include "engine/anim/HumanRig.h"

namespace game {

using namespace engine;

namespace {

const std::vector<std::string> ARM_BONES = {
    "mixamorig:LeftArm",  "mixamorig:LeftForeArm",  "mixamorig:LeftHand",
    "mixamorig:RightArm", "mixamorig:RightForeArm", "mixamorig:RightHand",
};

AnimationStateDef State(std::string name, std::string clip, std::string offset = {}) {
  AnimationStateDef s;
  s.name = std::move(name);
  s.clip = std::move(clip);
  s.cycleOffsetParameter = std::move(offset);
  return s;
}

AnimationTransitionDef AnyTo(std::string trigger, std::string to, float fade) {
  AnimationTransitionDef t;
  t.trigger = std::move(trigger);
  t.to = std::move(to);
  t.fade = fade;
  return t;
}

AnimationGraph Locomotion(std::string name, const char* idleClip) {
  AnimationGraph g;
  g.name = std::move(name);
  g.rootBone = HumanRig::Name(HumanBone::Hips);
  g.triggers = {"Idle", "Run"};
  g.floats = {{"Offset", 0.0f}};
  AnimationLayerDef base;
  base.name = "Base";
  base.states = {State("Idle", idleClip, "Offset"), State("Run", FigureGraphs::CLIP_RUN, "Offset")};
  base.transitions = {AnyTo("Idle", "Idle", 0.25f), AnyTo("Run", "Run", 0.2f)};
  g.layers.push_back(std::move(base));
  return g;
}

}  // namespace

AnimationGraph FigureGraphs::TeammateGraph() {
  AnimationGraph g = Locomotion("Teammate", CLIP_IDLE);
  // Replaces the list from Locomotion, so Idle and Run are repeated here for the transitions that
  // already use them.
  g.triggers = {"Run", "Idle", "Celebrate", "Miss", "ThrowNew"};
  // This refers into g.layers, so it must not be used after the hold layer's push_back, which may
  // move the elements.
  AnimationLayerDef& base = g.layers[0];
  base.states.push_back(State("Celebrate", CLIP_CELEBRATE));
  base.states.push_back(State("Miss", CLIP_MISS));
  AnimationStateDef throwState = State("ThrowNew", CLIP_THROW);
  // The one state here that names a successor: it fades back to Idle without waiting for a
  // trigger.
  throwState.next = "Idle";
  throwState.nextFade = 0.3f;
  // The release calls ThrowBall; a play waits for it, so a clip without it still throws.
  throwState.requiredEvent = "ThrowBall";
  base.states.push_back(throwState);
  base.transitions.push_back(AnyTo("Celebrate", "Celebrate", 0.2f));
  base.transitions.push_back(AnyTo("Miss", "Miss", 0.25f));
  base.transitions.push_back(AnyTo("ThrowNew", "ThrowNew", 0.1f));

  AnimationLayerDef hold;
  hold.name = "HoldBall";
  hold.weight = 0.0f;
  // Limited to the arms, so that legs and trunk stay with the base layer whatever the weight.
  hold.bones = ARM_BONES;
  hold.states = {State("Hold", CLIP_HOLD_BALL)};
  g.layers.push_back(std::move(hold));
  return g;
}

AnimationGraph FigureGraphs::DefenderGraph() { return Locomotion("Defender", CLIP_IDLE); }

AnimationGraph FigureGraphs::GoalkeeperGraph() { return Locomotion("Goalkeeper", CLIP_KEEPER); }

}  // namespace game
