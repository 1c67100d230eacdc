#pragma once

// A rectangle transform on a scene object: where a widget sits in its parent's rectangle.
//
// - anchorMin / anchorMax: fractions of the parent rectangle (0,0 bottom-left, 1,1 top-right).
//   Equal anchors pin a point, different ones stretch the rectangle with the parent.
// - size = parent size * (anchorMax - anchorMin) + sizeDelta.
// - pivot: the point of this rectangle (fractions of its size) that sits at the object's
//   position; scale and rotation (the object's local scale and Euler angles) turn about it.
// - anchoredPosition: the pivot relative to the anchor reference point, the point between the
//   anchors interpolated by the pivot.
//
// The object's local position and the rectangle are one state seen two ways. A write through
// the rectangle moves the object at once; a write to the object (SetPosition, Translate, ...)
// shows in the rectangle at its next read. When the parent rectangle is resized (the screen
// changed), the anchored position is kept and the object follows its anchors. Z is left alone.
//
// Rectangle units are the parent's local units: reference units under a screen-overlay root,
// whose world units are screen pixels; world units times the object's scale in the 3D world.
// An object whose parent has no rectangle anchors to its parent's origin with size sizeDelta.

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class UiRoot;

class UiRect : public Component {
 public:
  using ListedAs = UiRect;
  UiRect() { JoinKind<UiRect>(); }
  Vector2 AnchorMin() const { return anchorMin_; }
  Vector2 AnchorMax() const { return anchorMax_; }
  Vector2 Pivot() const { return pivot_; }
  Vector2 SizeDelta() const { return sizeDelta_; }
  Vector2 AnchoredPosition() const;

  void SetAnchorMin(Vector2 a);
  void SetAnchorMax(Vector2 a);
  void SetAnchors(Vector2 min, Vector2 max);
  void SetPivot(Vector2 p);  // keeps the anchored position: the rectangle moves around its pivot
  void SetSizeDelta(Vector2 s);
  void SetAnchoredPosition(Vector2 p);
  // Pinned anchors at `anchor`, pivot there too, at `offset` with the given size.
  void Place(Vector2 anchor, Vector2 offset, Vector2 size);
  // Fills the parent, inset by `inset` on every side.
  void Stretch(float inset = 0.0f);

  // The object's local scale and Euler angles.
  Vector3 LocalScale() const;
  void SetLocalScale(Vector3 s);
  Vector3 LocalEulerAngles() const;
  void SetLocalEulerAngles(Vector3 deg);

  // Width and height in the rectangle's own units (before its scale).
  Vector2 Size() const;
  // The rectangle in the object's local coordinates: bottom-left corner and size.
  Vector2 LocalMin() const;
  // World corners: bottom-left, top-left, top-right, bottom-right. Screen pixels for a
  // screen-overlay element, world coordinates otherwise.
  std::array<Vector3, 4> WorldCorners() const;

  // The enabled screen-overlay root above (or on) this object; nullptr for world-space UI and
  // under a disabled root (which hides its tree).
  UiRoot* Root() const;
  // Any root, enabled or not: false means a world-space widget.
  bool UnderRoot() const;
  bool OnScreen() const { return Root() != nullptr; }
  // Screen-overlay only: the centre in pixels, the axis-aligned bounds, and a point test that
  // honours rotation and scale.
  Vector2 ScreenCenter() const;
  ScreenRect ScreenBounds() const;
  bool ContainsScreenPoint(Vector2 p) const;

  // Brings the object and the rectangle into agreement (parents first). Every read does this;
  // the UI module also runs it top-down once per frame.
  void Sync() const;

 protected:
  void OnAttached() override;
  void OnHierarchyChanged() override;

 private:
  friend class UiSystem;
  UiRect* ParentRect() const;
  Vector2 ParentSize() const;
  Vector2 AnchorReference() const;
  void SyncSelf() const;
  // Tells the UI module that the rectangles below may have to follow.
  void InvalidateLayout() const;
  // The same, when this rectangle has something below it.
  void InvalidateBelow() const;
  // Edits a layout field: catches up with any object write first, then re-poses the object.
  // Only what hangs below can be left behind (a rectangle is placed in its parent's): without
  // children there is nothing for a layout to catch up with.
  template <class F>
  void Edit(F&& change) {
    Sync();
    change();
    ++layoutEdits_;
    SyncSelf();
    InvalidateBelow();
  }

  Vector2 anchorMin_{0.5f, 0.5f};
  Vector2 anchorMax_{0.5f, 0.5f};
  Vector2 pivot_{0.5f, 0.5f};
  Vector2 sizeDelta_{100.0f, 100.0f};
  mutable Vector2 anchored_;
  // What the last sync wrote, to tell the rectangle's own writes from a script's.
  mutable Vector3 syncedLocal_;
  mutable Vector2 syncedRef_;
  mutable bool synced_ = false;
  // Size() as last worked out, and what it was worked out from: the hierarchy (a new parent, a
  // rectangle or root added or gone), the layout fields of every rectangle, and the screen.
  Vector2 ComputeSize() const;
  mutable Vector2 size_;
  mutable uint64_t sizeHierarchy_ = 0;
  mutable uint64_t sizeEdits_ = 0;
  mutable int sizeWidth_ = -1;
  mutable int sizeHeight_ = -1;
  // Bumped by every change of any rectangle's layout fields (all engines share it: a change in
  // one only costs the others a recomputation).
  static inline uint64_t layoutEdits_ = 1;
};

}  // namespace engine
