#pragma once

// The flag sprites, handed out on every scene load and kept in statics (assets are never
// unloaded, so the pointers stay valid across loads). The flags' folder is listed and decoded
// once per engine; later loads get the same sprites again.

#include <vector>

#include "engine/core/Script.h"

namespace engine {
struct Sprite;
}

namespace game {

class FlagsAndNames : public engine::Script {
 public:
  static std::vector<const engine::Sprite*> sprites;
  static const engine::Sprite* us;
  static const engine::Sprite* ge;
  static const engine::Sprite* fr;
  static const engine::Sprite* ru;
  static const engine::Sprite* ja;
  static const engine::Sprite* uk;
  static void ResetStatics();

  bool isLoaded = false;
  void OnCreate() override;
};

}  // namespace game
