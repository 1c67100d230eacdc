#pragma once

// The figures' look: rounded low-poly body parts in the kit's colours, hung under the bones so
// that they follow the animation and the ragdoll alike. Readable from the high game camera:
// big helmet and shoulder pads, a jersey number on the back, socks in the jersey colour.
//
// The parts are child objects named "Look.*" without colliders or bodies, so the lookups of the
// game (bones by name, "Head", "ForeArm", rigid bodies and colliders in a hierarchy) never see
// them. Each figure gets its own materials (one per kit colour), so recolouring one figure leaves
// the others alone.

#include "engine/core/Math.h"

namespace game {

enum class FigureKind { Teammate, Defender, Goalkeeper };
struct FigureParts;

// A figure's kit: its colours, applied through per-figure materials, and its jersey number.
struct FigureLook {
  engine::Color jersey;
  engine::Color trim;  // stripes, numbers, socks
  engine::Color pants;
  engine::Color helmet;
  engine::Color mask;  // facemask bars
  engine::Color skin;
  engine::Color shoes;
  int number = 0;  // the back shows two plain bars in the trim colour, whatever the number

  // The kind's own kit, without a number.
  static FigureLook For(FigureKind kind);
  // The kits of a match: the player's team, and the opponent's field players.
  static FigureLook Offense(int number);
  static FigureLook Defense(int number);

  // Hangs the look's parts under the figure's bones, sized for its height.
  void Dress(const FigureParts& parts, float height) const;
};

}  // namespace game
