// Every screen of the game, reached through the game's own operations with the texts it really
// shows, laid out at a 16:9 phone and at a tall one: no two texts drawn on top of each other, no
// text past the screen's edge, and the dim of every panel over the whole screen.
//
// A text counts where its laid-out lines land (not its label's rectangle, which is mostly
// empty), and only while it is drawn: active, with alpha, and not under a nearly opaque image
// drawn after it (the settings card over the menu).

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Button.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextExtents.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiRoot.h"
#include "game/frontend/GUIController.h"
#include "game/match/LevelManager.h"
#include "game/offense/PlayerController.h"

#include "frontend/FrontendFixture.h"

namespace {

using namespace engine;
using game::LevelManager;
using game::PlayLost;
using game::WhoStops;

struct Size {
  int w, h;
  float safeTop = 0.0f, safeBottom = 0.0f;  // pixels a notch and a system bar cover
};

std::string PathOf(const SceneObject& o) {
  std::string path = o.Name();
  for (const SceneObject* p = o.Parent(); p; p = p->Parent()) path = p->Name() + "/" + path;
  return path;
}

std::string Show(const ScreenRect& r) {
  return "(" + std::to_string(static_cast<int>(r.xMin)) + "," + std::to_string(static_cast<int>(r.yMin)) +
         ")-(" + std::to_string(static_cast<int>(r.xMax)) + "," + std::to_string(static_cast<int>(r.yMax)) +
         ")";
}

class ScreenLayout : public gametest::FrontendFixture {
 public:
  // What the table of screens below drives the game with.
  using FrontendFixture::Find;
  using FrontendFixture::GC;
  using GameFixture::E;
  using GameFixture::FinishAtFullTime;
  using GameFixture::LM;
  using GameFixture::PC;

 protected:
  Size size{540, 960};

  EngineConfig MakeConfig() override {
    EngineConfig c = gametest::HeadlessConfig();
    c.screenWidth = size.w;
    c.screenHeight = size.h;
    return c;
  }

  struct Drawn {
    const SceneObject* object;
    const TextLabel* label;         // texts only
    std::vector<ScreenRect> lines;  // texts: each line; controls and pictures: their rectangle
    ScreenRect bounds;
    int order;
  };
  struct DrawnScreen {
    std::vector<Drawn> texts;
    std::vector<Drawn> shapes;  // controls and the result panels' pictures
  };

  // What is drawn now, in draw order, cut to the scroll views that clip it, without what lies
  // wholly under a nearly opaque image drawn after it.
  DrawnScreen DrawnNow() {
    DrawnScreen out;
    std::vector<std::pair<ScreenRect, int>> covers;
    int order = 0;
    auto clipped = [](const SceneObject& o, ScreenRect r) {
      for (const SceneObject* p = o.Parent(); p; p = p->Parent())
        if (auto* sv = p->GetComponent<ScrollView>(); sv && sv->Enabled() && sv->Clips())
          r = r.Intersect(sv->Rect().ScreenBounds());
      return r;
    };
    auto walk = [&](auto& self, SceneObject& o) -> void {
      if (!o.ActiveInHierarchy()) return;
      ++order;
      if (auto* label = o.GetComponent<TextLabel>()) {
        std::vector<ScreenRect> lines = DrawnTextRects(Ui(), *label);
        if (!lines.empty()) out.texts.push_back({&o, label, lines, UnionOf(lines), order});
      }
      if (auto* img = o.GetComponent<ImageWidget>(); img && img->Enabled() && img->ShownByControl()) {
        const float groups = PanelGroup::For(o).alpha;
        if (img->GetColor().a * groups >= 0.8f && img->Rect().OnScreen())
          covers.push_back({img->Rect().ScreenBounds(), order});
        if (groups > 0.0f && (o.GetComponent<Button>() || o.Name() == "Smile")) {
          ScreenRect r = clipped(o, img->Rect().ScreenBounds());
          if (!r.Empty()) out.shapes.push_back({&o, nullptr, {r}, r, order});
        }
      }
      for (const auto& child : o.Children()) self(self, *child);
    };
    for (UiRoot* root : E().FindAll<UiRoot>()) {
      SceneObject* parent = root->Object().Parent();
      if (!root->Enabled() || (parent && parent->GetComponentInParents<UiRoot>())) continue;
      walk(walk, root->Object());
    }
    auto hidden = [&](const Drawn& d) {
      for (const auto& [r, at] : covers)
        if (at > d.order && r.xMin <= d.bounds.xMin && r.yMin <= d.bounds.yMin && r.xMax >= d.bounds.xMax &&
            r.yMax >= d.bounds.yMax)
          return true;
      return false;
    };
    std::erase_if(out.texts, hidden);
    std::erase_if(out.shapes, hidden);
    return out;
  }

