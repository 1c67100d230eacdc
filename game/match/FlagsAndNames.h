#pragma once

// The flag sprites, handed out on every scene load and kept in statics (assets are never
// unloaded, so the sprites stay valid across loads). The flags' folder is listed and decoded
// once per engine; later loads get the same sprites again. Nothing is decoded while the scene is
// built (the menu shows no flag): a named flag is decoded the first time it is read, the whole
// list the first time it is read (only a pick among every flag needs it).

#include <cstddef>
#include <vector>

#include "engine/core/Script.h"

namespace engine {
struct Sprite;
}

namespace game {

struct FlagSet;

// One of the named flags; reads as its sprite (nullptr if it did not load).
class FlagRef {
 public:
  operator const engine::Sprite*() const;
  const engine::Sprite* operator->() const { return *this; }

 private:
  friend class FlagsAndNames;
  FlagSet* set_ = nullptr;
  int index_ = 0;
};

// Every asset under Flags/32/ in path order, as the assets list them (nullptr for one that is
// not a sprite or did not load).
class FlagList {
 public:
  using Sprites = std::vector<const engine::Sprite*>;
  bool empty() const { return All().empty(); }
  size_t size() const { return All().size(); }
  const engine::Sprite* operator[](size_t i) const { return All()[i]; }
  Sprites::const_iterator begin() const { return All().begin(); }
  Sprites::const_iterator end() const { return All().end(); }
  operator const Sprites&() const { return All(); }
  friend bool operator==(const FlagList& a, const Sprites& b) { return a.All() == b; }

 private:
  friend class FlagsAndNames;
  friend struct FlagSet;
  const Sprites& All() const;
  FlagSet* set_ = nullptr;
};

class FlagsAndNames : public engine::Script {
 public:
  static FlagList sprites;
  static FlagRef us;
  static FlagRef ge;
  static FlagRef fr;
  static FlagRef ru;
  static FlagRef ja;
  static FlagRef uk;
  static void ResetStatics();

  bool isLoaded = false;
  void OnCreate() override;
};

}  // namespace game
