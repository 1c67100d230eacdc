#include "game/match/FlagsAndNames.h"

#include <memory>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"

namespace game {

using namespace engine;

std::vector<const Sprite*> FlagsAndNames::sprites;
const Sprite* FlagsAndNames::us = nullptr;
const Sprite* FlagsAndNames::ge = nullptr;
const Sprite* FlagsAndNames::fr = nullptr;
const Sprite* FlagsAndNames::ru = nullptr;
const Sprite* FlagsAndNames::ja = nullptr;
const Sprite* FlagsAndNames::uk = nullptr;

namespace {

// The flags as the engine's assets give them, looked up once per engine: every scene load makes
// a new FlagsAndNames, and listing the flags' folder again each time would walk the disk for the
// same answer (the assets keep what they decoded, so the sprites are the same ones).
struct FlagSet : EngineModule {
  std::vector<const Sprite*> all;
  const Sprite *us = nullptr, *ge = nullptr, *fr = nullptr, *ru = nullptr, *ja = nullptr, *uk = nullptr;

  // Added on first use, from a create hook: scene loads run those before any module hook of the
  // frame, so the engine is not walking its modules then.
  static const FlagSet& Of(Engine& e) {
    if (const FlagSet* kept = e.Module<FlagSet>()) return *kept;
    auto set = std::make_unique<FlagSet>();
    Assets& a = e.GetAssets();
    set->all = a.SpritesUnder("Flags/32/");
    set->us = a.GetSprite("Flags/32/United-States");
    set->uk = a.GetSprite("Flags/32/United-Kingdom");
    set->ru = a.GetSprite("Flags/32/Russia");
    set->ge = a.GetSprite("Flags/32/Germany");
    set->fr = a.GetSprite("Flags/32/France");
    set->ja = a.GetSprite("Flags/32/Japan");
    return *e.AddModule(std::move(set));
  }
};

}  // namespace

void FlagsAndNames::ResetStatics() {
  sprites.clear();
  us = ge = fr = ru = ja = uk = nullptr;
}

void FlagsAndNames::OnCreate() {
  if (isLoaded) return;
  const FlagSet& set = FlagSet::Of(GetEngine());
  sprites = set.all;
  us = set.us;
  uk = set.uk;
  ru = set.ru;
  ge = set.ge;
  fr = set.fr;
  ja = set.ja;
  isLoaded = true;
}

}  // namespace game
