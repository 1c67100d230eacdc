// The line-up of a play: where the offense starts, the defender groups and the goalkeeper, their
// scatter, and the opponent's name and flag. Random draws are scripted where a rule depends on
// exact values, and come from the generator where a range is checked over many line-ups.

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Assets.h"
#include "engine/core/Random.h"
#include "engine/core/Utf8.h"
#include "engine/ui/ImageWidget.h"
#include "game/defense/AIController.h"
#include "game/match/FlagsAndNames.h"
#include "game/match/Holder.h"

#include "GameFixture.h"
#include "TempDir.h"

using namespace engine;
using game::AIController;
using game::FlagsAndNames;
using game::LevelManager;

namespace gametest {
namespace {

// Scripted tests queue the exact draws one line-up takes, in the order the code takes them, then
// call Generate or a picker and ExpectScriptDone. Tests that skip the script let the generator
// draw and check ranges instead.
class Lineup : public GameFixture {
 protected:
  // What one extra call of GenerateEnemies added to the scene. The pointers are plain, so read
  // them before the next Step: by then the groups have broken up and are gone.
  struct Made {
    std::vector<SceneObject*> groups;  // in the order they were cloned
    std::vector<SceneObject*> keepers;
  };

  // Runs GenerateEnemies once more and returns what it cloned.
  Made Generate() {
    // StartInMatch may already have placed a line-up, so the roots present beforehand are noted
    // and left out of the result.
    std::vector<SceneObject*> before = E().Roots();
    std::set<SceneObject*> old(before.begin(), before.end());
    LM().GenerateEnemies();
    Made m;
    for (SceneObject* r : E().Roots()) {
      if (old.count(r)) continue;
      // A group is known by its Holder, a keeper by an AIController flagged isGkBase on a root
      // object. The defenders are still children of their groups at this point, so they are not
      // met among the roots.
      if (r->GetComponent<game::Holder>()) m.groups.push_back(r);
      if (AIController* ai = r->GetComponent<AIController>(); ai && ai->isGkBase) m.keepers.push_back(r);
    }
    return m;
  }
  Random& Rng() { return E().GetRandom(); }
  // An empty queue proves that no scripted draw was left unused, for instance one queued for a
  // group that was never made. Ending the script here lets the next case queue its own from a
  // clean start.
  void ExpectScriptDone() {
    EXPECT_EQ(Rng().QueuedCount(), 0u);
    EXPECT_EQ(Rng().ScriptFailure(), "");
    Rng().EndScript();
  }
};

// Traced for a start distance of 113: 138 - 113 = 25, 25 / 10 = 2.5, which rounds to the even 2,
// so the first group lies at 20. The next lies 40 further at 60, and a third at 100 would be too
// far.
TEST_F(Lineup, TheFirstGroupLiesAtTheRoundedTenPastThirtyEightUnitsAhead) {
  // d = 2: startDistance = draw + 70; z0 = round(ceil(138 - startDistance) / 10) * 10 with halves
  // to even; each next group 40 - k further.
  struct Case {
    float startDistance;
    // Taken off the first gap only; the later gap draws are queued as 0. With 9 the second group
    // lies at 40 + 31 = 71.
    int k;
    std::vector<float> groupsZ;
  } cases[] = {
      {113.0f, 0, {20, 60}},  // 2.5 rounds to 2
      {103.0f, 0, {40, 80}},  // 3.5 rounds to 4
      {100.0f, 9, {40, 71}},  // the third would lie at 102 or more
      {100.0f, 0, {40, 80}},
  };
  for (const auto& c : cases) {
    StartInMatch();
    // Set once the match has begun, so that the extra line-up below is the one made at this
    // difficulty.
    LevelManager::difficulty = 2.0f;
    // The draw is the part above 70: 43 gives a start distance of 113.
    Rng().QueueRange(c.startDistance - 70.0f);
    Rng().QueueRange(0.9f);  // first group: index 0
    Rng().QueueRangeInt(c.k);
    // Each further group takes a template draw and then a gap draw. The last group takes its gap
    // draw too, and it is that gap which carries the next position out of range and ends the row.
    for (size_t i = 1; i < c.groupsZ.size(); ++i) {
      Rng().QueueValue(0.9f);
      Rng().QueueRangeInt(0);
    }
    Rng().QueueValue(0.9f);  // keeper
    Rng().QueueRange(0.0f);
    Made m = Generate();
    ExpectScriptDone();
    EXPECT_FLOAT_EQ(LevelManager::startDistance, c.startDistance);
    // The offense stands the start distance short of z = 100, so 113 puts it at -13 and 100 puts
    // it at 0.
    EXPECT_FLOAT_EQ(PC().Object().Position().z, 100.0f - c.startDistance);
    ASSERT_EQ(m.groups.size(), c.groupsZ.size()) << c.startDistance;
    for (size_t i = 0; i < m.groups.size(); ++i) {
      EXPECT_FLOAT_EQ(m.groups[i]->Position().z, c.groupsZ[i]) << c.startDistance << " group " << i;
      EXPECT_FLOAT_EQ(m.groups[i]->Position().x, 0.0f);
    }
    // Each case gets a fresh fixture. The SetUp after the last case also leaves one standing for
    // the TearDown that the test framework runs itself.
    TearDown();
    SetUp();
  }
}

// The values sit on and just beside the limits, and a draw equal to a limit belongs to the band
// above it: 0.22 gives Wall but 0.23 gives Sweepers, 0.59 gives Sweepers but 0.6 gives Single, and
// for the keeper 0.69 gives Keeper but 0.7 gives KeeperSlow.
TEST_F(Lineup, GroupAndKeeperTemplatesFollowTheDrawsAndTheDifficulty) {
  // d = 2: groups 3 below 0.23, 1 below 0.6, else 0; keepers 2 below 0.23, 1 below 0.7, else 0.
  struct Case {
    float first, second, keeper;
    const char* firstName;
    const char* secondName;
    const char* keeperName;
  } cases[] = {
      {0.25f, 0.22f, 0.22f, "Sweepers", "Wall", "KeeperFast"},
      {0.59f, 0.23f, 0.23f, "Sweepers", "Sweepers", "Keeper"},
      {0.6f, 0.6f, 0.69f, "Single", "Single", "Keeper"},
      {1.0f, 0.0f, 0.7f, "Single", "Wall", "KeeperSlow"},
  };
  for (const auto& c : cases) {
    StartInMatch();
    LevelManager::difficulty = 2.0f;
    Rng().QueueRange(43.0f);  // startDistance 113: groups at 20 and 60
    // The first group's template comes from a range draw, the later ones from a plain value draw,
    // so the two are queued differently.
    Rng().QueueRange(c.first);
    Rng().QueueRangeInt(0);
    Rng().QueueValue(c.second);
    Rng().QueueRangeInt(0);
    Rng().QueueValue(c.keeper);
    // The keeper's sideways place, used as drawn; his height of 1 and depth of 105 do not depend
    // on a draw.
    Rng().QueueRange(-2.5f);
    Made m = Generate();
    ExpectScriptDone();
    ASSERT_EQ(m.groups.size(), 2u);
    EXPECT_EQ(m.groups[0]->Name(), std::string(c.firstName) + "(Clone)") << c.first;
    EXPECT_EQ(m.groups[1]->Name(), std::string(c.secondName) + "(Clone)") << c.second;
    ASSERT_EQ(m.keepers.size(), 1u);
    SceneObject& gk = *m.keepers[0];
    EXPECT_EQ(gk.Name(), std::string(c.keeperName) + "(Clone)") << c.keeper;
    EXPECT_FLOAT_EQ(gk.Position().x, -2.5f);
    EXPECT_FLOAT_EQ(gk.Position().y, 1.0f);
    EXPECT_FLOAT_EQ(gk.Position().z, 105.0f);
    // The dot product of two unit vectors is 1 when they point the same way; the small margin
    // allows for rounding in the rotation.
    EXPECT_GT(Vector3::Dot(gk.Forward(), Vector3::Back()), 0.9999f);  // facing the offense
    TearDown();
    SetUp();
  }
}

// Level 1 of season 1 bypasses the usual rules: the group is not on a multiple of ten, and no gap
// is drawn because no second group follows.
TEST_F(Lineup, TheFirstMatchOfANewGameHasOneGroupAtThirtySevenAndAHalf) {
  StartInMatch(1);
  ASSERT_EQ(LevelManager::Level, 1);
  ASSERT_EQ(LM().seasonN, 1);
  // It would have made the start distance 10 + 70 = 80, but 100 is used. The draw is still taken,
  // so it has to be in the script.
  Rng().QueueRange(10.0f);  // drawn, then overruled
  Rng().QueueValue(0.9f);
  Rng().QueueRange(1.5f);
  Made m = Generate();
  ExpectScriptDone();
  EXPECT_FLOAT_EQ(LevelManager::startDistance, 100.0f);
  EXPECT_EQ(PC().Object().Position(), Vector3(0, 0, 0));
  ASSERT_EQ(m.groups.size(), 1u);
  EXPECT_EQ(m.groups[0]->Name(), "Single(Clone)");
  EXPECT_EQ(m.groups[0]->Position(), Vector3(0, 0, 37.5f));
  ASSERT_EQ(m.keepers.size(), 1u);
  EXPECT_EQ(m.keepers[0]->Position(), Vector3(1.5f, 1, 105));
}

// The gap is 40 - k. At difficulty 3 k can only be 0, and at difficulty 1 it runs from 0 to 19,
// which gives 40 down to 21. Positions and gaps are whole numbers, so the limits can be compared
// without a tolerance.
TEST_F(Lineup, GroupsAreFortyApartAtTheTopDifficultyAndTwentyOneToFortyAtTheBottom) {
  struct Case {
    float d;
    float minGap, maxGap;
  } cases[] = {{3.0f, 40.0f, 40.0f}, {1.0f, 21.0f, 40.0f}};
  for (auto c : cases) {
    StartInMatch();
    LevelManager::difficulty = c.d;
    // Distinct gaps over all the runs of a case. Bounds alone would also pass if the gap were
    // stuck at one value, so the size of this set is checked as well.
    std::set<float> gaps;
    for (int run = 0; run < 40; ++run) {
      Made m = Generate();
      ASSERT_FALSE(m.groups.empty());
      // The row ends before 95, which keeps the last group at least ten units in front of the
      // keeper at 105.
      EXPECT_LT(m.groups.back()->Position().z, 95.0f);
      for (size_t i = 1; i < m.groups.size(); ++i) {
        float gap = m.groups[i]->Position().z - m.groups[i - 1]->Position().z;
        EXPECT_GE(gap, c.minGap) << "d " << c.d;
        EXPECT_LE(gap, c.maxGap) << "d " << c.d;
        gaps.insert(gap);
      }
      // Each run's clones are removed so that forty line-ups do not pile up in the scene.
      for (SceneObject* g : m.groups) E().Destroy(g);
      for (SceneObject* k : m.keepers) E().Destroy(k);
    }
    if (c.minGap < c.maxGap) {
      EXPECT_GT(gaps.size(), 5u) << "the gap varies";
    }
    TearDown();
    SetUp();
  }
}

TEST_F(Lineup, EachGroupScattersItsDefendersAndLeavesNothingOfItself) {
  // Sideways and forward bounds of the scatter by the group's size.
  struct Bounds {
    float x, zMin, zMax;
  };
  // The fewer defenders in a group, the further each may stray. Any size other than 3 or 2 gets
  // the bounds of a lone defender.
  auto boundsFor = [](int n) {
    if (n == 3) return Bounds{2.5f, -0.5f, 4.0f};
    if (n == 2) return Bounds{4.0f, -0.5f, 4.5f};
    return Bounds{6.0f, -1.0f, 5.0f};
  };
  StartInMatch();
  struct Child {
    // A handle reads as null once its object is destroyed, so it can be tested safely after the
    // step in which the groups vanish.
    Handle<SceneObject> obj;
    Vector3 expected;  // group position + local position before the scatter
    int n;
  };
  std::vector<Child> children;
  std::vector<Handle<SceneObject>> groups;
  for (int i = 0; i < 60; ++i) {
    // Sixty clones go round the four templates, fifteen of each.
    const Template& t = LM().Holders[static_cast<size_t>(i % 4)];
    // The groups stand far beyond the field and 30 apart, more than the widest scatter, so they
    // stay clear of the line-up and of each other.
    Vector3 at{0, 0, 1000.0f + 30.0f * i};
    SceneObject* g = E().Clone(t, at, Quaternion::Identity());
    groups.emplace_back(g);
    for (int c = 0; c < g->ChildCount(); ++c) {
      SceneObject* d = g->Child(c);
      d->GetComponent<AIController>()->currentType = AIController::Type::Static;  // keep still
      // The place is noted before the step, while the defender still has his parent. The group is
      // cloned without rotation, so adding the local position gives the world position.
      children.push_back({d, at + d->LocalPosition(), g->ChildCount()});
    }
  }
  E().Step();
  float widest1 = 0.0f;
  for (const Child& c : children) {
    ASSERT_TRUE(c.obj);
    // The defender must have been detached before his group was destroyed, or he would have gone
    // with it.
    EXPECT_TRUE(c.obj->IsRoot());
    Vector3 off = c.obj->Position() - c.expected;
    Bounds b = boundsFor(c.n);
    // The slack covers float rounding: at depths of up to about 2800, neighbouring floats are some
    // 0.0002 apart.
    EXPECT_LE(std::fabs(off.x), b.x + 1e-3f) << "group of " << c.n;
    EXPECT_GE(off.z, b.zMin - 1e-3f) << "group of " << c.n;
    EXPECT_LE(off.z, b.zMax + 1e-3f) << "group of " << c.n;
    // Only lone defenders count here. A pair's members stay within 4, so a result above 4 shows
    // that the bound of 6 is in use.
    if (c.n == 1) widest1 = std::max(widest1, std::fabs(off.x));
  }
  EXPECT_GT(widest1, 4.0f);  // a lone defender uses his wider range
  for (const auto& g : groups) EXPECT_FALSE(g) << "a group object is left";
  EXPECT_TRUE(E().FindAll<game::Holder>().empty());
}

TEST_F(Lineup, APlayStartsWithEveryDefenderOnHisOwnAndCounted) {
  StartInMatch();
  E().Step();
  EXPECT_TRUE(E().FindAll<game::Holder>().empty());
  std::vector<AIController*> all = E().FindAll<AIController>();
  ASSERT_GE(all.size(), 2u);
  int keepers = 0;
  for (AIController* ai : all) {
    EXPECT_TRUE(ai->Object().IsRoot());
    EXPECT_EQ(ai->Object().Layer(), 12);
    keepers += ai->isGkBase ? 1 : 0;
  }
  EXPECT_EQ(keepers, 1);
  // The count takes in the goalkeeper as well as the field defenders.
  EXPECT_EQ(PC().numberOfEnemies, static_cast<int>(all.size()));
}

TEST_F(Lineup, TheFlagFollowsTheTable) {
  StartInMatch();
  const auto& all = FlagsAndNames::sprites;
  ASSERT_GE(all.size(), 40u);
  struct Case {
    float v;
    const Sprite* flag;
    int pick;  // index into every flag, for v below 0.25
  } cases[] = {
      {1.0f, FlagsAndNames::us, -1},  {0.76f, FlagsAndNames::us, -1},
      {0.75f, FlagsAndNames::uk, -1}, {0.66f, FlagsAndNames::uk, -1},
      {0.65f, FlagsAndNames::ge, -1}, {0.56f, FlagsAndNames::ge, -1},
      {0.55f, FlagsAndNames::ru, -1}, {0.46f, FlagsAndNames::ru, -1},
      {0.45f, FlagsAndNames::fr, -1}, {0.36f, FlagsAndNames::fr, -1},
      {0.35f, FlagsAndNames::ja, -1}, {0.25f, FlagsAndNames::ja, -1},
      {0.2499f, nullptr, 7},          {0.0f, nullptr, static_cast<int>(all.size()) - 1},
  };
  for (auto c : cases) {
    Rng().QueueValue(c.v);
    // The second draw is queued only for a random pick; the check of the script then also shows
    // that a named flag takes no second draw.
    if (c.pick >= 0) Rng().QueueRangeInt(c.pick);
    LM().PickFlag();
    ExpectScriptDone();
    const Sprite* want = c.pick >= 0 ? all[static_cast<size_t>(c.pick)] : c.flag;
    ASSERT_NE(want, nullptr) << c.v;
    EXPECT_EQ(LM().Flag->GetSprite(), want) << c.v;
    // The choice is kept in the static as well as shown on the widget, and both must be the same
    // sprite.
    EXPECT_EQ(LevelManager::flagEnemy, want) << c.v;
  }
}

TEST_F(Lineup, TheFlagStoreHoldsEveryFlagAndTheSixNamedOnes) {
  StartInMatch();
  for (const Sprite* s : FlagsAndNames::sprites) ASSERT_NE(s, nullptr) << "only sprites under Flags/32/";
  struct Named {
    const Sprite* sprite;
    const char* path;
  } named[] = {{FlagsAndNames::us, "Flags/32/United-States"}, {FlagsAndNames::uk, "Flags/32/United-Kingdom"},
               {FlagsAndNames::ru, "Flags/32/Russia"},        {FlagsAndNames::ge, "Flags/32/Germany"},
               {FlagsAndNames::fr, "Flags/32/France"},        {FlagsAndNames::ja, "Flags/32/Japan"}};
  for (auto n : named) {
    ASSERT_NE(n.sprite, nullptr) << n.path;
    EXPECT_EQ(n.sprite->path, n.path);
    // The named flags are entries of the full list too, so a random pick can also land on them.
    EXPECT_NE(std::find(FlagsAndNames::sprites.begin(), FlagsAndNames::sprites.end(), n.sprite),
              FlagsAndNames::sprites.end())
        << n.path;
    EXPECT_GT(n.sprite->width, n.sprite->height) << n.path;
  }
}

TEST_F(Lineup, TheFlagsAreListedOncePerEngineAndHandedOutAgainOnEveryLoad) {
  StartInMatch();
  const std::vector<const Sprite*> first = FlagsAndNames::sprites;
  const Sprite* us = FlagsAndNames::us;
  ASSERT_FALSE(first.empty());
  // A flag that turns up after the first load: only a new listing of the folder would find it.
  E().GetAssets().AddSprite("Flags/32/Zz-Late", 4, 2, std::vector<uint8_t>(4 * 2 * 4, 255));
  // Clearing the statics first makes sure that the equal list found below was handed out by the
  // new load and not simply left over.
  FlagsAndNames::ResetStatics();
  // The handle goes null when its object is destroyed, which proves that the reload really rebuilt
  // the scene.
  Handle<SceneObject> old(E().FindObject("FlagsAndNames"));
  E().LoadScene(0);
  E().Step();
  ASSERT_EQ(old.Get(), nullptr) << "the scene was built anew";
  ASSERT_NE(E().FindObject("FlagsAndNames"), nullptr);
  // This compares sprite pointers, so it holds only if the very same sprites come back in the same
  // order.
  EXPECT_TRUE(FlagsAndNames::sprites == first) << "the first load's list, without the late flag";
  EXPECT_EQ(FlagsAndNames::us, us);
}

// Sundance has exactly eight characters and stays whole, Thunderbolts has twelve and loses four,
// and an empty name stays empty.
TEST_F(Lineup, TheOpponentsNameIsAtMostEightCharacters) {
  StartInMatch();
  struct Case {
    const char* name;
    const char* shown;
  } cases[] = {{"Sundance", "Sundance"}, {"Thunderbolts", "Thunderb"}, {"Owls", "Owls"}, {"", ""}};
  LM().names.clear();
  for (auto c : cases) LM().names.push_back(c.name);
  for (size_t i = 0; i < std::size(cases); ++i) {
    // The index into the list just filled, so case i draws name i. PickName goes on to pick the
    // flag, which needs the second draw.
    Rng().QueueRangeInt(static_cast<int>(i));
    Rng().QueueValue(0.9f);  // the flag
    LM().PickName();
    ExpectScriptDone();
    EXPECT_EQ(LevelManager::curEnemyName, cases[i].shown);
    EXPECT_EQ(LevelManager::flagEnemy, FlagsAndNames::us);
  }
}

// Length is counted in characters, not bytes: nine footballs of four bytes each are cut to eight,
// which keeps 32 of the 36 bytes.
TEST_F(Lineup, ANameIsCutAtEightCharactersNeverInsideOne) {
  StartInMatch();
  struct Case {
    const char* name;
    const char* shown;
  } cases[] = {
      {"日本語日本語日本語", "日本語日本語日本"},  // 27 bytes: eight bytes would split the third character
      {"日本語日本語", "日本語日本語"},
      {"Zoë Ångström", "Zoë Ångs"},
      {"🏈🏈🏈🏈🏈🏈🏈🏈🏈", "🏈🏈🏈🏈🏈🏈🏈🏈"},
  };
  LM().names.clear();
  for (auto c : cases) LM().names.push_back(c.name);
  for (size_t i = 0; i < std::size(cases); ++i) {
    Rng().QueueRangeInt(static_cast<int>(i));
    Rng().QueueValue(0.9f);
    LM().PickName();
    EXPECT_EQ(LevelManager::curEnemyName, cases[i].shown);
    EXPECT_TRUE(IsValidUtf8(LevelManager::curEnemyName)) << cases[i].name;
  }
}

TEST_F(Lineup, ANamesLineOfBadUtf8IsRepairedAndReportedOncePerRun) {
  E().Step();
  // Capture has to be on before the names are read, or the reports counted at the end would be
  // missed.
  E().GetLog().SetCapture(true);
  E().GetAssets().AddText("names",
                          "Ann\n\xff\xfe"
                          "Bob\nCid\xe6\x97\n");
  // The second read repairs the same lines again but must not report them again: two reports in
  // all, not four.
  for (int load = 0; load < 2; ++load) {
    LM().ReadNames();
    // Three lines of text and the empty one after the last line break.
    ASSERT_EQ(LM().names.size(), 4u);
    EXPECT_EQ(LM().names[0], "Ann");
    EXPECT_EQ(LM().names[1],
              "\xEF\xBF\xBD\xEF\xBF\xBD"
              "Bob");
    EXPECT_EQ(LM().names[2], "Cid\xEF\xBF\xBD");  // a character cut short is one replacement
    for (const std::string& n : LM().names) EXPECT_TRUE(IsValidUtf8(n)) << n;
  }
  EXPECT_EQ(E().GetLog().CountContaining("names.txt"), 2) << "lines 2 and 3, each once";
}

TEST_F(Lineup, NamesAreTheLinesOfTheNamesAsset) {
  StartInMatch();
  // The shipped list: plenty of names, some too long for the board, no carriage returns.
  LM().ReadNames();
  const auto& names = LM().names;
  EXPECT_GE(names.size(), 120u);
  // The size is in bytes, so a name with accented letters counts for more than its characters.
  EXPECT_GT(std::count_if(names.begin(), names.end(), [](const std::string& n) { return n.size() > 8; }), 10);
  for (const std::string& n : names) EXPECT_EQ(n.find('\r'), std::string::npos) << n;
  // Empty lines stay in the list.
  E().GetAssets().AddText("names", "Alpha\n\nBravo\n");
  LM().ReadNames();
  // ReadNames replaces the earlier list rather than adding to it, and the final line break yields
  // one more empty name.
  EXPECT_EQ(LM().names, (std::vector<std::string>{"Alpha", "", "Bravo", ""}));
}

}  // namespace

// The game's assets with Japan's flag broken: decoding it logs an error naming the file, which
// tells when it was decoded.
class FlagsOnDemand : public Lineup {
 protected:
  testutil::TempDir root;
  // Builds a copy of the asset folder out of links, so that one file can differ while the real
  // assets stay untouched.
  EngineConfig MakeConfig() override {
    namespace fs = std::filesystem;
    const fs::path real(GD_TEST_ASSET_DIR);
    // Flags is left out because linking the whole folder would bring in the intact Japan.png; its
    // contents are linked one by one below.
    for (const auto& entry : fs::directory_iterator(real))
      if (entry.path().filename() != "Flags")
        fs::create_symlink(entry.path(), root / entry.path().filename().string());
    for (const auto& entry : fs::directory_iterator(real / "Flags/32")) {
      fs::create_directories(root / "Flags/32");
      if (entry.path().filename() == "Japan.png")
        testutil::WriteFile(root / "Flags/32/Japan.png", "not a png");
      else
        fs::create_symlink(entry.path(), root / "Flags/32" / entry.path().filename().string());
    }
    EngineConfig c = HeadlessConfig();
    c.assetDir = root.Str();
    return c;
  }
  // Capture is switched on here rather than in the tests, so that an error logged while the scene
  // is being built counts too.
  void Customize(game::GameInstallOptions&) override { E().GetLog().SetCapture(true); }
  int JapanErrors() { return E().GetLog().CountContaining("Japan.png"); }
};

TEST_F(FlagsOnDemand, AFlagIsDecodedWhenFirstReadNotWhenTheSceneIsBuilt) {
  E().Step();  // the menu: no flag on show
  ASSERT_NE(E().FindObject("FlagsAndNames"), nullptr);
  EXPECT_EQ(JapanErrors(), 0);
  const Sprite* uk = FlagsAndNames::uk;
  ASSERT_NE(uk, nullptr);
  EXPECT_EQ(uk->path, "Flags/32/United-Kingdom");
  EXPECT_EQ(JapanErrors(), 0) << "reading one flag decodes that one only";
  // The cast is what reads the flag: it triggers the decoding, which fails and yields null.
  EXPECT_EQ(static_cast<const Sprite*>(FlagsAndNames::ja), nullptr);
  EXPECT_EQ(JapanErrors(), 1);
  // The whole list on its first read, with the broken flag as a nullptr entry, reported once.
  const std::vector<const Sprite*>& all = FlagsAndNames::sprites;
  ASSERT_GE(all.size(), 40u);
  EXPECT_EQ(std::count(all.begin(), all.end(), nullptr), 1);
  // The list holds the same sprite that was handed out before, so a flag already decoded is
  // reused.
  EXPECT_NE(std::find(all.begin(), all.end(), uk), all.end());
  // Still one error after the list has been read: the failed flag is not decoded a second time.
  EXPECT_EQ(JapanErrors(), 1);
}

TEST_F(FlagsOnDemand, FlagsReadAfterTheirEngineIsGoneAreEmpty) {
  E().Step();
  // Read once while the engine lives, so that the null below cannot just mean that the flag was
  // never loaded.
  ASSERT_NE(static_cast<const Sprite*>(FlagsAndNames::us), nullptr);
  // The sprites go with the engine, so a pointer remembered from the read above would dangle;
  // later reads must give null and an empty list instead.
  engine.reset();
  EXPECT_EQ(static_cast<const Sprite*>(FlagsAndNames::us), nullptr);
  EXPECT_TRUE(FlagsAndNames::sprites.empty());
}

}  // namespace gametest
