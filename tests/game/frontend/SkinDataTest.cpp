// Stored skin data and skins assets that the game cannot use as they are: each gives one clear
// log line and a safe value, and the game goes on.

#include <filesystem>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/core/Assets.h"
#include "game/frontend/Skins.h"

#include "FrontendFixture.h"
#include "TempDir.h"

using namespace engine;
using game::DataController;
using game::LevelManager;
using game::Skins;

namespace gametest {
namespace {

// Each test works on a headless engine with the full game scene. The tests put bad data in place
// first, then step the engine, then count the error lines and read the game's state. The table
// tests rebuild the engine for each row, so no row sees the log or the state of the one before.
class SkinData : public FrontendFixture {
 protected:
  // Read by MakeConfig while the engine is being built, so a test that sets it must run TearDown
  // and SetUp afterwards for it to count.
  std::string assetRoot;  // empty: the game's assets
  EngineConfig MakeConfig() override {
    EngineConfig c = HeadlessConfig();
    if (!assetRoot.empty()) c.assetDir = assetRoot;
    return c;
  }
  std::vector<std::string> Errors() { return E().GetLog().CapturedTexts(LogType::Error); }
  // Counts the error lines that begin with the prefix: rfind with position 0 can match only at the
  // start, and each comparison adds 0 or 1.
  int ErrorsFrom(const std::string& prefix) {
    int n = 0;
    for (const std::string& line : Errors()) n += line.rfind(prefix, 0) == 0;
    return n;
  }
  // The range test comes first, so StateOf is not asked about -1 or about a number past the last
  // skin.
  bool Unowned(int n) {
    return n >= 0 && n < DC().NumberOfSkins && DC().StateOf(n) == DataController::NOT_OWNED;
  }
};

// A sound save for the rows whose fault lies elsewhere: one state for each of the seven skins of
// the shipped asset, so the states add no error line of their own.
const std::vector<int> SAVE = {1, 0, 0, 0, 0, 0, 0};

// The lambdas capture the fixture, not the engine, and call DC() or GC() when they run. That is
// why they still work after the loop has replaced the engine.
TEST_F(SkinData, StoredValuesOutsideTheirRangeGiveOneLineAndASafeValue) {
  struct Case {
    const char* what;
    std::function<void()> store;
    const char* line;  // in the one error line
    std::function<void()> check;
  } cases[] = {
      {"a skin state of 7",
       [this] {
         // The arguments are the skin states in skin order, the gold, the fill skin and its
         // percentage. Here skin 3 holds the bad state.
         SavedPlayer({1, 0, 0, 7, 0, 0, 0}, 100, 1, 0);
       },
       "\"Skin3\" is 7",
       [this] {
         // The bad state reads as not owned in memory; the save that follows writes 0 in place of
         // the stored 7.
         EXPECT_EQ(DC().StateOf(3), DataController::NOT_OWNED);
         DC().SaveData();
         EXPECT_EQ(prefs->GetInt("Skin3"), 0);  // mended by the next save
       }},
      {"skin 0 at -4",
       [this] {
         SavedPlayer({-4, 0, 0, 0, 0, 0, 0}, 100, 1, 0);
       },
       "\"Skin0\" is -4",
       [this] {
         EXPECT_EQ(DC().StateOf(0), DataController::OWNED);  // skin 0 is never lost
         // Skin 0 is owned but not equipped, and ball 0 is still the one in play: -1 here goes
         // with the default ball.
         EXPECT_EQ(DC().EquipedSkinNumber, -1);
         EXPECT_EQ(BallInPlay(), 0);
       }},
      {"more stored skins than the asset has",
       [this] {
         // Nine states for seven skins. The two extra ones, Skin7 and Skin8, share one line, and
         // the first seven are kept as stored, including the 2 of skin 2.
         SavedPlayer({1, 0, 2, 0, 0, 0, 0, 2, 0}, 100, 1, 0);
       },
       "ignoring \"Skin7\"",
       [this] {
         EXPECT_EQ(DC().NumberOfSkins, 7);
         EXPECT_EQ(DC().PurchasedSkins, (std::vector<int>{1, 0, 2, 0, 0, 0, 0}));
       }},
      {"fewer stored skins than the asset has",
       [this] {
         // Five states for seven skins: 5 and 6 are filled in as 0. Fill skin 3 is within range
         // and not owned, so it stays.
         SavedPlayer({1, 2, 0, 0, 0}, 100, 3, 0);
       },
       "no state for skins 5 to 6",
       [this] {
         EXPECT_EQ(DC().PurchasedSkins, (std::vector<int>{1, 2, 0, 0, 0, 0, 0}));
         EXPECT_EQ(DC().fillSkinID, 3);
       }},
      {"a fill skin past the last skin", [this] { SavedPlayer(SAVE, 100, 9, 30); }, "\"fillSkinID\" 9",
       [this] {
         // Which skin replaces number 9 is left open; it must exist and not be owned. The stored
         // 30 percent is not carried over to it.
         EXPECT_TRUE(Unowned(DC().fillSkinID)) << DC().fillSkinID;
         EXPECT_EQ(DC().fillSkinPercent, 0);
         // The replacement is already stored, without a call to SaveData from the test.
         EXPECT_EQ(prefs->GetInt("fillSkinID"), DC().fillSkinID);
       }},
      {"a fill skin below -1", [this] { SavedPlayer(SAVE, 100, -3, 30); }, "\"fillSkinID\" -3",
       [this] { EXPECT_TRUE(Unowned(DC().fillSkinID)) << DC().fillSkinID; }},
      {"a fill percentage over 100", [this] { SavedPlayer(SAVE, 100, 2, 140); }, "\"fillSkinPercent\" 140",
       [this] {
         // 140 is cut to 100, which counts as a full bar, so the control for getting the skin
         // shows.
         EXPECT_EQ(DC().fillSkinPercent, 100);
         EXPECT_TRUE(GC().buttonGet->ActiveSelf());
       }},
      {"a negative fill percentage", [this] { SavedPlayer(SAVE, 100, 2, -5); }, "\"fillSkinPercent\" -5",
       [this] { EXPECT_EQ(DC().fillSkinPercent, 0); }},
      {"a negative gold balance", [this] { SavedPlayer(SAVE, -50, 2, 0); }, "\"Gold\" is -50",
       [this] {
         // The debt becomes an empty balance: a price of 1 is refused while a price of 0 still
         // goes through.
         EXPECT_EQ(LevelManager::Gold, 0);
         EXPECT_EQ(LM().goldField->Text(), "0");
         EXPECT_FALSE(GC().SpendCoins(1));
         EXPECT_TRUE(GC().SpendCoins(0));
         EXPECT_EQ(prefs->GetInt("Gold"), 0);
       }},
      {"a negative coin counter",
       [this] {
         SavedPlayer(SAVE, 100, 2, 0);
         // SavedPlayer takes no value for this counter, so it is stored separately, still before
         // the first step.
         prefs->Preload("Coins", -20);
       },
       "\"Coins\" is -20", [this] { EXPECT_EQ(DC().Coins, 0); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The first pass drops the engine that the test framework set up, and the last engine is left
    // for the framework to tear down.
    TearDown();
    SetUp();
    // The values must be stored before the first step, because the game reads them as the scene
    // starts.
    c.store();
    E().Step(3);
    std::vector<std::string> errors = Errors();
    // An assertion, as the next line reads errors[0]. If it fails, the test ends here and the
    // remaining rows do not run.
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find(c.line), std::string::npos) << errors[0];
    c.check();
    EXPECT_TRUE(PC().ball);
  }
}

// A sound entry with a valid colour, so that a row's one fault is the one it adds itself.
nlohmann::json Skin(int id, const std::string& name, int price = 100) {
  return {{"id", id}, {"name", name}, {"price", price}, {"color", {200, 40, 40}}};
}

// Each row has one fault. An unusable list gives the single skin Classic; otherwise the sound
// entries stay. Of two skins with id 1 the first, Red, is kept, and with ids 0, 1 and 3 the
// catalog ends before the gap, so Far is dropped although nothing else is wrong with it.
TEST_F(SkinData, ASkinsAssetItCannotUseGivesOneLineAndKeepsWhatIsSound) {
  using nlohmann::json;
  struct Case {
    const char* what;
    json asset;  // null: as shipped
    const char* line;
    std::vector<std::string> names;  // of the catalog, in skin number order
  } cases[] = {
      {"no skins in the list", json{{"skins", json::array()}}, "lists no skins", {"Classic"}},
      {"not a list of skins", json::array({1, 2}), "needs an object", {"Classic"}},
      {"an id twice",
       json{{"skins", {Skin(0, "Plain"), Skin(1, "Red"), Skin(1, "Blue"), Skin(2, "Green")}}},
       "id 1 to both \"Red\" and \"Blue\"",
       {"Plain", "Red", "Green"}},
      {"an entry without an id",
       json{{"skins", {Skin(0, "Plain"), json{{"name", "Nameless"}, {"price", 10}}, Skin(1, "Red")}}},
       "\"Nameless\" in skins.json has no skin number",
       {"Plain", "Red"}},
      {"a gap in the ids",
       json{{"skins", {Skin(0, "Plain"), Skin(1, "Red"), Skin(3, "Far")}}},
       "has no skin 2",
       {"Plain", "Red"}},
      {"an entry without a name",
       json{{"skins", {Skin(0, "Plain"), json{{"id", 1}}}}},
       "entry 1 of skins.json",
       {"Plain"}},
      {"a negative price",
       json{{"skins", {Skin(0, "Plain"), Skin(1, "Cheat", -500)}}},
       "\"Cheat\" in skins.json has a negative price",
       {"Plain", "Cheat"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    // Takes the place of the shipped asset, and has to be there before the first step, when the
    // game builds its data from the catalog.
    E().GetAssets().AddJson("skins", c.asset);
    E().Step(3);
    std::vector<std::string> errors = Errors();
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_EQ(errors[0].rfind("Skins: ", 0), 0u) << errors[0];
    EXPECT_NE(errors[0].find(c.line), std::string::npos) << errors[0];
    const std::vector<Skins>& skins = Skins::Catalog(E());
    std::vector<std::string> names;
    for (const Skins& s : skins) {
      // names.size() is the number of entries already passed, so this requires the ids to run 0,
      // 1, 2 without gaps.
      EXPECT_EQ(s.GetID(), static_cast<int>(names.size()));
      // In the row with price -500 the skin keeps its place in the catalog, but not its negative
      // price.
      EXPECT_GE(s.Price(), 0);
      names.push_back(s.SkinName());
    }
    EXPECT_EQ(names, c.names);
    // The whole game follows the catalog: data, balls and shop items, one per skin.
    EXPECT_EQ(DC().NumberOfSkins, static_cast<int>(names.size()));
    EXPECT_EQ(PC().allBalls.size(), names.size());
    // One past the last skin has no shop item, and the last skin has one, which together pin the
    // end of the shop list.
    EXPECT_EQ(ShopItem(static_cast<int>(names.size())), nullptr);
    EXPECT_NE(ShopItem(static_cast<int>(names.size()) - 1), nullptr);
    EXPECT_EQ(BallInPlay(), 0);
    // A catalog of one skin leaves nothing to unlock.
    EXPECT_EQ(DC().fillSkinID < 0, names.size() == 1);
    // Once per run, not once per play.
    E().LoadScene(0);
    // The reloaded scene reads the catalog again on this step, and the error count must stay at 1.
    E().Step();
    EXPECT_EQ(Errors().size(), 1u);
  }
}

TEST_F(SkinData, AFieldOfTheWrongTypeFallsBackAloneAndTheListIsBounded) {
  using nlohmann::json;
  // Has neither "color" nor "accent", so the defaults are expected for both, also in the rows
  // where one of them is given but bad.
  const json plain = {{"id", 1}, {"name", "Odd"}, {"price", 100}};  // default colours
  // Puts one bad field into a copy of the plain entry and sets it after a sound skin 0, so the
  // error can only concern skin 1.
  auto odd = [&](const char* field, json value) {
    json j = plain;
    j[field] = std::move(value);
    return json{{"skins", {Skin(0, "Plain"), j}}};
  };
  json many = json::array();
  // All 300 entries are sound and their ids have no gaps, so the length of the list is the only
  // thing to report.
  for (int i = 0; i < 300; ++i) many.push_back(Skin(i, "S" + std::to_string(i)));
  struct Case {
    const char* what;
    json asset;
    const char* line;
    // A bad price or colour leaves two skins, while the name of 300 characters costs the whole
    // entry and leaves one.
    size_t count;  // skins in the catalog
    int price;     // of skin 1
    bool plainColours;
  } cases[] = {
      {"a price in words", odd("price", "x"), "no whole-number price", 2, 0, true},
      {"a null price", odd("price", nullptr), "no whole-number price", 2, 0, true},
      {"a price past any int", odd("price", 1e30), "no whole-number price", 2, 0, true},
      {"a colour past any byte", odd("color", {1e30, 0, 0}), "\"color\"", 2, 100, true},
      {"a colour of fractions", odd("color", {0.5, 0, 0}), "\"color\"", 2, 100, true},
      {"an accent in words", odd("accent", "red"), "\"accent\"", 2, 100, true},
      {"a name past any real length", odd("name", std::string(300, 'n')), "too long", 1, 0, true},
      {"more records than any shop", json{{"skins", many}}, "more than 256", 256, 100, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TearDown();
    SetUp();
    E().GetAssets().AddJson("skins", c.asset);
    E().Step(3);
    std::vector<std::string> errors = Errors();
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(errors);
    EXPECT_NE(errors[0].find(c.line), std::string::npos) << errors[0];
    const std::vector<Skins>& skins = Skins::Catalog(E());
    ASSERT_EQ(skins.size(), c.count);
    EXPECT_EQ(DC().NumberOfSkins, static_cast<int>(c.count));
    // With one skin there is no skins[1] to look at, so the price given in that row is not
    // compared.
    if (c.count < 2) continue;
    // A bad price becomes 0, whereas a bad colour leaves the price at 100.
    EXPECT_EQ(skins[1].Price(), c.price);
    if (c.plainColours) {
      // The skin keeps everything else; only the bad field takes its default.
      EXPECT_EQ(skins[1].SkinName(), "Odd");
      EXPECT_EQ(skins[1].Leather(), Color::FromBytes(139, 69, 32));
      EXPECT_EQ(skins[1].Accent(), Color::White());
    }
  }
}

TEST_F(SkinData, AMissingSkinsAssetLeavesTheClassicBall) {
  // The game's assets without skins.json.
  testutil::TempDir dir;
  // Links the top-level entries one by one, so whole subfolders come along through a single link
  // and only skins.json is absent.
  for (const auto& entry : std::filesystem::directory_iterator(GD_TEST_ASSET_DIR))
    if (entry.path().filename() != "skins.json")
      std::filesystem::create_symlink(entry.path(), dir.Path() / entry.path().filename());
  // Must be set before SetUp, which builds the engine on the linked folder.
  assetRoot = dir.Str();
  TearDown();
  SetUp();
  E().Step(3);
  // The asset store names the file it could not find; the skins say what the game does instead.
  EXPECT_EQ(ErrorsFrom("Skins: "), 1) << ::testing::PrintToString(Errors());
  EXPECT_EQ(ErrorsFrom("Assets: "), 1) << ::testing::PrintToString(Errors());
  EXPECT_EQ(Errors().size(), 2u) << ::testing::PrintToString(Errors());
  ASSERT_EQ(Skins::Catalog(E()).size(), 1u);
  EXPECT_EQ(Skins::Catalog(E())[0].SkinName(), "Classic");
  EXPECT_EQ(DC().NumberOfSkins, 1);
  EXPECT_EQ(DC().EquipedSkinNumber, 0);
  // The one skin is already owned, so there is nothing left to fill: -1 stands for no fill skin,
  // and its entry in the menu is hidden.
  EXPECT_EQ(DC().fillSkinID, -1);
  EXPECT_FALSE(GC().fillEntry->ActiveSelf());
  EXPECT_EQ(BallInPlay(), 0);
}

}  // namespace
}  // namespace gametest
