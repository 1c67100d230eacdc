#pragma once

// The root of a screen-overlay UI tree.
//
// Layout is authored on a 1080 x 1920 portrait reference and scaled to the screen by
//   scale = min(screenWidth / 1080, screenHeight / 1920).
// On every phone taller than 16:9 (all current portrait phones) that is "match the width": the
// canvas is always 1080 units wide and the extra height goes to the top and bottom margins, so
// nothing is ever cut off at the sides. A screen wider than 9:16 (a tablet, a desktop window)
// matches the height instead, so the reference layout still fits whole.
//
// The root's object is posed so that world coordinates of everything under it are screen
// pixels (origin bottom-left): position at the screen centre, scale (scale, scale, 1). A script
// that moves a panel down by 60 units moves it 60 pixels.
//
// Widgets that are not under an enabled UiRoot are world-space widgets: they are drawn where
// their object stands in the 3D world, through the main camera.

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class UiRoot : public Component {
 public:
  using ListedAs = UiRoot;
  UiRoot() { JoinKind<UiRoot>(); }
  static constexpr float REFERENCE_WIDTH = 1080.0f;
  static constexpr float REFERENCE_HEIGHT = 1920.0f;

  // Reference units to screen pixels for a screen of w x h pixels (1 for a degenerate screen).
  static float ScaleFor(int w, int h);

  // For the engine's current screen size.
  float Scale() const;
  Vector2 CanvasSize() const;  // in reference units
  Vector2 ScreenSize() const;  // in pixels

  // Puts the object at the pose described above (cheap when nothing changed).
  void ApplyPose() const;

 protected:
  void OnAttached() override;
};

}  // namespace engine
