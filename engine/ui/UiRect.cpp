/*
 * Keeps a rectangle's layout fields and its object's local position in agreement, and answers
 * size, corner and hit-test queries from the result. Edits go through Edit: sync, change the
 * field, sync again, then flag the layout when the object has children. Reads that depend on
 * position first run Sync, which walks up the parent rectangles so that each is posed before the
 * one below it. Sizes depend on ancestors too, but come from a cache and need no sync.
 */
#include "engine/ui/UiRect.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiSystem.h"

namespace engine {

namespace {
Vector2 Lerp2(Vector2 a, Vector2 b, Vector2 t) { return {a.x + (b.x - a.x) * t.x, a.y + (b.y - a.y) * t.y}; }

float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }
}  // namespace

void UiRect::OnAttached() {
  SyncSelf();
  InvalidateLayout();
}

// A new parent means the local position is now relative to another rectangle.
void UiRect::OnHierarchyChanged() {
  // The stored anchored position was measured in the old parent, so the next sync derives it
  // afresh from wherever the object then stands.
  synced_ = false;
  InvalidateLayout();
}

void UiRect::InvalidateLayout() const {
  if (auto* ui = Object().GetEngine().Module<UiSystem>()) ui->InvalidateLayout();
}

void UiRect::InvalidateBelow() const {
  if (Object().ChildCount() > 0) InvalidateLayout();
}

// Looks at the direct parent only: a plain object in between ends the chain, leaving a zero parent
// size and a zero anchor reference.
UiRect* UiRect::ParentRect() const {
  SceneObject* parent = Object().Parent();
  return parent ? parent->GetComponent<UiRect>() : nullptr;
}

Vector2 UiRect::ParentSize() const {
  UiRect* parent = ParentRect();
  return parent ? parent->Size() : Vector2{};
}

Vector2 UiRect::Size() const {
  Engine& engine = Object().GetEngine();
  const Input& in = engine.GetInput();
  // sizeEdits_ starts at 0 and layoutEdits_ at 1, so the first read computes. After that, an edit
  // to any rectangle makes this one recompute once, since an ancestor may have changed.
  if (sizeEdits_ != layoutEdits_ || sizeHierarchy_ != engine.HierarchyVersion() ||
      sizeWidth_ != in.ScreenWidth() || sizeHeight_ != in.ScreenHeight()) {
    size_ = ComputeSize();
    sizeEdits_ = layoutEdits_;
    sizeHierarchy_ = engine.HierarchyVersion();
    sizeWidth_ = in.ScreenWidth();
    sizeHeight_ = in.ScreenHeight();
  }
  return size_;
}

