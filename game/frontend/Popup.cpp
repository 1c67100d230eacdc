/*
 * Drives scale, height and alpha from the tick, with finished marking the turn from fading in to
 * fading out.
 */
#include "game/frontend/Popup.h"

#include "engine/ui/PanelGroup.h"

namespace game {

using namespace engine;

void Popup::OnStart() { Object().SetLocalScale(Vector3::Zero()); }

void Popup::OnTick() {
  SceneObject& o = Object();
  PanelGroup& g = Deref(o.GetComponent<PanelGroup>());
  float dt = GetEngine().GetTime().DeltaTime();
  if (g.Alpha() < 1.0f && !finished) {
    g.SetAlpha(g.Alpha() + 2.0f * dt);
    o.Translate(Vector3::Up() * (dt / 2.0f));
    // Without this flag the first drop below 1 would start the fade-in again. The tick that sets
    // it also takes the first fade-out step below.
    if (g.Alpha() >= 1.0f) finished = true;
  }
  o.SetLocalScale(Vector3::Lerp(o.LocalScale(), Vector3::One() * 0.01f, 4.0f * dt));
  if (g.Alpha() > 0.0f && finished) {
    o.Translate(Vector3::Up() * (dt / 2.0f));
    g.SetAlpha(g.Alpha() - 0.75f * dt);
  }
}

}  // namespace game
