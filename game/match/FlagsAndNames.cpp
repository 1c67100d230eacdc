#include "game/match/FlagsAndNames.h"

#include <array>
#include <memory>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"

namespace game {

using namespace engine;

FlagList FlagsAndNames::sprites;
FlagRef FlagsAndNames::us;
FlagRef FlagsAndNames::ge;
FlagRef FlagsAndNames::fr;
FlagRef FlagsAndNames::ru;
FlagRef FlagsAndNames::ja;
FlagRef FlagsAndNames::uk;

namespace {

enum Named { US, UK, RU, GE, FR, JA, NAMED_COUNT };
constexpr std::array<const char*, NAMED_COUNT> NAMED_PATHS = {
    "Flags/32/United-States", "Flags/32/United-Kingdom", "Flags/32/Russia",
    "Flags/32/Germany",       "Flags/32/France",         "Flags/32/Japan"};

}  // namespace

// The flags as the engine's assets give them, looked up once per engine: every scene load makes
// a new FlagsAndNames, and listing the flags' folder again each time would walk the disk for the
// same answer (the assets keep what they decoded, so the sprites are the same ones).
struct FlagSet : EngineModule {
  explicit FlagSet(Assets& a) : assets(a) {}
  // The statics point here: an engine that goes leaves them empty, not dangling.
  ~FlagSet() override {
    if (FlagsAndNames::sprites.set_ == this) FlagsAndNames::ResetStatics();
  }

  Assets& assets;
  bool listed = false;
  std::vector<const Sprite*> all;
  std::array<bool, NAMED_COUNT> looked{};
  std::array<const Sprite*, NAMED_COUNT> named{};

  const Sprite* Get(int which) {
    if (!looked[which]) {
      named[which] = assets.GetSprite(NAMED_PATHS[which]);
      looked[which] = true;
    }
    return named[which];
  }
  const std::vector<const Sprite*>& All() {
    if (!listed) {
      all = assets.SpritesUnder("Flags/32/");
      listed = true;
    }
    return all;
  }

  // Added on first use, from a create hook: scene loads run those before any module hook of the
  // frame, so the engine is not walking its modules then.
  static FlagSet& Of(Engine& e) {
    if (FlagSet* kept = e.Module<FlagSet>()) return *kept;
    return *e.AddModule(std::make_unique<FlagSet>(e.GetAssets()));
  }
};

FlagRef::operator const Sprite*() const { return set_ ? set_->Get(index_) : nullptr; }

const FlagList::Sprites& FlagList::All() const {
  static const Sprites none;
  return set_ ? set_->All() : none;
}

void FlagsAndNames::ResetStatics() {
  sprites.set_ = nullptr;
  for (FlagRef* f : {&us, &ge, &fr, &ru, &ja, &uk}) f->set_ = nullptr;
}

void FlagsAndNames::OnCreate() {
  if (isLoaded) return;
  FlagSet& set = FlagSet::Of(GetEngine());
  sprites.set_ = &set;
  const std::pair<FlagRef*, int> refs[] = {{&us, US}, {&uk, UK}, {&ru, RU}, {&ge, GE}, {&fr, FR}, {&ja, JA}};
  for (auto [ref, which] : refs) {
    ref->set_ = &set;
    ref->index_ = which;
  }
  isLoaded = true;
}

}  // namespace game
