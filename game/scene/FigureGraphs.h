#pragma once

// How the game's figures move: the clips under assets/anim and the animation controller graphs
// of teammates, defenders and goalkeepers, all on the bones of HumanRig.

#include "engine/anim/AnimationGraph.h"

namespace game {

class FigureGraphs {
 public:
  // Clip asset paths.
  static constexpr const char* CLIP_IDLE = "anim/Idle";
  static constexpr const char* CLIP_RUN = "anim/Run";
  static constexpr const char* CLIP_CELEBRATE = "anim/Celebrate";
  static constexpr const char* CLIP_MISS = "anim/Miss";
  static constexpr const char* CLIP_THROW = "anim/ThrowNew";
  static constexpr const char* CLIP_KEEPER = "anim/GkStance";
  static constexpr const char* CLIP_HOLD_BALL = "anim/HoldBall";

  // Triggers Run, Idle, Celebrate, Miss, ThrowNew; float Offset (run and idle phase); layer 1
  // holds the ball in both hands (weight 0 at start).
  static engine::AnimationGraph TeammateGraph();
  // Triggers Idle, Run; float Offset.
  static engine::AnimationGraph DefenderGraph();
  // As the defender, idling in a keeper's crouch.
  static engine::AnimationGraph GoalkeeperGraph();
};

}  // namespace game
