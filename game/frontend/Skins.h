#pragma once

// The ball skins: one record per skin number, read from the "skins" asset (assets/skins.json).
// A bad or missing file gives one log line and the built-in classic ball, so the offense always
// has at least one ball.

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Engine;
struct Sprite;
}  // namespace engine

namespace game {

struct SkinRecord {
  std::string name;
  int price = 0;
  engine::Color color;   // the leather
  engine::Color accent;  // laces and stripes
  const engine::Sprite* icon = nullptr;
};

class Skins {
 public:
  // Read on every call (the file is tiny); the icons are drawn once and kept in the assets.
  static std::vector<SkinRecord> Catalog(engine::Engine& e);
};

}  // namespace game
