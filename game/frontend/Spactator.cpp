/*
 * Dresses one crowd figure at start, then bounces it each tick while the match state is 1. The
 * start hook takes its draws outside the component checks, so a figure uses four whatever parts it
 * has. It also stores the base position and rate that the tick hook reads.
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
  if (h < 0.0f)
    h += 1.0f;
  else if (h > 1.0f)
    h -= 1.0f;
  return h;
}

void Spactator::OnStart() {
  Random& rng = GetEngine().GetPresentationRandom();
  SceneObject& self = Object();
  // A hidden figure still takes its draws, so the figures after it get the same ones either way.
  if (rng.Value() < HIDDEN_SHARE) self.SetActive(false);

  // Squaring the draw favours skin1: 0.5 blends only 0.25 of the way to skin2.
  float r = rng.Value();
  if (SceneObject* first = self.Child(0))
    if (auto* head = first->GetComponent<MeshRenderer>())
      head->GetMaterial().SetColor(Color::Lerp(skin1, skin2, r * r));

  // At most half a turn either way, so one wrap is enough: 0.9 + 0.3 = 1.2 becomes 0.2.
  float shift = rng.Value() - 0.5f;
  if (auto* body = self.GetComponent<MeshRenderer>()) {
    Material& m = body->GetMaterial();
    Hsv hsv = RGBToHSV(m.GetColor());
    Color c = HSVToRGB(ShiftHue(hsv.h, shift), hsv.s, hsv.v);
    m.SetColor(c);
    m.SetColor(Material::EMISSION_COLOR, c / 6.0f);
  }

  rnd_ = rng.Value();
  startPos = self.Position();
  if (startPos.z < STILL_BELOW_Z) SetEnabled(false);
}

void Spactator::OnTick() {
  if (LevelManager::gameState != 1) return;
  timer += GetEngine().GetTime().DeltaTime();
  // Set from startPos, not added to the last position, so hops cannot drift; the peak is 1 / 1.5,
  // about 0.67 units.
  Object().SetPosition(startPos + Vector3::Up() * (std::fabs(std::sin(timer * 3.0f * (rnd_ + 1.0f))) / 1.5f));
}

}  // namespace game
