#pragma once

// The real scene with the publisher layer on fake SDKs, for the front end: the shop, the free
// ball screen and the player's skins. AppMetrica's "skin_unlock" reports land in the fake.

#include "engine/core/Random.h"
#include "engine/ui/Button.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/frontend/DataController.h"
#include "game/frontend/GUIController.h"
#include "game/frontend/SkinPurchaseSetup.h"
#include "integration/bootstrap/IntegrationSubsystem.h"
#include "sdk/FakeSdks.h"

#include "GameFixture.h"

namespace gametest {

class FrontendFixture : public GameFixture {
 protected:
  sdk::FakeSdks fakes;

  void SetUp() override {
    Qel::Client::Integration::Runtime::Subsystem::ResetIntegrationStatics();
    GameFixture::SetUp();
    E().GetLog().SetCapture(true);
    fakes = sdk::MakeFakeSdks(E());
    Qel::Client::Integration::Runtime::Subsystem::RegisterWithEngine(E(), fakes.Set());
  }
  void TearDown() override {
    GameFixture::TearDown();
    Qel::Client::Integration::Runtime::Subsystem::ResetIntegrationStatics();
  }

  game::DataController& DC() { return *E().FindFirst<game::DataController>(); }
  game::GUIController& GC() { return *E().FindFirst<game::GUIController>(); }
  engine::UiSystem& Ui() { return *E().Module<engine::UiSystem>(); }

  // A returning player in the menu. states: one per skin (0 not owned, 1 equipped, 2 owned).
  void SavedPlayer(std::vector<int> states, int gold, int fillSkin, int fillPercent) {
    prefs->Preload("Level", 5);
    prefs->Preload("Gold", gold);
    prefs->Preload("Season", 1);
    for (size_t n = 0; n < states.size(); ++n) prefs->Preload("Skin" + std::to_string(n), states[n]);
    prefs->Preload("fillSkinID", fillSkin);
    prefs->Preload("fillSkinPercent", fillPercent);
  }

  engine::SceneObject* Find(const std::string& pathUnderCanvas) {
    engine::SceneObject* canvas = E().FindObject("Canvas");
    return canvas ? canvas->FindChild(pathUnderCanvas) : nullptr;
  }
  // A player's press on a control (through the interactable and input rules).
  bool Press(const std::string& pathUnderCanvas) {
    engine::SceneObject* o = Find(pathUnderCanvas);
    engine::Button* b = o ? o->GetComponent<engine::Button>() : nullptr;
    return b && Ui().Click(*b);
  }
  // A finger on the control's centre: the press goes to whatever the pointer hits there.
  void TapOnControl(const std::string& pathUnderCanvas) {
    engine::SceneObject* o = Find(pathUnderCanvas);
    ASSERT_NE(o, nullptr) << pathUnderCanvas;
    TapAt(o->GetComponent<engine::UiRect>()->ScreenCenter());
    E().Step(2);  // the press, then the release that clicks
  }
  engine::SceneObject* ShopItem(int skin) {
    return Find("Shop/SkinsScroll/Content/Item" + std::to_string(skin));
  }
  game::SkinPurchaseSetup& Item(int skin) { return *ShopItem(skin)->GetComponent<game::SkinPurchaseSetup>(); }
  engine::Toggle& ItemToggle(int skin) {
    return *ShopItem(skin)->FindChild("Toggle")->GetComponent<engine::Toggle>();
  }
  std::string ToggleText(int skin) {
    return ShopItem(skin)
        ->FindChild("Toggle/Background/Checkmark/Text")
        ->GetComponent<engine::TextLabel>()
        ->Text();
  }

  std::vector<int> StoredStates() {
    std::vector<int> out;
    for (int n = 0; n < 7; ++n) out.push_back(prefs->GetInt("Skin" + std::to_string(n), -99));
    return out;
  }
  // The "skin_unlock" reports made straight to AppMetrica.
  std::vector<sdk::EventParams> SkinUnlocks() {
    std::vector<sdk::EventParams> out;
    for (const auto& c : fakes.appMetrica->CallsNamed("ReportEvent"))
      if (!c.args.empty() && c.args[0] == "skin_unlock") out.push_back(c.params);
    return out;
  }
  static std::string Text(const sdk::EventParams& p, const std::string& key) {
    const sdk::EventValue* v = p.Find(key);
    return v ? sdk::EventValueText(*v) : "<none>";
  }
  int ErrorsContaining(const std::string& text) {
    int n = 0;
    for (const std::string& line : E().GetLog().CapturedTexts(engine::LogType::Error))
      if (line.find(text) != std::string::npos) ++n;
    return n;
  }
  // The ball object that is in play now.
  int BallInPlay() {
    game::PlayerController& pc = PC();
    for (size_t i = 0; i < pc.allBalls.size(); ++i)
      if (pc.allBalls[i].Get() == pc.ball.Get()) return static_cast<int>(i);
    return -1;
  }
};

}  // namespace gametest