Vector2 UiRect::ComputeSize() const {
  if (const auto* root = Object().GetComponent<UiRoot>()) return root->CanvasSize();
  Vector2 ps = ParentSize();
  // With a parent 1080 wide, anchors 0 and 1 and a sizeDelta of -40, the width is 1080 * 1 - 40 =
  // 1040.
  return {ps.x * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
          ps.y * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
}

Vector2 UiRect::LocalMin() const {
  Vector2 size = Size();
  // A root ignores its own pivot_, because its pose puts the object at the screen centre.
  Vector2 pivot = Object().GetComponent<UiRoot>() ? Vector2{0.5f, 0.5f} : pivot_;
  return {-pivot.x * size.x, -pivot.y * size.y};
}

Vector2 UiRect::AnchorReference() const {
  UiRect* parent = ParentRect();
  if (!parent) return {};
  Vector2 ps = parent->Size();
  Vector2 pmin = parent->LocalMin();
  // For a parent 400 wide with a centred pivot, anchors 0 and 1 and a pivot of 0.25, x is -200 +
  // 400 * 0.25 = -100.
  Vector2 a = Lerp2(anchorMin_, anchorMax_, pivot_);
  return {pmin.x + ps.x * a.x, pmin.y + ps.y * a.y};
}

void UiRect::SyncSelf() const {
  if (const auto* root = Object().GetComponent<UiRoot>()) {
    root->ApplyPose();
    return;
  }
  SceneObject& obj = Object();
  Vector2 ref = AnchorReference();
  Vector3 local = obj.LocalPosition();
  if (!synced_) {
    anchored_ = {local.x - ref.x, local.y - ref.y};
  } else if (local != syncedLocal_) {
    // Moved through the object since the last sync: relative to the reference it was placed by.
    anchored_ = {local.x - syncedRef_.x, local.y - syncedRef_.y};
  }
  // Say the last sync had reference 100 and anchored 20, so local 120. If the parent grows and the
  // reference becomes 150, the object moves to 170. Had a script moved it to 130 first, anchored
  // would become 30 and the object would land at 180.
  Vector3 want{ref.x + anchored_.x, ref.y + anchored_.y, local.z};
  if (want != local) obj.SetLocalPosition(want);
  syncedLocal_ = want;
  syncedRef_ = ref;
  synced_ = true;
}

void UiRect::Sync() const {
  if (UiRect* parent = ParentRect()) parent->Sync();
  SyncSelf();
}

Vector2 UiRect::AnchoredPosition() const {
  Sync();
  return anchored_;
}

void UiRect::SetAnchorMin(Vector2 a) {
  Edit([&] { anchorMin_ = a; });
}
void UiRect::SetAnchorMax(Vector2 a) {
  Edit([&] { anchorMax_ = a; });
}
void UiRect::SetAnchors(Vector2 min, Vector2 max) {
  Edit([&] {
    anchorMin_ = min;
    anchorMax_ = max;
  });
}
void UiRect::SetPivot(Vector2 p) {
  Edit([&] { pivot_ = p; });
}
void UiRect::SetSizeDelta(Vector2 s) {
  Edit([&] { sizeDelta_ = s; });
}
void UiRect::SetAnchoredPosition(Vector2 p) {
  // The sync that Edit runs beforehand matters here: without it, a pending object move would look
  // new to the second sync and overwrite p.
  Edit([&] { anchored_ = p; });
}

void UiRect::Place(Vector2 anchor, Vector2 offset, Vector2 size) {
  Edit([&] {
    anchorMin_ = anchor;
    anchorMax_ = anchor;
    // Sharing the anchor makes the offset run corner to corner: with anchor (1, 1), a negative
    // offset moves the rectangle inwards from the parent's top right.
    pivot_ = anchor;
    sizeDelta_ = size;
    anchored_ = offset;
  });
}

void UiRect::Stretch(float inset) {
  Edit([&] {
    anchorMin_ = {0.0f, 0.0f};
    anchorMax_ = {1.0f, 1.0f};
    pivot_ = {0.5f, 0.5f};
    sizeDelta_ = {-2.0f * inset, -2.0f * inset};
    anchored_ = {};
  });
}

Vector3 UiRect::LocalScale() const { return Object().LocalScale(); }
void UiRect::SetLocalScale(Vector3 s) { Object().SetLocalScale(s); }
Vector3 UiRect::LocalEulerAngles() const { return Object().LocalEulerAngles(); }
void UiRect::SetLocalEulerAngles(Vector3 deg) { Object().SetLocalEulerAngles(deg); }

std::array<Vector3, 4> UiRect::WorldCorners() const {
  Sync();
  Vector2 mn = LocalMin();
  Vector2 size = Size();
  const SceneObject& obj = Object();
  return {obj.TransformPoint({mn.x, mn.y, 0.0f}), obj.TransformPoint({mn.x, mn.y + size.y, 0.0f}),
          obj.TransformPoint({mn.x + size.x, mn.y + size.y, 0.0f}),
          obj.TransformPoint({mn.x + size.x, mn.y, 0.0f})};
}

UiRoot* UiRect::Root() const {
  // A disabled root does not end the search; an enabled one higher up still counts.
  for (const SceneObject* o = &Object(); o; o = o->Parent())
    if (auto* root = o->GetComponent<UiRoot>(); root && root->Enabled()) return root;
  return nullptr;
}

bool UiRect::UnderRoot() const { return Object().GetComponentInParents<UiRoot>() != nullptr; }

Vector2 UiRect::ScreenCenter() const {
  auto c = WorldCorners();
  // Opposite corners, so the midpoint is the centre under rotation as well.
  return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

ScreenRect UiRect::ScreenBounds() const {
  auto c = WorldCorners();
  ScreenRect r{c[0].x, c[0].y, c[0].x, c[0].y};
  for (const Vector3& p : c) {
    r.xMin = std::min(r.xMin, p.x);
    r.yMin = std::min(r.yMin, p.y);
    r.xMax = std::max(r.xMax, p.x);
    r.yMax = std::max(r.yMax, p.y);
  }
  return r;
}

bool UiRect::ContainsScreenPoint(Vector2 p) const {
  auto c = WorldCorners();
  // Inside a convex quad: on the same side of all four edges, whichever way round it winds
  // (a negative scale mirrors it). Edges count as inside.
  float sign = 0.0f;
  for (int i = 0; i < 4; ++i) {
    Vector2 a{c[i].x, c[i].y};
    Vector2 b{c[(i + 1) % 4].x, c[(i + 1) % 4].y};
    float side = Cross(b - a, p - a);
    if (side == 0.0f) continue;
    if (sign == 0.0f)
      sign = side;
    else if ((side > 0.0f) != (sign > 0.0f))
      return false;
  }
  // All four on an edge means a degenerate rectangle: no area, nothing to hit.
  return sign != 0.0f;
}

}  // namespace engine
