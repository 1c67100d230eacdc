/*
 * Decides from each reported size whether to ask for a width that restores the opening aspect,
 * remembering the request so that its own echo is not corrected again.
 */
#include "engine/platform/WindowShape.h"

#include <cmath>

namespace engine {

WindowShape::WindowShape(WindowSize opened)
    : aspect_(opened.height > 0 ? static_cast<double>(opened.width) / opened.height : 9.0 / 16.0),
      last_(opened) {}

std::optional<WindowSize> WindowShape::Resized(WindowSize now, bool maximizedOrFullscreen) {
  WindowSize before = last_;
  last_ = now;
  if (asked_ && *asked_ == now) {
    asked_.reset();
    return std::nullopt;
  }
  asked_.reset();
  if (maximizedOrFullscreen || playerChose_ || now.height <= 0 || now == before) return std::nullopt;
  if (now.height == before.height) {
    playerChose_ = true;
    return std::nullopt;
  }
  // Opened at 450x800, aspect_ is 0.5625, so a report of 500x1000 asks for 563x1000.
  WindowSize fitted{static_cast<int>(std::lround(now.height * aspect_)), now.height};
  if (fitted.width < 1 || fitted == now) return std::nullopt;
  asked_ = fitted;
  return fitted;
}

}  // namespace engine
