/*
 * Runs one skin's entry in the shop: it shows name, icon and price or an equip toggle, sells the
 * skin and switches it on and off. Ownership is not kept here but read from and written to
 * PurchasedSkins in the data controller, whose SaveData then stores it and sets the ball.
 * FindParts must have run before the other methods use the widgets.
 */
#include "game/frontend/SkinPurchaseSetup.h"

#include "engine/core/Format.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Toggle.h"
#include "game/frontend/DataController.h"
#include "game/frontend/GUIController.h"
#include "integration/analytics/AppMetricaExt.h"

namespace game {

using namespace engine;

namespace {
// Gives null both when the path leads to no child and when the child lacks the component.
template <class T>
T* PartOf(SceneObject& item, std::string_view path) {
  SceneObject* o = item.FindChild(path);
  return o ? o->GetComponent<T>() : nullptr;
}
}  // namespace

void SkinPurchaseSetup::FindParts() {
  Engine& e = GetEngine();
  if (SceneObject* o = e.FindObject("DataController")) DC = o->GetComponent<DataController>();
  if (SceneObject* o = e.FindObject("GUIController")) GC = o->GetComponent<GUIController>();
  SceneObject& item = Object();
  Title = PartOf<TextLabel>(item, "ItemTitle");
  Preview = PartOf<ImageWidget>(item, "Preview");
  Price = PartOf<TextLabel>(item, "Btn_BuyGreen/Text");
  Button = item.FindChild("Btn_BuyGreen");
  Toggle = PartOf<engine::Toggle>(item, "Toggle");
  if (engine::Toggle* t = Toggle.Get())
    ToggleText = PartOf<TextLabel>(t->Object(), "Background/Checkmark/Text");
}

void SkinPurchaseSetup::OnEnable() {
  // Title stands for all the parts: once it is found, the lookups are not repeated. Setup still
  // runs at each enabling, so a skin gained through the fill screen shows as owned.
  if (!Title) FindParts();
  Setup();
}

void SkinPurchaseSetup::Setup() {
  Deref(Title.Get()).SetText(skin.SkinName());
  Deref(Preview.Get()).SetSprite(skin.GetIcon());
  if (Deref(DC.Get()).Owns(skin.GetID()))
    SetAsOwned();
  else
    Deref(Price.Get()).SetText(ToText(skin.Price()));
}

// Reads the state from the data controller, so PurchaseSkin has to change the states before
// calling it.
void SkinPurchaseSetup::SetAsOwned() {
  Deref(Button.Get()).SetActive(false);
  engine::Toggle& t = Deref(Toggle.Get());
  t.SetInteractable(true);
  t.SetGroup(TG.Get());
  if (SceneObject* first = t.Object().Child(0)) first->SetActive(true);
  if (Deref(DC.Get()).StateOf(skin.GetID()) == DataController::EQUIPPED) {
    t.SetIsOn(true);
    Deref(ToggleText.Get()).SetText("Equiped");
  } else {
    t.SetIsOn(false);
    Deref(ToggleText.Get()).SetText("Unequiped");
  }
}

void SkinPurchaseSetup::PurchaseSkin() {
  DataController& dc = Deref(DC.Get());
  int id = skin.GetID();
  // Tested before payment, because Owns also answers false for a number that is not a skin and
  // would let the sale go on.
  if (id < 0 || id >= dc.NumberOfSkins) {
    GetEngine().GetLog().Error(
        Format("SkinPurchaseSetup: skin {0} is not in the player's data; not selling it", id));
    return;
  }
  // The order matters: SpendCoins takes the gold at once, so it must not be reached for a skin
  // already owned.
  if (dc.Owns(id) || !Deref(GC.Get()).SpendCoins(skin.Price())) return;
  // Keeps a single skin equipped: with states 1, 2, 0, 0, buying skin 3 gives 2, 2, 0, 1.
  for (int n = 0; n < dc.NumberOfSkins; ++n) {
    int& state = dc.PurchasedSkins[static_cast<size_t>(n)];
    if (n == id)
      state = DataController::EQUIPPED;
    else if (state == DataController::EQUIPPED)
      state = DataController::OWNED;
  }
  dc.SaveData();
  SetAsOwned();
  AppMetricaExt::Instance().ReportEvent("skin_unlock", {{"skin_type", std::string("ball")},
                                                        {"skin_name", skin.SkinName()},
                                                        {"skin_rarity", std::string("common")},
                                                        {"unlock_type", std::string("specific_currency")}});
}

void SkinPurchaseSetup::ChangeToggleValue() {
  if (!Toggle) FindParts();
  DataController& dc = Deref(DC.Get());
  int id = skin.GetID();
  if (!dc.Owns(id)) return;
  engine::Toggle& t = Deref(Toggle.Get());
  // Changes this skin only; another equipped skin keeps its state until its own toggle is handled.
  // While two are equipped, the save below puts the lower number in play.
  dc.PurchasedSkins[static_cast<size_t>(id)] = t.IsOn() ? DataController::EQUIPPED : DataController::OWNED;
  Deref(ToggleText.Get()).SetText(t.IsOn() ? "Equiped" : "Unequiped");
  dc.SaveData();
}

}  // namespace game
