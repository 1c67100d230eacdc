#pragma once

// Sprites the game draws itself at start-up (kept in the assets under "Generated/"): the rounded
// plate of cards and buttons, round badges, the coin, the faces of the result panels and the
// parts of the settings' controls.

namespace engine {
class Engine;
struct Sprite;
}  // namespace engine

namespace game::art {

const engine::Sprite* RoundedPlate(engine::Engine& e);
// A round's badge: reached (gold star) or ahead (grey); the final's badge is a trophy cup.
const engine::Sprite* RoundBadge(engine::Engine& e, bool reached, bool final);
const engine::Sprite* Coin(engine::Engine& e);
// A plain white disc (tinted by the image's colour): a slider's knob.
const engine::Sprite* Disc(engine::Engine& e);
// A white tick on a clear ground: a check box's mark.
const engine::Sprite* Tick(engine::Engine& e);
// A white arrow pointing down: the pass hint's.
const engine::Sprite* ArrowDown(engine::Engine& e);
// Happy or sad faces, a few variants each.
const engine::Sprite* Smiley(engine::Engine& e, bool happy, int variant);

}  // namespace game::art
