/*
 * Fills the shared flag pointers from the engine's assets: a whole folder as a list, and six
 * countries by name. The isLoaded guard belongs to the instance while the sprites are static, so a
 * newly created instance looks them up again. Assignment replaces the earlier list instead of
 * adding duplicates to it.
 */
#include "game/match/FlagsAndNames.h"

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

void FlagsAndNames::ResetStatics() {
  sprites.clear();
  us = ge = fr = ru = ja = uk = nullptr;
}

void FlagsAndNames::OnCreate() {
  if (isLoaded) return;
  Assets& a = GetEngine().GetAssets();
  sprites = a.SpritesUnder("Flags/32/");
  us = a.GetSprite("Flags/32/United-States");
  uk = a.GetSprite("Flags/32/United-Kingdom");
  ru = a.GetSprite("Flags/32/Russia");
  ge = a.GetSprite("Flags/32/Germany");
  fr = a.GetSprite("Flags/32/France");
  ja = a.GetSprite("Flags/32/Japan");
  isLoaded = true;
}

}  // namespace game
