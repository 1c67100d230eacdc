/*
 * Scales the reference canvas to the current screen and poses the root's object to match. Scale,
 * canvas size and pose are all derived from the input module's screen size on each call, so a
 * resize needs no notification here. UiRect calls ApplyPose when it syncs a root.
 */
#include "engine/ui/UiRoot.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/ui/UiRect.h"

namespace engine {

float UiRoot::ScaleFor(int w, int h) {
  // Also keeps CanvasSize from dividing by zero.
  if (w <= 0 || h <= 0) return 1.0f;
  // A 1080 x 2400 screen gives min(1, 1.25) = 1.
  return std::min(static_cast<float>(w) / REFERENCE_WIDTH, static_cast<float>(h) / REFERENCE_HEIGHT);
}

Vector2 UiRoot::ScreenSize() const {
  const Input& in = GetEngine().GetInput();
  return {static_cast<float>(in.ScreenWidth()), static_cast<float>(in.ScreenHeight())};
}

float UiRoot::Scale() const {
  const Input& in = GetEngine().GetInput();
  return ScaleFor(in.ScreenWidth(), in.ScreenHeight());
}

Vector2 UiRoot::CanvasSize() const {
  float s = Scale();
  Vector2 px = ScreenSize();
  return {px.x / s, px.y / s};
}

void UiRoot::ApplyPose() const {
  SceneObject& obj = Object();
  float s = Scale();
  Vector2 px = ScreenSize();
  Vector3 pos{px.x * 0.5f, px.y * 0.5f, 0.0f};
  // Writes only on change: a pose write dirties the whole subtree's world transforms.
  if (obj.Position() != pos) obj.SetPosition(pos);
  if (obj.Rotation() != Quaternion::Identity()) obj.SetRotation(Quaternion::Identity());
  Vector3 scale{s, s, 1.0f};
  // The scale wanted is a world scale, so the parent's is divided out: under a parent scaled by 2,
  // a wanted 1 becomes a local 0.5. A zero axis is left undivided.
  if (SceneObject* parent = obj.Parent()) {
    Vector3 ps = parent->LossyScale();
    for (int i = 0; i < 3; ++i)
      if (ps[i] != 0.0f) scale[i] /= ps[i];
  }
  if (obj.LocalScale() != scale) obj.SetLocalScale(scale);
}

void UiRoot::OnAttached() {
  // Children look for a UiRect on their parent to get its size.
  if (!Object().GetComponent<UiRect>()) Object().AddComponent<UiRect>();
  ApplyPose();
}

}  // namespace engine