  static std::string Name(const Drawn& d) {
    return (d.label ? "\"" + d.label->Text() + "\" " : std::string()) + "(" + PathOf(*d.object) + ")";
  }
  static void ExpectApart(const std::string& screen, const std::vector<Drawn>& items) {
    for (size_t i = 0; i < items.size(); ++i)
      for (size_t j = i + 1; j < items.size(); ++j)
        for (const ScreenRect& la : items[i].lines)
          for (const ScreenRect& lb : items[j].lines) {
            ScreenRect x = la.Intersect(lb);
            // A pixel of touching is rounding, not overlap.
            if (x.xMax - x.xMin > 1.0f && x.yMax - x.yMin > 1.0f)
              ADD_FAILURE() << screen << ": " << Name(items[i]) << " " << Show(la) << " overlaps "
                            << Name(items[j]) << " " << Show(lb);
          }
  }

  void ExpectClearLayout(const std::string& screen) {
    DrawnScreen drawn = DrawnNow();
    EXPECT_GE(drawn.texts.size(), 2u) << screen << ": the screen shows next to no text; did it come up?";
    const float w = static_cast<float>(size.w), h = static_cast<float>(size.h);
    for (const Drawn& t : drawn.texts) {
      const ScreenRect& b = t.bounds;
      EXPECT_TRUE(b.xMin >= -1.0f && b.yMin >= -1.0f && b.xMax <= w + 1.0f && b.yMax <= h + 1.0f)
          << screen << ": " << Name(t) << " at " << Show(b) << " runs past the screen's edge";
    }
    ExpectApart(screen, drawn.texts);
    // Controls and the result panels' pictures stand apart too: a button over the picture hides
    // it, and a button over another takes the presses meant for it.
    ExpectApart(screen, drawn.shapes);
  }

 public:
  TextLabel& Label(const std::string& path) {
    SceneObject* o = Find(path);
    EXPECT_NE(o, nullptr) << path;
    return *o->GetComponent<TextLabel>();
  }

