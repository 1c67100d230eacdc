#pragma once

// The player's skins and their persistence: which ball skins are owned, which one is equipped,
// and the fill skin, the one unowned skin being unlocked step by step (0 to 100 %). Loaded from
// the preferences store in the create hook (a first run starts a new game), saved and flushed
// after every change; the equipped skin's ball is made the ball in play. Sits on the scene
// object "DataController".
//
// Ownership per skin number: 0 not owned, 1 owned and equipped, 2 owned. The equipped skin is
// the lowest number in state 1; with none, the ball in play stays what it is. Skin 0 is owned
// from a new game on, so a stored "Skin0" of 0 means there is no save.
//
// It also keeps a coin counter of its own, "Coins"; the shop spends LevelManager::Gold.
//
// Stored values it cannot use (a state outside 0..2, a fill skin that is not a skin, a
// percentage outside 0..100, more or fewer skin states than the skins asset has) give one log
// line each and a safe value; the save is mended at the next full save.

#include <vector>

#include "engine/core/Engine.h"

namespace game {

class GUIController;

class DataController : public engine::Script {
 public:
  static constexpr int NOT_OWNED = 0;
  static constexpr int EQUIPPED = 1;
  static constexpr int OWNED = 2;
  static constexpr int MAX_COINS = 1000000000;  // a stored count above it is taken as it

  engine::Handle<GUIController> GC;
  int Coins = 0;
  int StartingCoins = 0;            // scene-set: the Coins of a new game
  int NumberOfSkins = 0;            // scene-set: the skins asset's count
  std::vector<int> PurchasedSkins;  // scene-set, at least NumberOfSkins long
  int EquipedSkinNumber = 0;        // -1: no skin equipped
  int fillSkinID = -1;              // -1: every skin is owned
  int fillSkinPercent = 0;          // 0..100

  void OnCreate() override;

  void LoadData();
  void StartNewGame();
  void SaveData();         // the fill skin, the money and the skins, flushed together
  void SaveMoneyValues();  // "Coins", flushed
  void SaveSkinsInfo();    // every "Skin" + n, flushed, then the ball re-equipped
  void EquipedSkin();
  void ResetFillSkin();
  void AddPercentage(int percent);
  void GetFillSKin();
  void SaveName() {}
  void SaveSetting() {}

  // State of skin n; NOT_OWNED for a number that is not a skin.
  int StateOf(int n) const;
  bool Owns(int n) const { return StateOf(n) > NOT_OWNED; }

 private:
  void ReadSkinStates();
  void WriteSkinStates();       // every "Skin" + n, not flushed
  void DrawFillSkin();          // a new fill skin at 0 %, not saved
  bool fillNeedsDraw_ = false;  // the stored fill skin could not be used
};

}  // namespace game
