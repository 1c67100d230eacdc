#pragma once

// Keeps a resizable window at the game's aspect until the player asks for another shape.
//
// A resize that changes the height (a corner or the top or bottom edge dragged, or the window
// manager fitting the window to a screen) keeps the aspect: the width is set to suit the new
// height. A resize that keeps the height and changes only the width is the player dragging a
// side edge to get another shape; from then on every size is kept as it comes. A maximised or
// fullscreen window fills what it is given. The resize the correction itself causes is not a
// new request.

#include <optional>

namespace engine {

struct WindowSize {
  int width = 0;
  int height = 0;
  bool operator==(const WindowSize&) const = default;
};

class WindowShape {
 public:
  // The aspect to keep, from the size the window opened with.
  explicit WindowShape(WindowSize opened);

  // A resize the window system reported (window coordinates). Returns the size to ask for, or
  // nothing when the window is to stay as it is.
  std::optional<WindowSize> Resized(WindowSize now, bool maximizedOrFullscreen);

  bool PlayerChoseShape() const { return playerChose_; }

 private:
  double aspect_;  // width / height
  WindowSize last_;
  std::optional<WindowSize> asked_;
  bool playerChose_ = false;
};

}  // namespace engine