  // A later play of a match: its clock has run, so the load leaves the main menu out.
  void InMatch(int level = 3) {
    LevelManager::timeLeft = 45.0f;
    StartInMatch(level);
  }
  // The first match's pre-play screen, once the search has faded out (the pass hint is up).
  void ToPrePlay() {
    SavedPlayer({1, 0, 0, 0, 0, 0, 0}, 100, 1, 0);
    prefs->Preload("Level", 1);
    E().Step();
    LM().StartSearching();
    E().Step(60 * 4);
  }
  // A play under way: the pre-play screen gone.
  void ToPlay() {
    InMatch();
    TapOn(*Teammate(1));
    E().Step(60);
  }
  // The play's result panel fully in.
  void Settle() { E().Step(60 * 3); }
  // The possession-lost panel with a rewarded advert ready to take the ball back.
  void ToLostWithOffer() {
    InMatch();
    E().Step(240);
    fakes.ads->interstitialReady = true;
    fakes.ads->rewardedReady = true;
    fakes.ads->RaiseSdkInitialized();
    E().Step(3);
    TapOn(*Teammate(1));
    E().Step(60);
    PC().EndGame(WhoStops::All, PlayLost::Yes);
  }
};

// The widest names and messages the panels are filled with.
const char* const WIDE_NAME = "Westport";

struct Screen {
  const char* name;
  std::function<void(ScreenLayout&)> reach;
};

const Screen SCREENS[] = {
    {"main menu", [](ScreenLayout& t) { t.E().Step(30); }},
    {"settings over the menu",
     [](ScreenLayout& t) {
       t.E().Step(2);
       t.LM().OpenSettings();
       t.E().Step(60);
     }},
    {"shop",
     [](ScreenLayout& t) {
       t.E().Step(2);
       t.GC().CloseCurrentScreen();
       t.GC().OpenScreen(1);
       t.E().Step(60);
     }},
    {"free ball screen",
     [](ScreenLayout& t) {
       t.E().Step(2);
       t.GC().CloseCurrentScreen();
       t.GC().OpenScreen(3);
       t.E().Step(60);
     }},
    {"search coming in over the fading menu",
     [](ScreenLayout& t) {
       t.E().Step(2);
       t.LM().StartSearching();
       t.E().Step(12);
     }},
    {"search",
     [](ScreenLayout& t) {
       t.E().Step(2);
       t.LM().StartSearching();
       t.E().Step(50);
     }},
    {"search fading out over the pre-play screen",
     [](ScreenLayout& t) {
       t.E().Step(2);
       t.LM().StartSearching();
       // The search lasts at least 1.5 s; step until the pre-play screen comes, then a little.
       for (int i = 0; i < 60 * 4 && !t.LM().gameMenu->Object().ActiveInHierarchy(); ++i) t.E().Step();
       t.E().Step(10);
     }},
    {"pre-play with the pass hint", [](ScreenLayout& t) { t.ToPrePlay(); }},
    {"pre-play in a match",
     [](ScreenLayout& t) {
       t.InMatch();
       LevelManager::curEnemyName = WIDE_NAME;
       t.E().Step(30);
       t.LM().enemyName->SetText(WIDE_NAME);
     }},
    {"play with the shot hint",
     [](ScreenLayout& t) {
       t.ToPlay();
       t.LM().ShowTapShoot();
       t.E().Step(40);
     }},
    {"touchdown",
     [](ScreenLayout& t) {
       t.ToPlay();
       t.PC().Celebrate(false);
       t.Settle();
       EXPECT_EQ(t.Label("Win/Card/Title").Text(), "TOUCHDOWN!");
     }},
    {"field goal",
     [](ScreenLayout& t) {
       t.ToPlay();
       t.PC().Celebrate(true);
       t.Settle();
       EXPECT_EQ(t.Label("Win/Card/Title").Text(), "FIELD GOAL!");
       t.LM().winText->SetText("UNBELIEVABLE");
     }},
    {"possession lost, the opponent's drive",
     [](ScreenLayout& t) {
       t.ToPlay();
       LevelManager::curEnemyName = WIDE_NAME;
       t.PC().EndGame(WhoStops::All, PlayLost::Yes);
       t.Settle();
       t.LM().loseText->SetText(std::string(WIDE_NAME) + " scored a field goal");
     }},
    {"possession lost, the offer to take the ball back",
     [](ScreenLayout& t) {
       t.ToLostWithOffer();
       t.Settle();
       EXPECT_TRUE(t.LM().loseBtnAd->ActiveInHierarchy());
       EXPECT_TRUE(t.LM().loseDeclineAd->ActiveInHierarchy());
     }},
    {"possession recovered",
     [](ScreenLayout& t) {
       t.ToLostWithOffer();
       t.Settle();
       t.LM().SetLoseTakeBacktext();
       t.E().Step();
     }},
    {"match won, next round",
     [](ScreenLayout& t) {
       t.InMatch(3);
       t.FinishAtFullTime(6, 2);
       t.Settle();
       EXPECT_TRUE(t.Find("Victory/Card/Prize")->ActiveInHierarchy()) << "the coins won are not shown";
     }},
    {"match won, the cup",
     [](ScreenLayout& t) {
       t.InMatch(4);
       t.FinishAtFullTime(6, 2);
       t.Settle();
       t.LM().victoryText->SetText("Congratulations! You qualified for SEMI-PRO Cup");
     }},
    {"match won, the season",
     [](ScreenLayout& t) {
       t.InMatch(40);
       t.FinishAtFullTime(6, 2);
       t.Settle();
       t.LM().victoryText->SetText("Congratulations! You are the champion of Season 10");
     }},
    {"match lost",
     [](ScreenLayout& t) {
       t.InMatch(3);
       t.FinishAtFullTime(2, 6);
       t.Settle();
     }},
};

const Size SIZES[] = {{540, 960}, {1080, 2244}, {1080, 2244, 90.0f, 60.0f}};

class EveryScreen : public ScreenLayout, public ::testing::WithParamInterface<std::tuple<int, int>> {
 protected:
  void SetUp() override {
    size = SIZES[std::get<1>(GetParam())];
    ScreenLayout::SetUp();
  }
};

TEST_P(EveryScreen, NoTwoTextsOrControlsOverlapAndAllStayOnScreen) {
  const Screen& s = SCREENS[std::get<0>(GetParam())];
  SCOPED_TRACE(std::string(s.name) + " at " + std::to_string(size.w) + "x" + std::to_string(size.h) +
               ", safe area " + std::to_string(size.safeTop) + "," + std::to_string(size.safeBottom));
  Ui().SetSafeArea(size.safeTop, size.safeBottom);
  s.reach(*this);
  ExpectClearLayout(s.name);
}

INSTANTIATE_TEST_SUITE_P(Screens, EveryScreen,
                         ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(SCREENS))),
                                            ::testing::Range(0, static_cast<int>(std::size(SIZES)))));

