// The game's screens on the 1080 x 1920 portrait canvas: top bar, energy bar, main menu, opponent
// search, pre-play screen, result panels, hints and settings.

#include <cmath>
#include <functional>

#include "engine/core/Assets.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/SafeArea.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiRoot.h"
#include "game/frontend/Dots.h"
#include "game/frontend/Skins.h"
#include "game/match/AdManager.h"
#include "game/match/LevelManager.h"
#include "game/offense/PlayerController.h"
#include "game/scene/BannerRoom.h"
#include "game/scene/GameScene.h"
#include "game/scene/GeneratedArt.h"
#include "game/scene/HintCues.h"
#include "game/scene/SceneKit.h"
#include "game/scene/ScoreBarNames.h"
#include "game/scene/Spinner.h"

namespace game {

using namespace engine;
using kit::AddButton;
using kit::AddImage;
using kit::AddLabel;
using kit::AddPanel;
using kit::AddRect;

using namespace kit::palette;

namespace {

const Color CARD = Color(0.07f, 0.1f, 0.19f, 0.94f);

// The pictures of the result cards, in reference units; drawn for the screen's pixels.
constexpr float ICON_SIZE = 250.0f;

int IconPixels(Engine& e) {
  const Input& in = e.GetInput();
  return static_cast<int>(std::ceil(ICON_SIZE * UiRoot::ScaleFor(in.ScreenWidth(), in.ScreenHeight())));
}

// A result panel: the dim over the whole screen and a centred card with its title. The card's
// content sits in rows from the top (title, message, picture) and buttons from the bottom, so no
// two of them share a row.
SceneObject* Card(Engine& e, SceneObject* panel, const std::string& title, Color titleColor,
                  TextLabel** titleOut = nullptr) {
  kit::AddFill(e, panel, "Dim", Color(0.0f, 0.02f, 0.06f, 0.5f));
  ImageWidget* card = kit::AddCard(e, panel, "Card", CENTER, {0, 40}, {900, 1040}, CARD, titleColor);
  TextLabel* t = AddLabel(e, &card->Object(), "Title", title, TOP, {0, -100}, {860, 130}, 96, titleColor);
  t->SetWrap(false);
  if (titleOut) *titleOut = t;
  return &card->Object();
}

// The card's message row, under the title.
TextLabel* Message(Engine& e, SceneObject* card, const std::string& name, const std::string& text,
                   float fontSize) {
  return AddLabel(e, card, name, text, TOP, {0, -240}, {840, 130}, fontSize, Color::White());
}

ImageWidget* Picture(Engine& e, SceneObject* card, art::ResultIcon icon) {
  return AddImage(e, card, "Smile", CENTER, {0, 30}, {ICON_SIZE, ICON_SIZE}, Color::White(),
                  art::Result(e, icon, IconPixels(e)));
}

Button* ContinueButton(Engine& e, SceneObject* card, std::function<void()> onClick) {
  return AddButton(e, card, "Continue", "CONTINUE", BOTTOM, {0, 100}, {560, 140}, GREEN, std::move(onClick));
}

}  // namespace

SceneObject* BuildCanvas(Engine& e, LevelManager& lm, PlayerController& pc) {
  SceneObject* canvas = e.CreateObject("Canvas");
  canvas->AddComponent<UiRoot>();
  Handle<LevelManager> lmH(&lm);
  Handle<PlayerController> pcH(&pc);
  const Sprite* plate = art::RoundedPlate(e);

  // --- top bar: clock, score and both names ---------------------------------------------------
  // The score reads the player's points first: the player's tag stands on that side, in the
  // player's blue, and the opponent's name on the other in red.
  PanelGroup* top = AddPanel(e, canvas, "Top", 0.0f, true);
  top->SetBlocksInput(false);
  top->Object().AddComponent<SafeArea>()->bottom = false;
  SceneObject* topObj = &top->Object();
  AddImage(e, topObj, "Strip", TOP, {0, -20}, {1040, 200}, Color(0.05f, 0.08f, 0.16f, 0.8f), plate);
  lm.timer = AddLabel(e, topObj, "Timer", "0:59", TOP, {0, -58}, {300, 90}, 84, Color::White());
  lm.score = AddLabel(e, topObj, "Score", "0 : 0", TOP, {0, -158}, {300, 80}, 64, GOLD);
  ImageWidget* youChip = AddImage(e, topObj, "YouTag", TOP, {-310, -158}, {190, 72}, BLUE, plate);
  AddLabel(e, &youChip->Object(), "Text", "YOU", CENTER, {0, 0}, {190, 72}, 44, Color::White());
  ImageWidget* themChip = AddImage(e, topObj, "OpponentTag", TOP, {310, -158}, {250, 72}, RED, plate);
  TextLabel* themName =
      AddLabel(e, &themChip->Object(), "Text", "", CENTER, {0, 0}, {250, 72}, 40, Color::White());
  themName->SetWrap(false);
  topObj->AddComponent<ScoreBarNames>()->opponent = themName;
  lm.top = top;
  pc.top = top;

  // --- energy bar, the shot's ball icon ---------------------------------------------------------
  // The bar takes the pointer: its ball icon is a button (taps still reach the field, since the
  // offense reads the raw pointer).
  PanelGroup* bar = AddPanel(e, canvas, "Bar", 0.0f, true);
  SceneObject* barObj = &bar->Object();
  // The bar stands clear of the screen's bottom edge and, once a banner shows, of the banner.
  SafeArea* barSafe = barObj->AddComponent<SafeArea>();
  barSafe->top = false;
  barObj->AddComponent<BannerRoom>()->area = barSafe;
  AddImage(e, barObj, "Back", BOTTOM, {-60, 150}, {760, 70}, Color(0.05f, 0.08f, 0.16f, 0.8f), plate);
  ImageWidget* filler = AddImage(e, barObj, "Fill", BOTTOM, {-60, 150}, {740, 52}, GOLD, plate);
  filler->SetFillMethod(FillMethod::Horizontal);
  filler->SetFillAmount(0.0f);
  pc.barFiller = filler;
  pc.barText = AddLabel(e, barObj, "Caption", "PASS THE BALL TO DODGE", BOTTOM, {-60, 240}, {900, 80}, 50,
                        Color::White());
  TextLabel* full =
      AddLabel(e, barObj, "Caption2", "FIELD GOAL READY!", BOTTOM, {-60, 60}, {760, 60}, 40, GOLD);
  full->SetEnabled(false);
  pc.barText1 = full;
  const std::vector<Skins>& skins = Skins::Catalog(e);
  ImageWidget* icon =
      AddImage(e, barObj, "BallIcon", BOTTOM, {380, 160}, {170, 170}, Color::White(), skins[0].GetIcon());
  Button* iconButton = icon->Object().AddComponent<Button>();
  iconButton->SetInteractable(false);
  iconButton->AddOnClick([pcH] {
    if (PlayerController* p = pcH.Get()) p->StartAiming();
  });
  pc.ballIcon = icon->Object().GetComponent<UiRect>();
  pc.bar = bar;

  // --- main menu ---------------------------------------------------------------------------
  PanelGroup* menu = AddPanel(e, canvas, "Menu", 1.0f, true);
  SceneObject* m = &menu->Object();
  kit::AddFill(e, m, "Shade", Color(0.02f, 0.05f, 0.12f, 0.45f));
  // The title lines hang from the top, under the controls there: all clear of a notch together.
  for (TextLabel* line : {AddLabel(e, m, "Title", "GRIDIRON", TOP, {0, -300}, {1000, 170}, 150, GOLD),
                          AddLabel(e, m, "Title2", "DASH", TOP, {0, -480}, {1000, 150}, 130, Color::White())})
    line->Object().AddComponent<SafeArea>()->bottom = false;
  TextLabel* seasonLabel =
      AddLabel(e, m, "SeasonCaption", "Season 1", TOP, {0, -600}, {600, 70}, 54, Color::White());
  seasonLabel->Object().AddComponent<SafeArea>()->bottom = false;
  lm.seasonObj = &seasonLabel->Object();
  ImageWidget* cupCard = kit::AddCard(e, m, "CupCard", CENTER, {0, 40}, {900, 360}, CARD, GOLD);
  lm.cupText =
      AddLabel(e, &cupCard->Object(), "Cup", "AMATEUR LEAGUE CUP", TOP, {0, -55}, {860, 90}, 64, GOLD);
  Handle<ImageWidget>* stages[4] = {&lm.stage1, &lm.stage2, &lm.stage3, &lm.stage4};
  const char* stageNames[4] = {"Round One", "Quater-Final", "Semi-Final", "Final"};
  for (int k = 0; k < 4; ++k) {
    float x = -315.0f + 210.0f * k;
    ImageWidget* reached = AddImage(e, &cupCard->Object(), "Stage" + std::to_string(k + 1), CENTER, {x, -40},
                                    {150, 150}, Color::White(), art::RoundBadge(e, true, k == 3));
    // Its first child: the picture of a round still ahead.
    // The first load of a new game shows round one reached and the others ahead.
    AddImage(e, &reached->Object(), "Ahead", CENTER, {0, 0}, {150, 150}, Color::White(),
             art::RoundBadge(e, false, k == 3))
        ->SetEnabled(k > 0);
    reached->SetEnabled(k == 0);
    AddLabel(e, &reached->Object(), "Name", stageNames[k], CENTER, {0, -115}, {220, 50}, 30, Color::White());
    *stages[k] = reached;
  }
  ImageWidget* purse = AddImage(e, m, "Purse", {1.0f, 1.0f}, {-190, -90}, {300, 100}, CARD, plate);
  AddImage(e, &purse->Object(), "Coin", {0.0f, 0.5f}, {60, 0}, {76, 76}, Color::White(), art::Coin(e));
  lm.goldField = AddLabel(e, &purse->Object(), "Gold", "100", {0.0f, 0.5f}, {200, 0}, {190, 80}, 60, GOLD,
                          TextAlignment::MiddleLeft);
  lm.nameFieldPreview =
      AddLabel(e, m, "NamePreview", "Player", CENTER, {0, -250}, {700, 80}, 56, Color::White());
  Button* playButton = AddButton(
      e, m, "Play", "PLAY", BOTTOM, {0, 420}, {620, 190}, GREEN,
      [lmH] {
        if (LevelManager* l = lmH.Get()) l->StartSearching();
      },
      96);
  Button* settingsButton = AddButton(
      e, m, "SettingsButton", "SETTINGS", BOTTOM, {0, 220}, {420, 110}, GREY,
      [lmH] {
        if (LevelManager* l = lmH.Get()) l->OpenSettings();
      },
      48);
  // Clear of a system bar at the foot of the screen, as the search below them is.
  for (Button* b : {playButton, settingsButton}) b->Object().AddComponent<SafeArea>()->top = false;
  lm.menu = menu;

  // --- opponent search ------------------------------------------------------------------------
  PanelGroup* search = AddPanel(e, canvas, "Search", 0.0f, false);
  SceneObject* sObj = &search->Object();
  // First child: the searching animation (a ball that rocks beside its label).
  // At the foot of the screen: the search fades in over the main menu and out over the pre-play
  // screen, and both fill the middle. Placed by their bottom edges, clear of a system bar and of
  // the banner.
  ImageWidget* searchBall =
      AddImage(e, sObj, "Animation", BOTTOM, {-430, 160}, {120, 120}, Color::White(), skins[0].GetIcon());
  // It rocks about its centre.
  searchBall->Rect().SetPivot(CENTER);
  SceneObject* searchAnim = &searchBall->Object();
  searchAnim->AddComponent<Spinner>();
  searchAnim->SetActive(false);
  TextLabel* searchText =
      AddLabel(e, sObj, "Text", "FINDING AN OPPONENT", BOTTOM, {0, 115}, {760, 90}, 52, Color::White());
  TextLabel* dots = AddLabel(e, sObj, "Dots", "", BOTTOM, {0, 40}, {400, 80}, 64, Color::White());
  dots->Object().AddComponent<Dots>();
  for (SceneObject* o : {searchAnim, &searchText->Object(), &dots->Object()}) {
    SafeArea* safe = o->AddComponent<SafeArea>();
    safe->top = false;
    o->AddComponent<BannerRoom>()->area = safe;
  }
  lm.Search = search;

  // --- pre-play screen ----------------------------------------------------------------------
  PanelGroup* gm = AddPanel(e, canvas, "GameMenu", 0.0f, false);
  gm->SetBlocksInput(false);
  SceneObject* g = &gm->Object();
  ImageWidget* vsCard = kit::AddCard(e, g, "Card", CENTER, {0, 360}, {940, 420}, CARD, GOLD);
  AddLabel(e, &vsCard->Object(), "You", "YOU", {0.25f, 0.5f}, {0, 60}, {400, 80}, 64, Color::White());
  AddLabel(e, &vsCard->Object(), "VS", "VS", CENTER, {0, 60}, {140, 90}, 80, GOLD);
  lm.Flag = AddImage(e, &vsCard->Object(), "Flag", {0.75f, 0.5f}, {0, 70}, {150, 100}, Color::White());
  lm.yourName =
      AddLabel(e, &vsCard->Object(), "PlayerName", "Player", {0.25f, 0.5f}, {0, -80}, {420, 70}, 48, GOLD);
  lm.enemyName =
      AddLabel(e, &vsCard->Object(), "OpponentName", "", {0.75f, 0.5f}, {0, -80}, {420, 70}, 48, GOLD);
  // Each side's name, flag and caption centred on its quarter of the card.
  for (const char* side : {"You", "Flag", "PlayerName", "OpponentName"})
    vsCard->Object().FindChild(side)->GetComponent<UiRect>()->SetPivot(CENTER);
  AddLabel(e, g, "Hint", "TAP A TEAMMATE TO PASS", CENTER, {0, 40}, {1000, 90}, 60, Color::White());
  lm.gameMenu = gm;

  // --- hints ---------------------------------------------------------------------------------
  PanelGroup* td = AddPanel(e, g, "TDHelper", 1.0f, true);
  td->SetBlocksInput(false);
  AddLabel(e, &td->Object(), "Text", "RUN IT PAST THE LINE TO SCORE", CENTER, {0, -80}, {1000, 80}, 48, GOLD);
  lm.TDHelper = td;
  PanelGroup* arrow = AddPanel(e, canvas, "Arrow", 0.0f, false);
  arrow->SetBlocksInput(false);
  // Its pointer is moved over the receiver: the pivot at the arrow's tip.
  UiRect* pointer = AddRect(e, &arrow->Object(), "Pointer", CENTER, {0, 200}, {300, 220});
  pointer->SetPivot(BOTTOM);
  AddImage(e, &pointer->Object(), "Arrow", BOTTOM, {0, 0}, {72, 96}, GOLD, art::ArrowDown(e));
  // The caption beside the arrow's middle; the cues turn it to the side towards the screen's middle.
  TextLabel* tapHim =
      AddLabel(e, &pointer->Object(), "Text", "TAP HIM!", BOTTOM, {200, 48}, {300, 80}, 52, GOLD);
  tapHim->SetWrap(false);
  tapHim->Rect().SetPivot(CENTER);
  lm.Arrow = arrow;
  PanelGroup* tapShoot = AddPanel(e, canvas, "TapShoot", 0.0f, false);
  tapShoot->SetBlocksInput(false);
  AddLabel(e, &tapShoot->Object(), "Text", "TAP TO SHOOT", CENTER, {0, 200}, {800, 90}, 72, GOLD);
  lm.TapShoot = tapShoot;
  HintCues* cues = e.CreateObject("HintCues")->AddComponent<HintCues>();
  cues->LM = &lm;
  cues->PC = &pc;
  cues->pointer = &pointer->Object();
  cues->avoid = &vsCard->Rect();

  // --- scored panel ----------------------------------------------------------------------------
  PanelGroup* win = AddPanel(e, canvas, "Win", 0.0f, false);
  TextLabel* winTitle = nullptr;
  SceneObject* wc = Card(e, &win->Object(), "TOUCHDOWN!", GOLD, &winTitle);
  lm.winTitle = winTitle;
  lm.winText = Message(e, wc, "Praise", "EXCELLENT", 84);
  lm.smileWin = Picture(e, wc, art::ResultIcon::Check);
  ContinueButton(e, wc, [lmH] {
    if (LevelManager* l = lmH.Get()) l->ReloadScene();
  });
  lm.win = win;

  // --- possession-lost panel, with the opponent's drive ----------------------------------------
  PanelGroup* lost = AddPanel(e, canvas, "Lost", 0.0f, false);
  TextLabel* lostTitle = nullptr;
  SceneObject* lc = Card(e, &lost->Object(), "POSSESSION LOST", RED, &lostTitle);
  lm.posessionLose = lostTitle;
  // "POSSESSION RECOVERED" too on one line.
  lostTitle->SetFontSize(60);
  lm.loseText = Message(e, lc, "Drive", "", 54);
  lm.smileLose = Picture(e, lc, art::ResultIcon::Cross);
  // The advert's offer sits between the picture and the bottom row, where the decline control
  // and the continue control take turns. Buttons are placed by their bottom edges.
  lm.loseBtnAd = &AddButton(e, lc, "TakeBall", "TAKE THE BALL", BOTTOM, {0, 250}, {620, 130}, BLUE, [lmH] {
                    if (LevelManager* l = lmH.Get()) l->ShowRewarded();
                  })->Object();
  lm.loseBtnAd->SetActive(false);
  lm.loseDeclineAd = &AddButton(
                          e, lc, "Decline", "NO THANKS", BOTTOM, {0, 100}, {420, 110}, GREY,
                          [lmH] {
                            if (LevelManager* l = lmH.Get()) l->SetLoseText();
                          },
                          48)
                          ->Object();
  lm.loseDeclineAd->SetActive(false);
  // No appear sequence readies this panel, so its continue goes straight to the next play.
  lm.loseContinueBtn = &ContinueButton(e, lc, [pcH] {
                          if (PlayerController* p = pcH.Get()) p->Restart();
                        })->Object();
  lm.lost = lost;

  // --- match won / match lost ------------------------------------------------------------------
  PanelGroup* victory = AddPanel(e, canvas, "Victory", 0.0f, false);
  SceneObject* vc = Card(e, &victory->Object(), "VICTORY!", GOLD);
  lm.victoryText = Message(e, vc, "Message", "", 50);
  lm.victoryText->SetWrap(true);
  lm.smileVictory = Picture(e, vc, art::ResultIcon::Trophy);
  // The coins the match paid, filled in by the coins popup's script once the gold has grown.
  // The coin's and the amount's rectangles start at their left edges (pinned on the row's left).
  UiRect* prize = AddRect(e, vc, "Prize", BOTTOM, {0, 280}, {340, 100});
  prize->Object().SetActive(false);
  AddImage(e, &prize->Object(), "Coin", LEFT, {10, 0}, {84, 84}, Color::White(), art::Coin(e));
  TextLabel* prizeAmount = AddLabel(e, &prize->Object(), "Amount", "", LEFT, {114, 0}, {226, 90}, 72, GOLD,
                                    TextAlignment::MiddleLeft);
  prizeAmount->SetWrap(false);
  ContinueButton(e, vc, [lmH] {
    if (LevelManager* l = lmH.Get()) l->ReloadScene();
  });
  lm.victory = victory;

  PanelGroup* failure = AddPanel(e, canvas, "Failure", 0.0f, false);
  SceneObject* fc = Card(e, &failure->Object(), "DEFEAT", RED);
  Message(e, fc, "Message", "Play the round again!", 56);
  lm.smileDefeat = Picture(e, fc, art::ResultIcon::Cross);
  ContinueButton(e, fc, [lmH] {
    if (LevelManager* l = lmH.Get()) l->ReloadScene();
  });
  lm.failure = failure;

  BuildSettings(e, canvas, lm);

  // Three pictures each, as many as the faces they replaced: the picks draw from the game's
  // random source, so the lists keep their length.
  const int px = IconPixels(e);
  for (art::ResultIcon pic : {art::ResultIcon::Check, art::ResultIcon::Star, art::ResultIcon::Trophy})
    lm.smileyWin.push_back(art::Result(e, pic, px));
  for (art::ResultIcon pic : {art::ResultIcon::Cross, art::ResultIcon::Flag, art::ResultIcon::DownArrow})
    lm.smileyLose.push_back(art::Result(e, pic, px));
  return canvas;
}

}  // namespace game
