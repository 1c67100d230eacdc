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

  // Nine-slice drawing: the sprite's outer `borderPixels` on every side keep their shape, drawn
  // at `unitsPerPixel` rectangle units per sprite pixel (clamped to half the rectangle), and only
  // the middle stretches, so a small rounded sprite makes crisp cards of any size. A border of 0
  // stretches the whole sprite. Preserve-aspect does not apply to a sliced image; horizontal and
  // vertical fills cut the sliced image, radial ones are drawn unsliced.
  float SliceBorder() const { return sliceBorder_; }
  float SliceUnitsPerPixel() const { return sliceUnitsPerPixel_; }
  void SetSlice(float borderPixels, float unitsPerPixel = 1.0f) {
    sliceBorder_ = borderPixels > 0.0f ? borderPixels : 0.0f;
    sliceUnitsPerPixel_ = unitsPerPixel > 0.0f ? unitsPerPixel : 0.0f;
  }

 private:
  const Sprite* sprite_ = nullptr;
  float fillAmount_ = 1.0f;
  FillMethod fillMethod_ = FillMethod::None;
  FillOrigin fillOrigin_ = FillOrigin::Left;
  bool fillClockwise_ = true;
  bool preserveAspect_ = false;
  float sliceBorder_ = 0.0f;
  float sliceUnitsPerPixel_ = 1.0f;
};

}  // namespace engine
