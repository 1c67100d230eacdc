#pragma once

// Sprites the game draws itself (kept in the assets under "Generated/"): the rounded plate of
// cards and buttons, round badges, the coin, the icons of the result panels and the parts of the
// settings' controls. The ones of a fixed size are drawn at build time (tools/artgen) and only
// unpacked at start-up; the result icons take the screen's size and are drawn when first asked for.
//
// Nothing here is drawn larger than it was made: the plates are nine-sliced (their corners keep
// their size on a card of any size), and the pictures shown large take the number of screen
// pixels they will cover, so they are drawn for the screen they are shown on.

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Engine;
struct Sprite;
}  // namespace engine

namespace game::art {

// A white rounded rectangle, meant to be drawn nine-sliced with the border below.
const engine::Sprite* RoundedPlate(engine::Engine& e);
// Its rim alone: a thin rounded outline over the plate's edge, same slicing.
const engine::Sprite* PlateRim(engine::Engine& e);
// The plates' slice border in sprite pixels, and the rectangle units per sprite pixel that give
// a corner radius of 26 units (twice the pixels the reference canvas needs, so a screen up to
// twice the reference size still draws the corners without scaling them up).
constexpr float PLATE_BORDER = 64.0f;
constexpr float PLATE_UNITS_PER_PIXEL = 0.5f;
// A round's badge: reached (gold star) or ahead (grey); the final's badge is a trophy cup.
const engine::Sprite* RoundBadge(engine::Engine& e, bool reached, bool final);
const engine::Sprite* Coin(engine::Engine& e);
// A plain white disc (tinted by the image's colour): a slider's knob.
const engine::Sprite* Disc(engine::Engine& e);
// A white tick on a clear ground: a check box's mark.
const engine::Sprite* Tick(engine::Engine& e);
// A white arrow pointing down: the pass hint's.
const engine::Sprite* ArrowDown(engine::Engine& e);
// The pictures of the result panels: a shape on a coloured disc.
enum class ResultIcon { Check, Star, Trophy, Cross, Flag, DownArrow };
// `pixels`: the size on screen, rounded up; the sprite is made at that size.
const engine::Sprite* Result(engine::Engine& e, ResultIcon icon, int pixels);

// The same pictures as pixels, without an engine: what the functions above store (rows top-down,
// RGBA, 8 bits a channel).
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
};
// How a picture's shapes are laid down. Quick steps over the runs of pixels that a shape's
// distance shows it leaves alone or covers whole; EveryPixel asks the shape at each pixel (slow:
// the drawing that the quick one must equal byte for byte).
enum class FillMode { Quick, EveryPixel };
enum class Art { RoundedPlate, PlateRim, Coin, Disc, Tick, ArrowDown };
Picture DrawArt(Art art, FillMode mode);
constexpr Art ALL_ART[] = {Art::RoundedPlate, Art::PlateRim, Art::Coin, Art::Disc, Art::Tick, Art::ArrowDown};
Picture DrawBadge(bool reached, bool final, FillMode mode);
Picture DrawResult(ResultIcon icon, int pixels, FillMode mode);
// The asset paths of the pictures of a fixed size, "Generated/...".
std::string ArtPath(Art art);
std::string BadgePath(bool reached, bool final);

}  // namespace game::art
