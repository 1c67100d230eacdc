#include "GameRun.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/core/MemoryPreferences.h"
#include "game/match/FlagsAndNames.h"
#include "game/match/LevelManager.h"
#include "game/scene/GameInstall.h"

namespace fuzz {

namespace {

constexpr int EMPTY_SCENE = 99;

const std::string& ShippedNames() {
  static const std::string names = [] {
    std::ifstream in(std::string(GD_DEFAULT_ASSET_DIR) + "/names.txt", std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }();
  return names;
}

bool WholeNumber(std::string_view s, int& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return !s.empty() && ec == std::errc() && p == s.data() + s.size();
}

}  // namespace

// One engine for the whole run: building it draws the scene's sprites, which costs far more than
// a scene load. Between inputs it loads an empty scene, so that what the game's scripts write
// as they go lands in the store being dropped, then gets the next input's store and the game
// scene again.
engine::Engine& SharedEngine() {
  static engine::Engine* e = [] {
    engine::EngineConfig config;
    config.fixedDt = 1.0 / 60.0;
    config.seed = 7;
    config.assetDir = GD_DEFAULT_ASSET_DIR;
    auto* en = new engine::Engine(config);
    en->SetHookFailureHandler([](const std::string& what) {
      std::fprintf(stderr, "fuzz: a script hook failed: %s\n", what.c_str());
      std::abort();
    });
    game::InstallGame(*en, game::GameInstallOptions{});
    en->RegisterScene(EMPTY_SCENE, [](engine::Engine&) {});
    return en;
  }();
  return *e;
}

void RunGame(std::string_view storedValues, const std::optional<std::string>& names) {
  engine::Engine& e = SharedEngine();
  e.LoadScene(EMPTY_SCENE);
  e.Step();
  game::LevelManager::ResetStatics();
  game::FlagsAndNames::ResetStatics();

  auto prefs = std::make_unique<engine::MemoryPreferences>();
  bool inGame = false;
  int frames = 3;
  size_t start = 0;
  while (start < storedValues.size()) {
    size_t end = storedValues.find('\n', start);
    if (end == std::string_view::npos) end = storedValues.size();
    const std::string_view line = storedValues.substr(start, end - start);
    start = end + 1;
    const size_t eq = line.find('=');
    const std::string key(line.substr(0, eq));
    const std::string_view value = eq == std::string_view::npos ? std::string_view() : line.substr(eq + 1);
    int n = 0;
    if (key == "@inGame") {
      inGame = value == "1";
    } else if (key == "@frames") {
      if (WholeNumber(value, n) && n >= 1 && n <= 8) frames = n;
    } else if (WholeNumber(value, n)) {
      prefs->Preload(key, n);
    } else {
      prefs->Preload(key, std::string(value));
    }
  }
  e.SetPreferences(std::move(prefs));
  // The shipped names, unless the input brings its own.
  e.GetAssets().AddText("names", names ? *names : ShippedNames());
  game::LevelManager::inGame = inGame;
  e.LoadScene(0);
  for (int i = 0; i < frames; ++i) e.Step();
}

}  // namespace fuzz
