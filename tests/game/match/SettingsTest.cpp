// The settings panel in the real scene: the volume sliders and their keys, the name entry
// bound to ChangeName, and the name on the main menu that opens it.

#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextEntry.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/match/GameServices.h"
#include "game/scene/SettingsPanel.h"
#include "sdk/DesktopRatePopup.h"
#include "sdk/RatePopupOverlay.h"

#include "GameFixture.h"

using namespace engine;
using game::LevelManager;
using game::SettingsPanel;

namespace gametest {
namespace {

// Drives the settings panel as a player would, with taps, keys and slider moves, and checks each
// result in the widget, in the stored preferences and in the game's state. Open() stores level 3
// and the name Kim, steps once, then opens the panel and steps until it has faded in. The
// accessors search the scene on each call, so they stay valid after a test tears the fixture down
// and sets it up again. Input is queued first and takes effect on a following engine step, which
// is why the helpers step after sending it. RateUs adds a real popup on top of this for the rating
// tests.
class Settings : public GameFixture {
 protected:
  UiSystem& Ui() { return *E().Module<UiSystem>(); }
  SceneObject& Card() { return *E().FindObject("Canvas")->FindChild("Settings/Card"); }
  Slider& Music() { return *Card().FindChild("Music")->GetComponent<Slider>(); }
  Slider& Sound() { return *Card().FindChild("Sound")->GetComponent<Slider>(); }
  std::string MusicText() { return Card().FindChild("MusicValue")->GetComponent<TextLabel>()->Text(); }
  std::string SoundText() { return Card().FindChild("SoundValue")->GetComponent<TextLabel>()->Text(); }
  TextEntry& Name() { return *Card().FindChild("NameBox")->GetComponent<TextEntry>(); }

