#pragma once

// Keeps a screen-overlay rectangle clear of the screen's unsafe edges: the strips at the top and
// bottom that a notch, a camera cut-out, the system's bars or an advert banner cover.
//
// The insets are the UI module's safe area (pixels, from the platform or the command line) plus
// any extra room the game asks for (reference units: a banner at the bottom). A rectangle that
// stretches with its parent's top or bottom edge has that edge moved in; a rectangle pinned to
// one point moves as a whole, down when pinned in the upper half, up when in the lower half.
//
// Only the change of the insets is applied, so a script that also moves the rectangle keeps its
// own offset. Applied at start and on every frame tick.

#include "engine/core/Script.h"

namespace engine {

class SafeArea : public Script {
 public:
  // Which edges follow the insets.
  bool top = true;
  bool bottom = true;
  // Room asked for beyond the platform's insets, in reference units.
  float extraTop = 0.0f;
  float extraBottom = 0.0f;

  void OnStart() override { Apply(); }
  void OnTick() override { Apply(); }

  // The insets the rectangle is kept clear of now, in reference units.
  float TopInset() const;
  float BottomInset() const;
  void Apply();

 private:
  float appliedTop_ = 0.0f;
  float appliedBottom_ = 0.0f;
};

}  // namespace engine
