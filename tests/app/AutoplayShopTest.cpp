// The autoplay bot between matches, on the real scene: it reaches the shop and the free-ball
// screen only through taps and drags, and lists what it gets in the run's report.

#include "engine/core/FrameStats.h"

#include "Autoplay.h"
#include "frontend/FrontendFixture.h"

using namespace engine;
using game::DataController;
using game::LevelManager;

namespace gametest {
namespace {

class AutoplayShop : public FrontendFixture {
 protected:
  void SetUp() override {
    FrontendFixture::SetUp();
    E().AddModule(std::make_unique<gridiron::AutoplayBot>(E(), 4));
    // The bot looks in at the shop after a match.
    E().Stats().AddEntry("matches", {{"result", "win"}});
  }
  nlohmann::json Skins() {
    nlohmann::json r = E().Stats().Report();
    return r.contains("skins") ? r["skins"] : nlohmann::json::array();
  }
};

TEST_F(AutoplayShop, TheBotBuysTheCheapestBallItCanPayForThenPlays) {
  struct Case {
    std::vector<int> owned;
    int gold;
    int skin;  // bought
    const char* name;
  } cases[] = {
      {{1, 0, 0, 0, 0, 0, 0}, 1000, 1, "Midnight"},  // 300: the cheapest
      {{1, 2, 0, 0, 0, 0, 0}, 650, 2, "Gold Rush"},  // 600: the cheapest still unowned
      {{1, 2, 2, 2, 2, 2, 0}, 2500, 6, "Neon"},      // at the bottom of the list: scrolled to
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    SavedPlayer(c.owned, c.gold, -1, 0);
    ASSERT_TRUE(E().RunUntil([&] { return DC().StateOf(c.skin) == DataController::EQUIPPED; }, 1200));
    int price = GC().allSkins[static_cast<size_t>(c.skin)].Price();
    EXPECT_EQ(LevelManager::Gold, c.gold - price);
    EXPECT_EQ(BallInPlay(), c.skin);
    ASSERT_TRUE(E().RunUntil([&] { return Skins().size() == 1; }, 60));
    EXPECT_EQ(Skins()[0]["skin"], c.name);
    EXPECT_EQ(Skins()[0]["how"], "bought");
    EXPECT_EQ(Skins()[0]["level"], 5);
    ASSERT_EQ(SkinUnlocks().size(), 1u);
    EXPECT_EQ(Text(SkinUnlocks()[0], "skin_name"), c.name);
    // Back to the menu, and on to the match.
    ASSERT_TRUE(E().RunUntil([&] { return LM().startedSearching; }, 1500));
    EXPECT_EQ(GC().currentScreen, 2);
  }
}

TEST_F(AutoplayShop, TheBotTakesAFullFreeBall) {
  SavedPlayer({1, 0, 0, 0, 0, 0, 0}, 100, 3, 100);  // nothing it can buy
  ASSERT_TRUE(E().RunUntil([&] { return DC().StateOf(3) == DataController::EQUIPPED; }, 1500));
  ASSERT_TRUE(E().RunUntil([&] { return Skins().size() == 1; }, 60));
  EXPECT_EQ(Skins()[0]["skin"], "Inferno");
  EXPECT_EQ(Skins()[0]["how"], "fill");
  ASSERT_EQ(SkinUnlocks().size(), 1u);
  EXPECT_EQ(Text(SkinUnlocks()[0], "unlock_type"), "specific_ads");
  ASSERT_TRUE(E().RunUntil([&] { return LM().startedSearching; }, 1500));
}

}  // namespace
}  // namespace gametest
