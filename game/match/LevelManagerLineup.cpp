// The line-up of every play: where the offense starts, the defender groups, the goalkeeper, and
// the opponent's name and flag.

#include <cmath>

#include "engine/core/Assets.h"
#include "engine/core/Format.h"
#include "engine/core/Random.h"
#include "engine/core/Utf8.h"
#include "engine/ui/ImageWidget.h"
#include "game/match/FlagsAndNames.h"
#include "game/match/LevelManager.h"
#include "game/offense/PlayerController.h"

namespace game {

using namespace engine;

void LevelManager::GenerateEnemies() {
  Engine& e = GetEngine();
  Random& rng = e.GetRandom();
  float d = difficulty;
  startDistance = rng.Range(0.0f, 50.0f + 15.0f * d) + 70.0f;
  bool firstMatch = Level == 1 && seasonN == 1 && yourScore == 0;
  if (firstMatch) startDistance = 100.0f;
  Deref(PC, "PC").Object().SetPosition({0.0f, 0.0f, 100.0f - startDistance});
  // ceil first, then a float division rounded half to even: 25/10 gives 2, 35/10 gives 4.
  float z0 = Mathf::Round(std::ceil(100.0f - startDistance + 38.0f) / 10.0f) * 10.0f;
  if (firstMatch) {
    if (!Holders.empty()) e.Clone(Holders[0], {0.0f, 0.0f, z0 - 2.5f}, Quaternion::Identity());
  } else {
    e.GetLog().Info(ToText(d));
    for (float z = z0; z < 95.0f;) {
      float v = z == z0 ? rng.Range(d / 10.0f + 0.05f, 1.0f) : rng.Value();
      size_t index = v < d / 10.0f + 0.03f ? 3 : (v < d / 10.0f + 0.4f ? 1 : 0);
      if (index < Holders.size()) e.Clone(Holders[index], {0.0f, 0.0f, z}, Quaternion::Identity());
      int bound = Mathf::RoundToInt((3.0f - d) * 10.0f);
      int k = rng.Range(0, bound);
      z = z + 40.0f - static_cast<float>(k);
    }
  }
  float v = rng.Value();
  size_t gk = v < d / 10.0f + 0.03f ? 2 : (v < d / 10.0f + 0.5f ? 1 : 0);
  float x = rng.Range(-3.0f, 3.0f);
  if (gk < GKs.size()) e.Clone(GKs[gk], {x, 1.0f, 105.0f}, Quaternion::Euler(0.0f, 180.0f, 0.0f));
}

void LevelManager::ReadNames() {
  names.clear();
  const TextAsset* text = GetEngine().GetAssets().Text("names");
  if (!text) return;
  const std::string& all = text->text;
  size_t start = 0;
  for (;;) {
    size_t nl = all.find('\n', start);
    std::string name = all.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    // A name goes on screen, into analytics and into the run report: all of them want UTF-8.
    if (!IsValidUtf8(name)) {
      GetEngine().GetAssets().ReportProblem(
          Format("LevelManager: line {0} of names.txt is not valid UTF-8; its bad bytes show as U+FFFD",
                 names.size() + 1));
      name = RepairedUtf8(name);
    }
    names.push_back(std::move(name));
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
}

void LevelManager::PickName() {
  if (names.empty()) return;
  std::string name =
      names[static_cast<size_t>(GetEngine().GetRandom().Range(0, static_cast<int>(names.size())))];
  // Eight characters, not bytes: a cut inside a multi-byte character would leave a broken name.
  name = Utf8Prefix(name, 8);
  curEnemyName = name;
  PickFlag();
}

void LevelManager::PickFlag() {
  float v = GetEngine().GetRandom().Value();
  const Sprite* flag = nullptr;
  if (v > 0.75f)
    flag = FlagsAndNames::us;
  else if (v > 0.65f)
    flag = FlagsAndNames::uk;
  else if (v > 0.55f)
    flag = FlagsAndNames::ge;
  else if (v > 0.45f)
    flag = FlagsAndNames::ru;
  else if (v > 0.35f)
    flag = FlagsAndNames::fr;
  else if (v >= 0.25f)
    flag = FlagsAndNames::ja;
  else if (!FlagsAndNames::sprites.empty())
    flag = FlagsAndNames::sprites[static_cast<size_t>(
        GetEngine().GetRandom().Range(0, static_cast<int>(FlagsAndNames::sprites.size())))];
  ImageWidget& img = Deref(Flag, "Flag");
  img.SetSprite(flag);
  flagEnemy = img.GetSprite();
}

}  // namespace game
