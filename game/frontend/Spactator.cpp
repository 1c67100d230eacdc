/*
 * Gives one crowd figure its random look at start, then bounces it while the shared match state is
 * 1. OnStart feeds the body's colour to DrawLook and applies the result. It also stores the hop
 * rate and start position, from which OnTick works out each frame's height.
 */
#include "game/frontend/Spactator.h"

#include <cmath>

#include "engine/core/Random.h"
#include "engine/render/Hsv.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "game/match/LevelManager.h"

namespace game {

using namespace engine;

float Spactator::ShiftHue(float hue, float shift) {
  float h = hue + shift;
  // One correction is enough for a hue in [0, 1] and a shift within half a turn: 0.9 + 0.3 = 1.2
  // becomes 0.2.
  if (h < 0.0f)
    h += 1.0f;
  else if (h > 1.0f)
    h -= 1.0f;
  return h;
}

Spactator::Look Spactator::DrawLook(Random& rng, Color shirt, Color skin1, Color skin2) {
  Look look;
  look.hidden = rng.Value() < HIDDEN_SHARE;
  float r = rng.Value();
  // Squaring leans the crowd towards skin1: a draw of 0.5 blends only a quarter of the way to
  // skin2.
  look.skin = Color::Lerp(skin1, skin2, r * r);
  float shift = rng.Value() - 0.5f;
  Hsv hsv = RGBToHSV(shirt);
  look.shirt = HSVToRGB(ShiftHue(hsv.h, shift), hsv.s, hsv.v);
  look.glow = look.shirt / 6.0f;
  look.rnd = rng.Value();
  return look;
}

float Spactator::HopHeight(float timer, float rnd) {
  // The absolute value makes every half wave a hop, peaking at 2/3 unit; rate 1 hops twice as fast
  // as rate 0.
  return std::fabs(std::sin(timer * 3.0f * (rnd + 1.0f))) / 1.5f;
}

void Spactator::OnStart() {
  SceneObject& self = Object();
  auto* body = self.GetComponent<MeshRenderer>();
  Look look = DrawLook(GetEngine().GetPresentationRandom(),
                       body ? body->CurrentMaterial().GetColor() : Color::White(), skin1, skin2);
  // A hidden figure still takes its draws, so the figures after it get the same ones either way.
  if (look.hidden) self.SetActive(false);
  if (SceneObject* first = self.Child(0))
    if (auto* head = first->GetComponent<MeshRenderer>()) head->GetMaterial().SetColor(look.skin);
  if (body) {
    Material& m = body->GetMaterial();
    m.SetColor(look.shirt);
    m.SetColor(Material::EMISSION_COLOR, look.glow);
  }

  rnd_ = look.rnd;
  startPos = self.Position();
  if (startPos.z < STILL_BELOW_Z) SetEnabled(false);
}

void Spactator::OnTick() {
  if (LevelManager::gameState != 1) return;
  timer += GetEngine().GetTime().DeltaTime();
  // Set from startPos rather than added to the current position, so hops never accumulate drift.
  Object().SetPosition(startPos + Vector3::Up() * HopHeight(timer, rnd_));
}

}  // namespace game
