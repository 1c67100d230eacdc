// The bot between matches: the ball shop and the free-ball screen, through their controls.

#include <algorithm>
#include <memory>

#include "engine/ui/PanelGroup.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/UiRect.h"
#include "game/frontend/DataController.h"
#include "game/frontend/GUIController.h"
#include "game/match/LevelManager.h"

#include "Autoplay.h"

namespace gridiron {

using namespace engine;
using game::DataController;
using game::GUIController;
using game::LevelManager;

namespace {

constexpr int64_t STEP_PATIENCE = 900;   // frames a step may take before the visit is given up
constexpr float REWARD_PATIENCE = 8.0f;  // seconds to wait for an advert's reward (it runs 5)

bool ScreenShown(GUIController& gc, int screen) {
  if (screen < 0 || screen >= static_cast<int>(gc.screens.size())) return false;
  PanelGroup* g = gc.GroupOf(gc.screens[static_cast<size_t>(screen)]);
  return g && g->Object().ActiveInHierarchy() && g->Alpha() >= 0.99f;
}

}  // namespace

void AutoplayBot::NoteSkin(GUIController& gc, int skin, const char* how) {
  std::string name = skin >= 0 && skin < static_cast<int>(gc.allSkins.size())
                         ? gc.allSkins[static_cast<size_t>(skin)].SkinName()
                         : std::to_string(skin);
  engine_.Stats().AddEntry("skins", {{"skin", name}, {"how", how}, {"level", LevelManager::Level}});
}

bool AutoplayBot::VisitFrontEnd(LevelManager& lm) {
  GUIController* gc = gc_.Get();
  DataController* dc = dc_.Get();
  if (!gc || !dc) return false;
  int64_t frame = engine_.GetTime().FrameCount();
  if (visitLoad_ != engine_.LoadCount()) {
    // Once per menu, after a match, when the menu is on screen.
    if (engine_.Stats().EntryCount("matches") == 0 || !ScreenShown(*gc, 0) || gc->currentScreen != 0)
      return false;
    visitLoad_ = engine_.LoadCount();
    PlanVisit(lm, *gc, *dc);
    step_ = 0;
    stepStartFrame_ = frame;
  }
  if (step_ >= steps_.size()) return false;
  if (frame - stepStartFrame_ > STEP_PATIENCE) {
    // Something did not come up as expected: leave it, and play on from the menu.
    engine_.GetLog().Warning("Autoplay: step " + std::to_string(step_ + 1) + " of " +
                             std::to_string(steps_.size()) +
                             " of the visit to the shop did not finish; leaving the visit");
    steps_.clear();
    drag_ = {};
    if (gc->currentScreen == 1) gc->CloseShop();
    if (gc->currentScreen == 3) gc->CloseFillScreen();
    return false;
  }
  if (steps_[step_]()) {
    ++step_;
    stepStartFrame_ = frame;
  }
  return true;
}

void AutoplayBot::PlanVisit(LevelManager& lm, GUIController& gc, DataController& dc) {
  steps_.clear();
  // The cheapest ball it does not own that its gold covers; else, now and then, another ball it
  // owns for a change.
  int buy = -1;
  for (int n = 0; n < dc.NumberOfSkins && n < static_cast<int>(gc.allSkins.size()); ++n) {
    int price = gc.allSkins[static_cast<size_t>(n)].Price();
    if (!dc.Owns(n) && price <= LevelManager::Gold &&
        (buy < 0 || price < gc.allSkins[static_cast<size_t>(buy)].Price()))
      buy = n;
  }
  if (buy >= 0) {
    PlanShop(gc, dc, buy, true);
  } else {
    std::vector<int> others;
    for (int n = 0; n < dc.NumberOfSkins; ++n)
      if (dc.StateOf(n) == DataController::OWNED) others.push_back(n);
    if (!others.empty() && shopRng_.Value() < 0.3f)
      PlanShop(gc, dc, others[static_cast<size_t>(shopRng_.Range(0, static_cast<int>(others.size())))],
               false);
  }
  // The free ball: taken when it is full, otherwise an advert for it now and then.
  bool full = dc.fillSkinID >= 0 && dc.fillSkinPercent == 100;
  if (gc.fillEntry && gc.fillEntry->ActiveInHierarchy() && (full || shopRng_.Value() < 0.4f))
    PlanFreeBall(gc, dc);
  (void)lm;
}

void AutoplayBot::PlanShop(GUIController& gc, DataController& dc, int skin, bool buy) {
  Handle<GUIController> gcH(&gc);
  Handle<DataController> dcH(&dc);
  auto pause = [this](float lo, float hi) {
    nextActionFrame_ = engine_.GetTime().FrameCount() + static_cast<int64_t>(shopRng_.Range(lo, hi) * 60.0f);
  };
  SceneObject* menu = gc.screens.empty() ? nullptr : gc.screens[0].Get();
  steps_.push_back([this, menu, pause] {
    pause(0.4f, 0.9f);
    return PressButtonOn(menu ? menu->FindChild("Shop") : nullptr);
  });
  steps_.push_back([gcH] { return gcH && ScreenShown(*gcH, 1); });
  auto item = [gcH, skin]() -> SceneObject* {
    if (!gcH || !gcH->SkinsScroll) return nullptr;
    UiRect* content = gcH->SkinsScroll->Content();
    return content ? content->Object().FindChild("Item" + std::to_string(skin)) : nullptr;
  };
  steps_.push_back([this, gcH, item] {
    SceneObject* it = item();
    return it && gcH->SkinsScroll && ScrollIntoView(*it, gcH->SkinsScroll->Object());
  });
  steps_.push_back([this, item, buy, pause] {
    SceneObject* it = item();
    pause(0.5f, 1.2f);  // a look at the ball first
    return it && PressButtonOn(it->FindChild(buy ? "Btn_BuyGreen" : "Toggle"));
  });
  steps_.push_back([this, gcH, dcH, skin, buy] {
    if (!dcH || dcH->StateOf(skin) != DataController::EQUIPPED) return false;
    NoteSkin(*gcH, skin, buy ? "bought" : "equipped");
    return true;
  });
  steps_.push_back([this, gcH, pause] {
    pause(0.5f, 1.0f);
    return gcH && PressButtonOn(gcH->screens[1]->FindChild("Close"));
  });
  steps_.push_back([gcH] { return gcH && ScreenShown(*gcH, 0); });
}

void AutoplayBot::PlanFreeBall(GUIController& gc, DataController& dc) {
  Handle<GUIController> gcH(&gc);
  Handle<DataController> dcH(&dc);
  auto pause = [this](float lo, float hi) {
    nextActionFrame_ = engine_.GetTime().FrameCount() + static_cast<int64_t>(shopRng_.Range(lo, hi) * 60.0f);
  };
  // What the screen offers is seen once it is up: the ball to take, or the advert for progress.
  struct Seen {
    bool skip = false;  // no free ball any more (the shop sold the last one)
    bool take = false;
    int skin = -1;
    int percent = 0;
    int64_t askedAt = 0;
  };
  auto seen = std::make_shared<Seen>();
  steps_.push_back([this, gcH, seen, pause] {
    if (!gcH) return false;
    seen->skip = !gcH->fillEntry || !gcH->fillEntry->ActiveInHierarchy();
    if (seen->skip) return true;
    pause(0.4f, 0.9f);
    return PressButtonOn(gcH->fillEntry.Get());
  });
  steps_.push_back([gcH, seen] {
    // The control may find nothing left to unlock once the screen would open: then no screen.
    if (seen->skip || (gcH && gcH->currentScreen == 0 && !gcH->fillEntry->ActiveInHierarchy()))
      return seen->skip = true;
    return gcH && ScreenShown(*gcH, 3);
  });
  steps_.push_back([this, gcH, dcH, seen, pause] {
    if (seen->skip) return true;
    if (!gcH || !dcH) return false;
    seen->take = gcH->buttonGet && gcH->buttonGet->ActiveInHierarchy();
    seen->skin = dcH->fillSkinID;
    seen->percent = dcH->fillSkinPercent;
    seen->askedAt = engine_.GetTime().FrameCount();
    pause(0.6f, 1.2f);
    return PressButtonOn(seen->take ? gcH->buttonGet.Get() : gcH->buttonPlus.Get());
  });
  steps_.push_back([this, gcH, dcH, seen] {
    if (seen->skip) return true;
    if (!gcH || !dcH) return false;
    if (seen->take) {
      if (dcH->StateOf(seen->skin) != DataController::EQUIPPED) return false;
      NoteSkin(*gcH, seen->skin, "fill");
      return true;
    }
    // The advert's reward raises the progress; with none ready it goes on after a while.
    return dcH->fillSkinPercent != seen->percent ||
           engine_.GetTime().FrameCount() - seen->askedAt > static_cast<int64_t>(REWARD_PATIENCE * 60.0f);
  });
  steps_.push_back([this, gcH, seen, pause] {
    if (seen->skip || seen->take) return true;  // the get control goes back to the menu itself
    pause(0.5f, 1.0f);
    return gcH && PressButtonOn(gcH->screens[3]->FindChild("Card/Close"));
  });
  steps_.push_back([gcH, seen] { return seen->skip || (gcH && ScreenShown(*gcH, 0)); });
}

bool AutoplayBot::ScrollIntoView(SceneObject& item, SceneObject& list) {
  UiRect* itemRect = item.GetComponent<UiRect>();
  UiRect* listRect = list.GetComponent<UiRect>();
  if (!itemRect || !listRect) return false;
  ScreenRect view = listRect->ScreenBounds();
  ScreenRect it = itemRect->ScreenBounds();
  Input& in = engine_.GetInput();
  int64_t frame = engine_.GetTime().FrameCount();
  if (!drag_.active) {
    if (it.yMin >= view.yMin && it.yMax <= view.yMax) return true;
    // A finger moved up moves the list up with it, bringing lower items into view.
    float margin = (view.yMax - view.yMin) * 0.05f;
    float dy = it.yMin < view.yMin ? view.yMin - it.yMin + margin : -(it.yMax - view.yMax + margin);
    float most = (view.yMax - view.yMin) * 0.8f;
    drag_ = {
        true,
        {(view.xMin + view.xMax) * 0.5f, (view.yMin + view.yMax) * 0.5f - std::clamp(dy, -most, most) * 0.5f},
        std::clamp(dy, -most, most),
        0};
  }
  const int moves = 8;
  if (drag_.moves == 0) {
    in.PointerDown(drag_.from);
  } else if (drag_.moves <= moves) {
    in.PointerMove({drag_.from.x, drag_.from.y + drag_.dy * static_cast<float>(drag_.moves) / moves});
  } else {
    in.PointerUp({drag_.from.x, drag_.from.y + drag_.dy});
    drag_.active = false;
  }
  ++drag_.moves;
  nextActionFrame_ = frame + 1;
  return false;
}

}  // namespace gridiron
