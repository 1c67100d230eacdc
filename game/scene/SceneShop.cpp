// The front end on the canvas: the coin bar at the top, the skin shop with its turning balls,
// the fill-unlock screen and the menu's controls that lead to them; and the coins-won popup of
// a won match.

#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/UiRect.h"
#include "game/frontend/DataController.h"
#include "game/frontend/DemoScene.h"
#include "game/frontend/GUIController.h"
#include "game/frontend/Popup.h"
#include "game/frontend/SkinPurchaseSetup.h"
#include "game/frontend/Skins.h"
#include "game/frontend/Wiggle.h"
#include "game/match/LevelManager.h"
#include "game/scene/CoinsWon.h"
#include "game/scene/FootballMesh.h"
#include "game/scene/GameScene.h"
#include "game/scene/GeneratedArt.h"
#include "game/scene/SceneKit.h"
#include "game/scene/SharedMeshes.h"

namespace game {

using namespace engine;
using kit::AddButton;
using kit::AddImage;
using kit::AddLabel;
using kit::AddPanel;
using kit::AddRect;
using kit::Mat;

using namespace kit::palette;

namespace {

const Color CARD = Color(0.08f, 0.11f, 0.2f, 0.92f);
const Color ROW = Color(0.15f, 0.2f, 0.33f, 1.0f);
const Color SLATE = Color::FromBytes(70, 84, 112);

constexpr float ROW_HEIGHT = 170.0f;
constexpr float ROW_GAP = 16.0f;
constexpr int NEW_GAME_COINS = 100;

// The coin bar: the menu's purse moves into it, so that the gold stays in sight in the shop,
// and into the top right corner, where the shop's and the fill screen's titles leave room.
SceneObject* BuildTopBar(Engine& e, SceneObject& canvas, LevelManager& lm) {
  PanelGroup* bar = AddPanel(e, &canvas, "TopBar", 0.0f, false);
  // Its purse sits at the top: clear of a notch.
  bar->Object().AddComponent<SafeArea>()->bottom = false;
  if (SceneObject* purse = lm.goldField ? lm.goldField->Object().Parent() : nullptr) {
    purse->SetParent(&bar->Object());
    purse->GetComponent<UiRect>()->Place({1.0f, 1.0f}, {-40, -40}, {340, 100});
    // Room for a balance of six digits inside the plate.
    if (SceneObject* coin = purse->FindChild("Coin"))
      coin->GetComponent<UiRect>()->Place(LEFT, {22, 0}, {76, 76});
    lm.goldField->Rect().Place(LEFT, {110, 0}, {214, 80});
  }
  return &bar->Object();
}

// One list item: a row with the ball's picture and name, a buy button with the price, and (for
// an owned skin) a toggle in its place.
void BuildShopItem(Engine& e, SceneObject* content, const Skins& skin, int row, ToggleGroup* group) {
  const Sprite* plate = art::RoundedPlate(e);
  ImageWidget* rowImg = AddImage(e, content, "Item" + std::to_string(row), TOP,
                                 {0, -ROW_GAP - (ROW_HEIGHT + ROW_GAP) * static_cast<float>(row)},
                                 {940, ROW_HEIGHT}, ROW, plate);
  SceneObject* item = &rowImg->Object();
  SkinPurchaseSetup* setup = item->AddComponent<SkinPurchaseSetup>(skin);
  setup->TG = group;
  Handle<SkinPurchaseSetup> setupH(setup);

  ImageWidget* preview = AddImage(e, item, "Preview", LEFT, {30, 0}, {140, 140}, Color::White());
  preview->SetPreserveAspect(true);
  AddLabel(e, item, "ItemTitle", "", LEFT, {200, 0}, {400, 90}, 54, Color::White(),
           TextAlignment::MiddleLeft);

  // Before the buy button in the hierarchy, so that the button, drawn over it, takes the presses
  // until it is hidden: the toggle catches the pointer even while it is not interactable.
  UiRect* toggleRect = AddRect(e, item, "Toggle", RIGHT, {-30, 0}, {290, 116});
  SceneObject* toggleObj = &toggleRect->Object();
  Toggle* toggle = toggleObj->AddComponent<Toggle>();
  toggle->SetInteractable(false);
  // First child, shown once the skin is owned.
  ImageWidget* back = AddImage(e, toggleObj, "Background", CENTER, {0, 0}, {290, 116}, SLATE, plate);
  ImageWidget* check = AddImage(e, &back->Object(), "Checkmark", CENTER, {0, 0}, {290, 116}, BLUE, plate);
  check->SetPointerTarget(false);
  toggle->SetCheckmark(check);
  AddLabel(e, &check->Object(), "Text", "Unequiped", CENTER, {0, 0}, {280, 100}, 44, Color::White());
  back->Object().SetActive(false);
  toggle->AddOnValueChanged([setupH](bool) {
    if (SkinPurchaseSetup* s = setupH.Get()) s->ChangeToggleValue();
  });

  Button* buy = AddButton(
      e, item, "Btn_BuyGreen", "0", RIGHT, {-30, 0}, {290, 116}, GREEN,
      [setupH] {
        if (SkinPurchaseSetup* s = setupH.Get()) s->PurchaseSkin();
      },
      54);
  SceneObject* buyObj = &buy->Object();
  AddImage(e, buyObj, "Coin", LEFT, {28, 0}, {64, 64}, Color::White(), art::Coin(e))->SetPointerTarget(false);
  UiRect& priceRect = buyObj->FindChild("Text")->GetComponent<TextLabel>()->Rect();
  priceRect.Place(LEFT, {100, 0}, {175, 100});
}

SceneObject* BuildShop(Engine& e, SceneObject& canvas, GUIController& gc, DemoScene& turntable) {
  Handle<GUIController> gcH(&gc);
  Handle<DemoScene> demoH(&turntable);
  const std::vector<Skins>& skins = Skins::Catalog(e);
  PanelGroup* shop = AddPanel(e, &canvas, "Shop", 0.0f, false);
  SceneObject* s = &shop->Object();
  // Catches every press, so none reaches the field; clear, so that the turning ball shows.
  kit::AddFill(e, s, "Catch", Color(0, 0, 0, 0));
  AddLabel(e, s, "Title", "BALL SHOP", {0.0f, 1.0f}, {50, -40}, {620, 110}, 76, GOLD,
           TextAlignment::MiddleLeft);
  AddButton(
      e, s, "Prev", "<", TOP, {-400, -395}, {130, 130}, SLATE,
      [demoH] {
        if (DemoScene* d = demoH.Get()) d->Prev();
      },
      80);
  AddButton(
      e, s, "Next", ">", TOP, {400, -395}, {130, 130}, SLATE,
      [demoH] {
        if (DemoScene* d = demoH.Get()) d->Next();
      },
      80);

  ImageWidget* listBack = AddImage(e, s, "SkinsScroll", TOP, {0, -740}, {980, 880}, CARD);
  SceneObject* listObj = &listBack->Object();
  ScrollView* list = listObj->AddComponent<ScrollView>();
  float contentHeight = ROW_GAP + (ROW_HEIGHT + ROW_GAP) * static_cast<float>(skins.size());
  UiRect* content = AddRect(e, listObj, "Content", TOP, {0, 0}, {980, contentHeight});
  list->SetContent(content);
  // Exactly one equipped skin: the player cannot switch the equipped one off, only another on.
  ToggleGroup* group = content->Object().AddComponent<ToggleGroup>();
  group->SetAllowAllOff(false);
  for (size_t i = 0; i < skins.size(); ++i)
    BuildShopItem(e, &content->Object(), skins[i], static_cast<int>(i), group);
  gc.SkinsScroll = list;

  AddButton(e, s, "Close", "BACK", BOTTOM, {0, 80}, {460, 130}, GREY, [gcH] {
    if (GUIController* g = gcH.Get()) g->CloseShop();
  });
  return s;
}

SceneObject* BuildFillScreen(Engine& e, SceneObject& canvas, GUIController& gc) {
  Handle<GUIController> gcH(&gc);
  PanelGroup* fill = AddPanel(e, &canvas, "Fill", 0.0f, false);
  SceneObject* f = &fill->Object();
  kit::AddFill(e, f, "Dim", Color(0, 0, 0, 0.45f));
  ImageWidget* cardImg = kit::AddCard(e, f, "Card", CENTER, {0, 0}, {900, 1240}, CARD, GOLD);
  SceneObject* card = &cardImg->Object();
  AddLabel(e, card, "Title", "FREE BALL", TOP, {0, -100}, {860, 120}, 88, GOLD);
  gc.skinName = AddLabel(e, card, "SkinName", "", TOP, {0, -210}, {860, 90}, 60, Color::White());
  // The grey copy behind, the coloured one filling up over it from the bottom.
  gc.fillSpriteGray =
      AddImage(e, card, "IconGray", CENTER, {0, 140}, {400, 400}, Color(0.42f, 0.45f, 0.52f, 0.85f));
  ImageWidget* icon = AddImage(e, card, "Icon", CENTER, {0, 140}, {400, 400}, Color::White());
  icon->SetFillMethod(FillMethod::Vertical);
  icon->SetFillOrigin(FillOrigin::Bottom);
  icon->SetFillAmount(0.0f);
  gc.fillSprite = icon;
  gc.percentageText = AddLabel(e, card, "Percent", "0%", CENTER, {0, -130}, {500, 120}, 100, GOLD);

  Button* plus = AddButton(
      e, card, "Plus", "WATCH AD  +25%", BOTTOM, {0, 250}, {640, 150}, BLUE,
      [gcH] {
        if (GUIController* g = gcH.Get()) g->WatchAdForSkinProgress();
      },
      56);
  gc.buttonPlus = &plus->Object();
  Button* get = AddButton(
      e, card, "Get", "GET IT!", BOTTOM, {0, 245}, {560, 160}, GREEN,
      [gcH] {
        if (GUIController* g = gcH.Get()) g->TakeFillSkin();
      },
      80);
  get->Object().AddComponent<Wiggle>();
  get->Object().SetActive(false);
  gc.buttonGet = &get->Object();
  AddButton(
      e, card, "Close", "BACK", BOTTOM, {0, 90}, {420, 120}, GREY,
      [gcH] {
        if (GUIController* g = gcH.Get()) g->CloseFillScreen();
      },
      56);
  gc.fillScreen = f;
  return f;
}

// The menu's ways into the shop and the fill screen, in the top corners: the shop across from
// the coins, the fill progress below them.
void BuildMenuControls(Engine& e, SceneObject& menu, GUIController& gc) {
  Handle<GUIController> gcH(&gc);
  Button* shopButton = AddButton(
      e, &menu, "Shop", "SHOP", {0.0f, 1.0f}, {40, -40}, {300, 100}, BLUE,
      [gcH] {
        if (GUIController* g = gcH.Get()) g->OpenShop();
      },
      56);
  // The controls at the top stay clear of a notch.
  shopButton->Object().AddComponent<SafeArea>()->bottom = false;
  Button* entry = AddButton(
      e, &menu, "FreeBall", "FREE BALL", {1.0f, 1.0f}, {-40, -160}, {340, 120}, SLATE,
      [gcH] {
        if (GUIController* g = gcH.Get()) g->OpenFillScreen();
      },
      30);
  SceneObject* entryObj = &entry->Object();
  entryObj->AddComponent<SafeArea>()->bottom = false;
  TextLabel* caption = entryObj->FindChild("Text")->GetComponent<TextLabel>();
  caption->Rect().Place(LEFT, {106, 24}, {220, 50});
  caption->SetWrap(false);
  gc.fillEntryText = AddLabel(e, entryObj, "Progress", "0%", LEFT, {106, -22}, {220, 56}, 48, GOLD);
  gc.fillEntryText->SetPointerTarget(false);
  ImageWidget* icon = AddImage(e, entryObj, "Icon", LEFT, {16, 0}, {84, 84}, Color::White());
  icon->SetPreserveAspect(true);
  icon->SetPointerTarget(false);
  gc.fillEntry = entryObj;
  gc.fillEntryIcon = icon;
}

// The turntable stands in front of the main camera, where the shop leaves the screen clear. It
// keeps turning while the shop is closed (its stand is hidden then), so its own sequence is
// never stopped.
DemoScene* BuildShowroom(Engine& e, GUIController& gc) {
  SceneObject* t = e.CreateObject("Turntable");
  if (Camera* cam = FindMainCamera(e)) t->SetPosition(cam->Object().TransformPoint({0, 1.55f, 5.5f}));
  DemoScene* demo = t->AddComponent<DemoScene>();
  demo->speed = 70.0f;
  SceneObject* stand = e.CreateObject("Stand", t);
  kit::AddMesh(e, stand, "Platter", SharedMeshes::Of(e).Cylinder(0.55f, 0.05f, 40),
               Mat(Color::FromBytes(112, 122, 142)), {0, -0.4f, 0});
  const std::vector<Skins>& skins = Skins::Catalog(e);
  for (size_t i = 0; i < skins.size(); ++i) {
    // A little longer than in play, where the fat ball reads better from the high camera.
    SceneObject* ball =
        BuildBallModel(e, stand, "Ball_" + skins[i].SkinName(), skins[i], Vector3(3.0f, 3.0f, 3.0f * 1.35f));
    // Side on, nose a little up, whenever the turntable squares up.
    ball->SetLocalRotation(Quaternion::Euler(0, 90, 14));
    ball->SetActive(i == 0);
    demo->previewObjects.push_back(ball);
  }
  stand->SetActive(false);
  gc.showroom = stand;
  return demo;
}

// The coins of a won match: "+100" rising in front of the camera below the victory card.
void BuildCoinsWon(Engine& e, LevelManager& lm) {
  SceneObject* root = e.CreateObject("CoinsWon");
  CoinsWon* trigger = root->AddComponent<CoinsWon>();
  SceneObject* p = e.CreateObject("CoinPopup", root);
  p->AddComponent<UiRect>()->SetSizeDelta({120, 44});
  p->AddComponent<PanelGroup>()->SetAlpha(0.0f);
  trigger->popup = p->AddComponent<Popup>();
  AddImage(e, p, "Coin", CENTER, {-36, 0}, {38, 38}, Color::White(), art::Coin(e));
  TextLabel* amount = AddLabel(e, p, "Amount", "", CENTER, {26, 0}, {80, 44}, 34,
                               Color(1.0f, 0.95f, 0.55f, 1.0f), TextAlignment::MiddleLeft);
  amount->SetWrap(false);
  trigger->amount = amount;
  trigger->victory = lm.victory;
  if (SceneObject* prize = lm.victory->Object().FindChild("Card/Prize")) {
    trigger->prize = prize;
    if (SceneObject* amountObj = prize->FindChild("Amount"))
      trigger->prizeAmount = amountObj->GetComponent<TextLabel>();
  }
  p->SetActive(false);
}

}  // namespace

void BuildFrontEnd(Engine& e, SceneObject& canvas, LevelManager& lm, DataController& dc, GUIController& gc) {
  const std::vector<Skins>& skins = Skins::Catalog(e);
  dc.GC = &gc;
  dc.StartingCoins = NEW_GAME_COINS;
  dc.NumberOfSkins = static_cast<int>(skins.size());
  dc.PurchasedSkins.assign(skins.size(), DataController::NOT_OWNED);
  gc.DC = &dc;
  gc.LM = &lm;
  gc.allSkins = skins;
  gc.currentScreen = 0;

  SceneObject& menu = lm.menu->Object();
  BuildMenuControls(e, menu, gc);
  // The play control also leaves the front end for the match.
  if (SceneObject* play = menu.FindChild("Play"))
    if (auto* b = play->GetComponent<Button>()) {
      Handle<GUIController> gcH(&gc);
      b->AddOnClick([gcH] {
        if (GUIController* g = gcH.Get()) g->StartTheLevel();
      });
    }
  DemoScene* turntable = BuildShowroom(e, gc);
  SceneObject* shop = BuildShop(e, canvas, gc, *turntable);
  SceneObject* fill = BuildFillScreen(e, canvas, gc);
  gc.screens = {&menu, shop, &lm.Search->Object(), fill};
  gc.topBar = BuildTopBar(e, canvas, lm);
  BuildCoinsWon(e, lm);
}

}  // namespace game
