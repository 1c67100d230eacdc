#pragma once

// The inspector's game tabs: the match state (LevelManager's statics), the analytics stream as
// each SDK stand-in received it, and the ads service. The player's name and the SDK keys are
// shown as "(hidden)": what is on screen may end up in a bug report's screenshot.

namespace engine {
class Engine;
class InspectorHost;
}  // namespace engine

namespace sdk {
struct DesktopSdks;
}

namespace gridiron {

// Adds the engine's tabs and the game's. The stand-ins keep their last calls from now on.
void AddGameInspector(engine::InspectorHost& host, engine::Engine& engine, const sdk::DesktopSdks& sdks);

}  // namespace gridiron
