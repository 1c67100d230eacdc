#include "game/frontend/DataController.h"

#include <climits>

#include "engine/core/Format.h"
#include "engine/core/Preferences.h"
#include "engine/core/Random.h"
#include "engine/core/StoredValues.h"
#include "game/frontend/GUIController.h"
#include "game/offense/PlayerController.h"
#include "integration/analytics/AppMetricaExt.h"

namespace game {

using namespace engine;

namespace {
std::string SkinKey(int n) { return "Skin" + ToText(n); }
}  // namespace

// The vector's length is tested apart from NumberOfSkins because both are set by the scene and may
// disagree until OnCreate makes room. A fillSkinID of -1 may be passed in and simply reads as not
// owned.
int DataController::StateOf(int n) const {
  if (n < 0 || n >= NumberOfSkins || n >= static_cast<int>(PurchasedSkins.size())) return NOT_OWNED;
  return PurchasedSkins[static_cast<size_t>(n)];
}

void DataController::OnCreate() {
  if (static_cast<int>(PurchasedSkins.size()) < NumberOfSkins) {
    GetEngine().GetLog().Error(Format("DataController: room for {0} skin states but {1} skins; making room",
                                      PurchasedSkins.size(), NumberOfSkins));
    // This must come before LoadData: ReadSkinStates writes PurchasedSkins[n] for n below
    // NumberOfSkins without testing the length.
    PurchasedSkins.resize(static_cast<size_t>(NumberOfSkins), NOT_OWNED);
  }
  LoadData();
  // A fill skin bought in the shop meanwhile, or one that could not be read, is replaced; so is
  // "none left" once the skins asset offers a skin the player does not own.
  bool unowned = false;
  for (int n = 0; n < NumberOfSkins; ++n) unowned |= StateOf(n) == NOT_OWNED;
  if ((fillSkinID >= 0 && Owns(fillSkinID)) || fillNeedsDraw_ || (fillSkinID < 0 && unowned)) ResetFillSkin();
}

void DataController::LoadData() {
  Preferences& prefs = GetEngine().Prefs();
  Log& log = GetEngine().GetLog();
  Coins = ReadStoredInt(prefs, log, "DataController", "Coins", 0, MAX_COINS, 0).value;
  // The full int range is allowed here so that the check below can tell -1 and real skin numbers
  // from the rest and write its own log line.
  StoredInt fill = ReadStoredInt(prefs, log, "DataController", "fillSkinID", INT_MIN, INT_MAX, -1);
  fillSkinID = fill.value;
  fillSkinPercent = ReadStoredInt(prefs, log, "DataController", "fillSkinPercent", INT_MIN, INT_MAX, 0).value;
  fillNeedsDraw_ = fill.wrongType;
  // With 10 skins, -1 to 9 pass and 10 does not. The flag is needed beside the -1, which alone
  // would read as "every skin is owned"; it makes OnCreate draw and save again even when no skin
  // is left to draw.
  if (fillSkinID < -1 || fillSkinID >= NumberOfSkins) {
    log.Error(Format(
        "DataController: the stored \"fillSkinID\" {0} is not a skin (-1 to {1}); drawing a new fill skin",
        fillSkinID, NumberOfSkins - 1));
    fillSkinID = -1;
    fillNeedsDraw_ = true;
  }
  if (fillSkinPercent < 0 || fillSkinPercent > 100) {
    int kept = Mathf::Clamp(fillSkinPercent, 0, 100);
    log.Error(Format("DataController: the stored \"fillSkinPercent\" {0} is outside 0 to 100; using {1}",
                     fillSkinPercent, kept));
    fillSkinPercent = kept;
  }
  // "Skin0" at 0 marks a store with no game. Text there is damage, not a first run: starting a
  // new game over it would throw away the coins (ReadSkinStates reports it).
  if (!prefs.HasKey(SkinKey(0)) || (prefs.GetInt(SkinKey(0), 0) == 0 && prefs.GetInt(SkinKey(0), 1) == 0))
    StartNewGame();
  // After StartNewGame this reads back the states it has just saved, so both paths end with the
  // same checks.
  ReadSkinStates();
  EquipedSkin();
  // UpdateAllScreens calls SaveMoneyValues on the data controller, which writes Coins to the
  // store. Coins must therefore be loaded by now, or the stored count would be overwritten.
  Deref(GC.Get()).UpdateAllScreens();
}

void DataController::ReadSkinStates() {
  Preferences& prefs = GetEngine().Prefs();
  Log& log = GetEngine().GetLog();
  int firstMissing = -1;
  for (int n = 0; n < NumberOfSkins; ++n) {
    std::string key = SkinKey(n);
    if (!prefs.HasKey(key) && firstMissing < 0) firstMissing = n;
    // Text where a state belongs: skin 0 stays owned, any other counts as not bought.
    int state =
        ReadStoredInt(prefs, log, "DataController", key, INT_MIN, INT_MAX, n == 0 ? OWNED : NOT_OWNED).value;
    if (state < NOT_OWNED || state > OWNED) {
      // Skin 0 is never lost; any other skin counts as not bought.
      int safe = n == 0 ? OWNED : NOT_OWNED;
      log.Error(Format("DataController: the stored \"{0}\" is {1}, not 0, 1 or 2; skin {2} counts as {3}",
                       key, state, n, n == 0 ? "owned" : "not owned"));
      state = safe;
    }
    PurchasedSkins[static_cast<size_t>(n)] = state;
  }
  if (firstMissing >= 0)
    log.Error(Format(
        "DataController: the save has no state for skins {0} to {1} of skins.json; they start not owned",
        firstMissing, NumberOfSkins - 1));
  // Counts on from the first number past the skins until a key is missing. With 10 skins and
  // "Skin10" and "Skin11" stored, extra ends at 12. These keys stay in the store, since saving
  // writes only numbers below NumberOfSkins.
  int extra = NumberOfSkins;
  while (prefs.HasKey(SkinKey(extra))) ++extra;
  if (extra > NumberOfSkins)
    log.Error(Format(
        "DataController: the save has states for {0} skins but skins.json has {1}; ignoring \"{2}\" on",
        extra, NumberOfSkins, SkinKey(NumberOfSkins)));
}

void DataController::StartNewGame() {
  Coins = StartingCoins;
  if (!PurchasedSkins.empty()) PurchasedSkins[0] = EQUIPPED;
  // The whole new game in one save: one flush instead of one for the fill skin and another for
  // the game.
  DrawFillSkin();
  SaveData();
}

void DataController::ResetFillSkin() {
  DrawFillSkin();
  SaveData();
}

void DataController::DrawFillSkin() {
  std::vector<int> unowned;
  for (int n = 0; n < NumberOfSkins; ++n)
    if (StateOf(n) == NOT_OWNED) unowned.push_back(n);
  if (unowned.empty())
    fillSkinID = -1;
  else
    fillSkinID =
        unowned[static_cast<size_t>(GetEngine().GetRandom().Range(0, static_cast<int>(unowned.size())))];
  fillSkinPercent = 0;
  fillNeedsDraw_ = false;
}

void DataController::SaveData() {
  // Everything written, then flushed once: the store keeps all of it or none (a flush is a
  // commit and a sync of the store file).
  Preferences& prefs = GetEngine().Prefs();
  prefs.SetInt("fillSkinID", fillSkinID);
  prefs.SetInt("fillSkinPercent", fillSkinPercent);
  prefs.SetInt("Coins", Coins);
  WriteSkinStates();
  prefs.Flush();
  EquipedSkin();
}

void DataController::SaveMoneyValues() {
  GetEngine().Prefs().SetInt("Coins", Coins);
  GetEngine().Prefs().Flush();
}

void DataController::SaveSkinsInfo() {
  WriteSkinStates();
  GetEngine().Prefs().Flush();
  EquipedSkin();
}

void DataController::WriteSkinStates() {
  Preferences& prefs = GetEngine().Prefs();
  for (int n = 0; n < NumberOfSkins; ++n) prefs.SetInt(SkinKey(n), StateOf(n));
}

// ChooseSkin takes no number, so EquipedSkinNumber is set before the call. If no skin is equipped
// it stays -1 and the scene is not touched.
void DataController::EquipedSkin() {
  EquipedSkinNumber = -1;
  for (int n = 0; n < NumberOfSkins; ++n) {
    if (StateOf(n) != EQUIPPED) continue;
    EquipedSkinNumber = n;
    SceneObject* players = GetEngine().FindObject("Players");
    Deref(Deref(players).GetComponent<PlayerController>()).ChooseSkin();
    return;
  }
}

void DataController::AddPercentage(int percent) {
  // The sum is clamped, so 90 plus 25 gives 100. It has to be stored before SetUpFill, which
  // compares it with 100 to choose between the plus and the get control.
  fillSkinPercent = Mathf::Clamp(fillSkinPercent + percent, 0, 100);
  Deref(GC.Get()).SetUpFill();
  SaveData();
}

// Equips the fill skin, turns the one equipped before into a merely owned one, and draws the next.
// The percentage is not tested here; SetUpFill shows the get control only at 100.
void DataController::GetFillSKin() {
  GUIController& gc = Deref(GC.Get());
  // With every skin owned there is nothing to grant (and no definition to name).
  if (fillSkinID < 0 || fillSkinID >= NumberOfSkins || fillSkinID >= static_cast<int>(gc.allSkins.size())) {
    GetEngine().GetLog().Error(
        Format("DataController: no fill skin to grant (fillSkinID {0}); nothing changes", fillSkinID));
    return;
  }
  for (int n = 0; n < NumberOfSkins; ++n) {
    int& state = PurchasedSkins[static_cast<size_t>(n)];
    if (n == fillSkinID)
      state = EQUIPPED;
    else if (state == EQUIPPED)
      state = OWNED;
  }
  EquipedSkin();
  Deref(gc.fillScreen.Get()).SetActive(false);
  // The event is reported before ResetFillSkin, which replaces fillSkinID and would make it name
  // the next skin.
  AppMetricaExt::Instance().ReportEvent(
      "skin_unlock", {{"skin_type", std::string("ball")},
                      {"skin_name", gc.allSkins[static_cast<size_t>(fillSkinID)].SkinName()},
                      {"skin_rarity", std::string("common")},
                      {"unlock_type", std::string("specific_ads")}});
  ResetFillSkin();
  SaveData();
}

}  // namespace game
