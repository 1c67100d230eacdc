/*
 * Hands out sprites by asset path, making the pixels only when the engine's assets have no sprite
 * added under that path yet. Pictures of a fixed size are looked up in the baked table first and
 * unpacked from runs of equal pixels; if the table has no entry, they are drawn instead. Result
 * icons skip the table because their size comes from the caller. The path is the only cache key,
 * so whatever changes a picture must also change its path.
 */
#include "game/scene/GeneratedArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "game/scene/BakedArt.h"

namespace game::art {

using namespace engine;

namespace {

// Drawn once per engine and kept in its assets, which outlive every scene load: the scene asks
// for the same sprites on every play, and a redraw would also make the renderer upload them again.
template <class Draw>
const Sprite* Once(Engine& e, const std::string& path, Draw draw) {
  if (const Sprite* s = e.GetAssets().AddedSprite(path)) return s;
  Picture pic = draw(FillMode::Quick);
  e.GetAssets().AddSprite(path, pic.width, pic.height, std::move(pic.rgba));
  return e.GetAssets().GetSprite(path);
}

}  // namespace

// Runs are pairs of a pixel count and a colour, and runCount counts pairs, hence the doubled
// bound. Pixels the runs don't reach stay zero, which is fully transparent, and runs past the
// picture's end are cut off.
std::vector<uint8_t> Unpack(const BakedPicture& picture) {
  std::vector<uint8_t> rgba(static_cast<size_t>(picture.width) * static_cast<size_t>(picture.height) * 4);
  size_t at = 0;
  for (size_t i = 0; i + 1 < picture.runCount * 2; i += 2) {
    const uint32_t count = picture.runs[i], c = picture.runs[i + 1];
    // The lowest byte is red and the highest alpha: 0xFF0000FF unpacks to 255, 0, 0, 255, opaque
    // red.
    const uint8_t px[4] = {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8),
                           static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 24)};
    for (uint32_t k = 0; k < count && at + 4 <= rgba.size(); ++k, at += 4)
      std::copy(px, px + 4, rgba.begin() + static_cast<std::ptrdiff_t>(at));
  }
  return rgba;
}

namespace {

// A picture of a fixed size: unpacked from the build's bake, or drawn where the build has none.
template <class Draw>
const Sprite* Fixed(Engine& e, const std::string& path, Draw draw) {
  if (const Sprite* s = e.GetAssets().AddedSprite(path)) return s;
  if (const BakedPicture* baked = FindBakedPicture(path)) {
    e.GetAssets().AddSprite(path, baked->width, baked->height, Unpack(*baked));
    return e.GetAssets().GetSprite(path);
  }
  return Once(e, path, draw);
}

}  // namespace

const Sprite* RoundedPlate(Engine& e) {
  return Fixed(e, ArtPath(Art::RoundedPlate), [](FillMode m) { return DrawArt(Art::RoundedPlate, m); });
}

const Sprite* PlateRim(Engine& e) {
  return Fixed(e, ArtPath(Art::PlateRim), [](FillMode m) { return DrawArt(Art::PlateRim, m); });
}

const Sprite* RoundBadge(Engine& e, bool reached, bool final) {
  // Both flags go into the path as well as the drawing, so the two must be passed alike.
  return Fixed(e, BadgePath(reached, final),
               [reached, final](FillMode m) { return DrawBadge(reached, final, m); });
}

const Sprite* Coin(Engine& e) {
  return Fixed(e, ArtPath(Art::Coin), [](FillMode m) { return DrawArt(Art::Coin, m); });
}

const Sprite* Disc(Engine& e) {
  return Fixed(e, ArtPath(Art::Disc), [](FillMode m) { return DrawArt(Art::Disc, m); });
}

const Sprite* Tick(Engine& e) {
  return Fixed(e, ArtPath(Art::Tick), [](FillMode m) { return DrawArt(Art::Tick, m); });
}

const Sprite* ArrowDown(Engine& e) {
  return Fixed(e, ArtPath(Art::ArrowDown), [](FillMode m) { return DrawArt(Art::ArrowDown, m); });
}

const Sprite* Result(Engine& e, ResultIcon icon, int pixels) {
  // Clamped before the path is built, so requests for 1500 and 2000 pixels share the one sprite
  // ending in "_1024".
  pixels = std::clamp(pixels, 32, 1024);
  std::string path =
      "Generated/Result" + std::to_string(static_cast<int>(icon)) + "_" + std::to_string(pixels);
  return Once(e, path, [icon, pixels](FillMode m) { return DrawResult(icon, pixels, m); });
}

}  // namespace game::art
