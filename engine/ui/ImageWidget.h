#pragma once

// An image: a sprite, or a plain rectangle of its colour when there is none.
//
// The fill amount is kept in [0, 1]: a write outside shows as the nearest end, and a read
// returns that clamped value. It is stored whatever the fill method; only a method other than
// None makes it visible.

#include "engine/ui/UiTypes.h"
#include "engine/ui/Widget.h"

namespace engine {

struct Sprite;

class ImageWidget : public Widget {
 public:
  using ListedAs = ImageWidget;
  ImageWidget() : Widget(true) { JoinKind<ImageWidget>(); }

  // Sprites belong to the asset store (or another owner that outlives the widget).
  const Sprite* GetSprite() const { return sprite_; }
  void SetSprite(const Sprite* s) { sprite_ = s; }

  float FillAmount() const { return fillAmount_; }
  void SetFillAmount(float f);

  FillMethod GetFillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m) { fillMethod_ = m; }
  FillOrigin GetFillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(FillOrigin o) { fillOrigin_ = o; }
  // Radial fills only: the sweep turns clockwise from the origin (else counter-clockwise).
  bool FillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool on) { fillClockwise_ = on; }

  // Draw the sprite at its own aspect ratio, as large as fits, centred in the rectangle.
  bool PreserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool on) { preserveAspect_ = on; }

 private:
  const Sprite* sprite_ = nullptr;
  float fillAmount_ = 1.0f;
  FillMethod fillMethod_ = FillMethod::None;
  FillOrigin fillOrigin_ = FillOrigin::Left;
  bool fillClockwise_ = true;
  bool preserveAspect_ = false;
};

}  // namespace engine