  // The main menu of a saved game, then the settings panel opened and faded in.
  void Open() {
    prefs->Preload("Level", 3);
    prefs->Preload("Name", "Kim");
    E().Step();
    LM().OpenSettings();
    E().Step(40);
  }
  void Type(const std::string& text) {
    E().GetInput().TypeText(text);
    E().Step();
  }
  void Press(Key k) {
    E().GetInput().PressKey(k);
    E().Step();
  }
  // The object must carry a UiRect, because the tap is aimed at that rectangle's centre on the
  // screen.
  void TapOn(SceneObject& o) {
    TapAt(o.GetComponent<UiRect>()->ScreenCenter());
    E().Step(2);
  }
};

TEST_F(Settings, VolumesShowWhatIsStoredUnderTheGamesOwnKeys) {
  struct Case {
    int stored;  // -1: nothing stored
    float value;
    const char* text;
  } cases[] = {
      {-1, 1.0f, "100%"}, {35, 0.35f, "35%"}, {0, 0.0f, "0%"}, {-20, 0.0f, "0%"}, {250, 1.0f, "100%"}};
  for (const Case& c : cases) {
    // A fresh scene and preferences for each case, so that no stored volume carries over into the
    // next one.
    TearDown();
    SetUp();
    // Only exactly -1 leaves the key unset, so the -20 case really is stored and shows that
    // negative values clamp to 0%, just as 250 clamps to 100%.
    if (c.stored != -1) prefs->Preload(SettingsPanel::MUSIC_VOLUME, c.stored);
    Open();
    EXPECT_FLOAT_EQ(Music().Value(), c.value) << c.stored;
    EXPECT_EQ(MusicText(), c.text) << c.stored;
    // Sound is never stored here, so it must stay at its full default whatever the music key
    // holds.
    EXPECT_EQ(SoundText(), "100%");
  }
}

TEST_F(Settings, DraggingASliderStoresItsPercentAndShowsIt) {
  Open();
  ScreenRect r = Music().Rect().ScreenBounds();
  float y = (r.yMin + r.yMax) * 0.5f;
  E().GetInput().PointerDown({r.xMax, y});
  E().Step();
  // The press lands on the right end and the move goes to 42% of the width, so the expected value
  // can only come from following the drag.
  E().GetInput().PointerMove({r.xMin + 0.42f * (r.xMax - r.xMin), y});
  E().Step();
  E().GetInput().PointerUp({r.xMin + 0.42f * (r.xMax - r.xMin), y});
  E().Step();
  EXPECT_NEAR(Music().Value(), 0.42f, 1e-3f);
  EXPECT_EQ(prefs->GetInt(SettingsPanel::MUSIC_VOLUME), 42);
  EXPECT_EQ(MusicText(), "42%");
  // 0.125 is exact in binary, so the percentage is a true tie at 12.5; rounding halves up would
  // store 13.
  ASSERT_TRUE(Ui().SetSliderByUser(Sound(), 0.125f));
  EXPECT_EQ(prefs->GetInt(SettingsPanel::SOUND_VOLUME), 12) << "halves to even";
  EXPECT_EQ(SoundText(), "12%");
  // Only the settings' own keys were written: nothing of the progress, the name or the rating.
  EXPECT_EQ(prefs->KeysWrittenSinceFlush(), (std::vector<std::string>{"MusicVolume", "SoundVolume"}));
  // Counted just before closing, so the one extra flush belongs to the Close button.
  int flushes = prefs->FlushCount();
  ASSERT_TRUE(Ui().Click(*Card().FindChild("Close")->GetComponent<Button>()));
  EXPECT_EQ(prefs->FlushCount(), flushes + 1);
}

TEST_F(Settings, ATypedNameIsConfirmedThroughChangeNameAndNeverLogged) {
  // Capture starts before the panel opens, so it covers the whole of the typing and the
  // confirmation.
  E().GetLog().SetCapture(true);
  Open();
  EXPECT_EQ(Name().Text(), "Kim") << "the entry opens on the saved name";
  TapOn(*Card().FindChild("NameBox"));
  ASSERT_TRUE(Name().Focused());
  // Three presses clear the three letters of Kim, leaving the full length limit for the new name.
  Press(Key::Backspace);
  Press(Key::Backspace);
  Press(Key::Backspace);
  Type("Quarterback Joe");
  // Eleven letters and the space fill the limit, so Joe is dropped.
  EXPECT_EQ(Name().Text(), "Quarterback ") << "twelve characters";
  Press(Key::Backspace);
  Press(Key::Enter);
  EXPECT_EQ(LevelManager::playerName, "Quarterback") << "the outer spaces go";
  EXPECT_EQ(LM().nameField->Text(), "Quarterback");
  EXPECT_EQ(prefs->GetString("Name"), "Quarterback");
  EXPECT_EQ(LM().nameFieldPreview->Text(), "Quarterback");
  for (const char* part : {"Quarterback", "Joe"}) EXPECT_FALSE(E().GetLog().Contains(part)) << part;
}

TEST_F(Settings, TheNameKeepsToWhatTheFontCanShow) {
  struct Case {
    const char* typed;
    const char* saved;
  } cases[] = {
      {"A\tB\nC", "ABC"},
      {"Jos\xC3\xA9", "Jos"},  // a two-byte letter goes whole, never half of it
      {"\xE2\x80\x8B\xF0\x9F\x8F\x88"
       "D",
       "D"},           // nothing of a zero-width space or a football sign
      {"   ", "Kim"},  // nothing but spaces: the saved name stays
  };
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    Open();
    ASSERT_TRUE(Ui().FocusByUser(Name()));
    // The three presses are only queued here; the step inside Type() handles them, and they must
    // clear Kim before the new text goes in.
    for (int i = 0; i < 3; ++i) E().GetInput().PressKey(Key::Backspace);
    Type(c.typed);
    Press(Key::Enter);
    EXPECT_EQ(prefs->GetString("Name"), c.saved) << c.typed;
    // The entry must agree with the store, so after a rejected name of spaces it shows Kim again.
    EXPECT_EQ(Name().Text(), c.saved);
  }
}

TEST_F(Settings, EscapeAndClosingWhileTypingBehaveAsAPlayerExpects) {
  Open();
  ASSERT_TRUE(Ui().FocusByUser(Name()));
  Type("my");
  Press(Key::Escape);
  // The entry held Kimmy before Escape, so this shows the edit being rolled back.
  EXPECT_EQ(Name().Text(), "Kim");
  EXPECT_EQ(prefs->GetString("Name"), "Kim") << "given up: nothing saved";
  ASSERT_TRUE(Ui().FocusByUser(Name()));
  Type("bo");
  TapOn(*Card().FindChild("Close"));  // pressed on while typing: what was typed is kept
  // Focusing keeps the existing text and typing adds to its end: Kim and bo give Kimbo.
  EXPECT_EQ(LevelManager::playerName, "Kimbo");
  // Closing fades the panel out, and it turns inactive only afterwards.
  E().Step(40);
  EXPECT_FALSE(LM().Settings->Object().ActiveSelf()) << "and the close control still closes";
}

TEST_F(Settings, TheNameOnTheMenuOpensTheEntryReadyForTyping) {
  // Open() is not used, because the tap on the menu's name has to open the panel by itself.
  prefs->Preload("Level", 3);
  prefs->Preload("Name", "Kim");
  E().Step(2);
  TapOn(LM().nameFieldPreview->Object());
  EXPECT_TRUE(LM().Settings->Object().ActiveSelf());
  EXPECT_TRUE(Name().Focused());
  EXPECT_TRUE(E().GetInput().TextInputWanted()) << "the keyboard comes up";
  Type("2");
  Press(Key::Enter);
  EXPECT_EQ(LevelManager::playerName, "Kim2");
}

// The settings' rate control with the desktop rate popup drawn over the scene.
class RateUs : public Settings {
 protected:
  // Shared by the game's services and the overlay, so a rating sent on the overlay reaches the
  // object the game listens to.
  std::shared_ptr<sdk::DesktopRatePopup> popup = std::make_shared<sdk::DesktopRatePopup>();
  sdk::RatePopupOverlay* overlay = nullptr;
  void SetUp() override {
    // The base set-up comes first, since the lines below need its engine and its social service.
    Settings::SetUp();
    // Added after the fixture's services: the game finds this popup instead of the fake one.
    E().AddModule(std::make_unique<game::GameServices>(social, popup));
    overlay = sdk::RatePopupOverlay::Install(E(), popup);
  }
  Button& RateControl() { return *Card().FindChild("Rate")->GetComponent<Button>(); }
};

TEST_F(RateUs, SendingARatingFromThePopupStoresItAndHidesTheControlForGood) {
  Open();
  TapOn(RateControl().Object());
  ASSERT_TRUE(popup->Visible());
  ASSERT_NE(overlay->Panel(), nullptr);
  E().Step(40);
  EXPECT_FALSE(LM().Settings->Object().ActiveSelf()) << "the settings make way for the popup";
  TapOn(overlay->Star(5)->Object());
  // Taken after the star is chosen, so the rise in the count comes from sending.
  int flushes = prefs->FlushCount();
  TapOn(overlay->SendButton()->Object());
  EXPECT_EQ(prefs->GetInt("RateBtn"), 1);
  EXPECT_GT(prefs->FlushCount(), flushes);
  // ActiveSelf() reads the control's own flag, so the closed settings panel around it cannot make
  // this pass.
  EXPECT_FALSE(RateControl().Object().ActiveSelf());
  EXPECT_EQ(overlay->Panel(), nullptr);
  // And on every later load.
  LM().PC->Restart();
  E().Step(2);
  // The control is looked up again after the restart, so its hidden state has to come from the
  // stored RateBtn.
  EXPECT_FALSE(RateControl().Object().ActiveSelf());
}

TEST_F(RateUs, LaterLeavesTheControlWhereItWas) {
  Open();
  TapOn(RateControl().Object());
  ASSERT_NE(overlay->Panel(), nullptr);
  TapOn(overlay->LaterButton()->Object());
  EXPECT_FALSE(popup->Visible());
  // Zero here against 1 after sending: putting the popup off must not count as having rated.
  EXPECT_EQ(prefs->GetInt("RateBtn"), 0);
  EXPECT_TRUE(RateControl().Object().ActiveSelf());
}

}  // namespace
}  // namespace gametest