// However soon the first tap follows the pre-play screen, the screen is gone once its fade-out
// has had time, and so are the search and the main menu: nothing of them stays over the play.
TEST_F(ScreenLayout, NoPanelLingersOverThePlayWhateverTheTapsTiming) {
  for (int delay : {0, 1, 2, 5, 30}) {
    SCOPED_TRACE("first tap " + std::to_string(delay) + " frames after the pre-play screen came");
    TearDown();
    SetUp();
    E().Step(2);
    LM().StartSearching();
    for (int i = 0; i < 60 * 4 && !LM().gameMenu->Object().ActiveInHierarchy(); ++i) E().Step();
    ASSERT_TRUE(LM().gameMenu->Object().ActiveInHierarchy());
    E().Step(delay);
    TapOn(*Teammate(1));
    E().Step(2);
    ASSERT_TRUE(PC().levelStarted);
    E().Step(60);
    for (const char* panel : {"GameMenu", "Search", "Menu"}) {
      SceneObject* o = Find(panel);
      ASSERT_NE(o, nullptr) << panel;
      const bool shown = o->ActiveInHierarchy() && o->GetComponent<PanelGroup>()->Alpha() > 0.0f;
      EXPECT_FALSE(shown) << panel << " is still up, alpha " << o->GetComponent<PanelGroup>()->Alpha();
    }
  }
}

// On a phone taller than 16:9 the canvas grows taller than the reference layout: the dims and
// backdrops must still cover every row and column.
class TallPhone : public ScreenLayout {
 protected:
  void SetUp() override {
    size = {1080, 2244};
    ScreenLayout::SetUp();
  }
};

TEST_F(TallPhone, EveryPanelDimCoversTheWholeScreen) {
  E().Step(2);
  const char* const DIMS[] = {"Menu/Shade",  "Win/Dim",    "Lost/Dim", "Victory/Dim",
                              "Failure/Dim", "Shop/Catch", "Fill/Dim", "Settings/Dim"};
  for (const char* path : DIMS) {
    SceneObject* dim = Find(path);
    ASSERT_NE(dim, nullptr) << path;
    // Shown as the game shows it: the panel active.
    dim->Parent()->SetActive(true);
    ScreenRect r = dim->GetComponent<UiRect>()->ScreenBounds();
    EXPECT_LE(r.yMin, 0.0f) << path << " " << Show(r);
    EXPECT_GE(r.yMax, 2244.0f) << path << " " << Show(r);
    EXPECT_LE(r.xMin, 0.0f) << path << " " << Show(r);
    EXPECT_GE(r.xMax, 1080.0f) << path << " " << Show(r);
  }
}

}  // namespace
