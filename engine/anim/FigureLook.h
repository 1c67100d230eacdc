#pragma once

// The figures' look: rounded low-poly body parts in the kit's colours, hung under the bones so
// that they follow the animation and the ragdoll alike. Readable from the high game camera:
// big helmet and shoulder pads, a jersey number on the back, socks in the jersey colour.
//
// The parts are child objects named "Look.*" without colliders or bodies, so the lookups of the
// game (bones by name, "Head", "ForeArm", rigid bodies and colliders in a hierarchy) never see
// them. Each figure gets its own materials (one per kit colour), so recolouring one figure leaves
// the others alone.

namespace engine {

struct FigureKit;
struct FigureParts;

class FigureLook {
 public:
  static void Dress(const FigureParts& parts, const FigureKit& kit, float height);
};

}  // namespace engine
