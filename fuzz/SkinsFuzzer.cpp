// The skins asset as the game reads it: the checked catalog of an engine whose "skins" record is
// the input (or missing, when the input is not JSON).

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "game/frontend/Skins.h"

#include "FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Engine e(engine::EngineConfig{});
  std::string error;
  if (auto json = engine::Assets::ParseJson(fuzz::Bytes(data, size), error))
    e.GetAssets().AddJson("skins", *json);
  const std::vector<game::Skins>& skins = game::Skins::Catalog(e);
  if (skins.empty()) __builtin_trap();  // the catalog promises the classic ball at least
  size_t letters = 0;
  for (const game::Skins& s : skins) letters += s.SkinName().size();
  volatile size_t sink = letters;
  (void)sink;
  return 0;
}
