#pragma once

// A ball skin: its number, name, shop icon and price, and the colours its ball is made of.
//
// The records come from the "skins" asset (assets/skins.json), one per skin, each with an "id":
// the skin number that indexes the player's skins, the shop items and the balls of the offense.
// The catalog is the records in id order; the ids must run 0, 1, 2 ... without a gap. Whatever
// the file gets wrong (missing, no skins, an entry without an id or a name, an id twice, a gap,
// a negative price) gives one log line naming skins.json and the problem, and the catalog keeps
// what is sound: never fewer than one skin, the classic ball as skin 0. A field of the wrong type
// (a price that is no whole number, a colour that is not [r, g, b] bytes) falls back to its
// default alone; a name over 256 bytes or not UTF-8 leaves its entry out; records past the
// 256th are left out.

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Engine;
struct Sprite;
}  // namespace engine

namespace game {

class Skins {
 public:
  Skins(int id, std::string name, int priceInGold, engine::Color leatherColor, engine::Color accentColor);

  int GetID() const { return ID; }
  const std::string& SkinName() const { return skinName; }
  // Drawn from the skin's colours when the catalog is read; lives as long as the engine.
  const engine::Sprite* GetIcon() const { return icon; }
  int Price() const { return price; }  // gold, never negative
  engine::Color Leather() const { return leather; }
  engine::Color Accent() const { return accent; }  // laces and stripes

  // Read and checked once per engine, at the first call (the first scene build); later calls
  // return the same records, so later edits of the asset are not seen.
  static const std::vector<Skins>& Catalog(engine::Engine& e);

 private:
  friend class SkinCatalog;
  int ID;
  std::string skinName;
  const engine::Sprite* icon = nullptr;
  int price;
  engine::Color leather;
  engine::Color accent;
};

}  // namespace game
