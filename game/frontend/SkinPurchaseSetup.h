#pragma once

// One item of the skin shop's list: the skin's name, picture and price, and the buy button; once
// the skin is owned, a toggle instead, "Equiped" or "Unequiped". The toggles of all items form
// one group, so switching one on equips that skin and switches the previous one off (whose item
// then marks its skin owned but not equipped). Buying spends gold through GUIController, equips
// the skin and reports the unlock.
//
// The item's look is rebuilt each time it is enabled (its screen opens); between enables only
// its own purchase and toggle change it. Children looked up by name: "ItemTitle", "Preview",
// "Btn_BuyGreen" with its "Text", and "Toggle" with "Background/Checkmark/Text".

#include "engine/core/Engine.h"
#include "game/frontend/Skins.h"

namespace engine {
class ImageWidget;
class TextLabel;
class Toggle;
class ToggleGroup;
}  // namespace engine

namespace game {

class DataController;
class GUIController;

class SkinPurchaseSetup : public engine::Script {
 public:
  template <class T>
  using Handle = engine::Handle<T>;

  explicit SkinPurchaseSetup(Skins sold) : skin(std::move(sold)) {}

  Handle<DataController> DC;       // found by name at the first enable
  Handle<GUIController> GC;        // found by name at the first enable
  Skins skin;                      // scene-set: what this item sells
  Handle<engine::ToggleGroup> TG;  // scene-set: shared by every item's toggle
  Handle<engine::TextLabel> Title;
  Handle<engine::ImageWidget> Preview;
  Handle<engine::TextLabel> Price;
  Handle<engine::SceneObject> Button;
  Handle<engine::Toggle> Toggle;
  Handle<engine::TextLabel> ToggleText;

  void OnEnable() override;

  void Setup();
  void SetAsOwned();
  void PurchaseSkin();
  void ChangeToggleValue();

 private:
  void FindParts();
};

}  // namespace game
