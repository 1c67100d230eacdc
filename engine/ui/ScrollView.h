#pragma once

// A vertical scroll view. Its own rectangle is the viewport; the content rectangle (usually a
// child, taller than the viewport) slides up and down inside it. Widgets under the scroll view
// are clipped to the viewport, for drawing and for the pointer.
//
// Normalised position: 1 with the content's top at the viewport's top, 0 with its bottom at
// the viewport's bottom. It is read from where the content is, so it stays true when items are
// added or a script moves the content. Content no taller than the viewport reads 1 and is held
// at the top.
//
// A press on the scroll view or anything under it becomes a drag once the pointer has moved
// more than the drag threshold vertically; the content then follows the pointer, stopping at
// both ends (no elastic overshoot, no inertia), and the press no longer clicks anything.

#include "engine/core/Handle.h"
#include "engine/ui/Control.h"

namespace engine {

class UiRect;

class ScrollView : public Control {
 public:
  using ListedAs = ScrollView;
  ScrollView() { JoinKind<ScrollView>(); }
  static constexpr float DEFAULT_DRAG_THRESHOLD = 10.0f;  // screen pixels

  UiRect* Content() const { return content_.Get(); }
  void SetContent(UiRect* content) { content_ = content; }

  float NormalizedPosition() const;
  void SetNormalizedPosition(float p);  // clamped to [0, 1]

  // Moves the content up by dy screen pixels (down when negative), stopping at the ends.
  void DragBy(float dy);
  bool Dragging() const { return dragging_; }

  float DragThreshold() const { return dragThreshold_; }
  void SetDragThreshold(float px) { dragThreshold_ = px; }

  bool Clips() const { return clips_; }
  void SetClips(bool on) { clips_ = on; }

 private:
  friend class UiSystem;
  // Content and viewport extents along the viewport's local y.
  struct Extents {
    float viewMin, viewMax, contentMin, contentMax;
    float Range() const { return (contentMax - contentMin) - (viewMax - viewMin); }
  };
  bool Measure(Extents& e) const;
  void MoveContent(float localDy);

  Handle<UiRect> content_;
  float dragThreshold_ = DEFAULT_DRAG_THRESHOLD;
  bool clips_ = true;
  bool dragging_ = false;
};

}  // namespace engine
