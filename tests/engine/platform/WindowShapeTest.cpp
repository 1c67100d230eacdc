/*
 * Feeds each case's window sizes, in order, to a fresh WindowShape and compares the size it asks
 * for after each one. The steps of a case share one object, because an answer may depend on what
 * came before: the resize that follows a correction must ask for nothing.
 */
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "engine/platform/WindowShape.h"

namespace engine {
namespace {

TEST(WindowShape, KeepsThePortraitAspectUntilThePlayerDragsASideEdge) {
  struct Step {
    WindowSize reported;
    bool filling;
    std::optional<WindowSize> asked;
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    bool chose;
  } cases[] = {
      {"the window manager makes it shorter: narrower too",
       {{{540, 800}, false, WindowSize{450, 800}}},
       false},
      {"a corner dragged: the width follows the height",
       {{{700, 1200}, false, WindowSize{675, 1200}}},
       false},
      {"the correction's own resize is no new request",
       {{{700, 1200}, false, WindowSize{675, 1200}}, {{675, 1200}, false, std::nullopt}},
       false},
      {"a side edge dragged: the player's shape, kept from then on",
       {{{900, 960}, false, std::nullopt}, {{900, 700}, false, std::nullopt}},
       true},
      {"maximised or fullscreen: fills the screen", {{{1920, 1080}, true, std::nullopt}}, false},
      {"the same size again: nothing", {{{540, 960}, false, std::nullopt}}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The start sets the ratio to keep, 540 / 960 = 0.5625, so a height of 1200 asks for width 675
    // and a height of 800 for 450.
    WindowShape shape({540, 960});
    for (const Step& s : c.steps) EXPECT_EQ(shape.Resized(s.reported, s.filling), s.asked);
    EXPECT_EQ(shape.PlayerChoseShape(), c.chose);
  }
}

}  // namespace
}  // namespace engine
