// The desktop rate popup's panel: what it shows while the popup is up, its stars and its two
// controls, driven through the UI module headless.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiRoot.h"
#include "engine/ui/UiSystem.h"
#include "sdk/DesktopRatePopup.h"
#include "sdk/RatePopupOverlay.h"

namespace {

// Gives each test its own engine, popup and panel, then works the popup by direct calls or by taps
// and keys sent through the engine's input. The panel follows the popup only when the engine
// steps, so a test steps after each change before it reads the widgets. Ratings that go out are
// gathered in one vector, and an empty vector means that none was sent.
class RateOverlay : public ::testing::Test {
 protected:
  void SetUp() override {
    eng = std::make_unique<engine::Engine>();
    eng->AddModule(std::make_unique<engine::UiSystem>(*eng));
    popup = std::make_shared<sdk::DesktopRatePopup>();
    popup->SetOnRatingSent([this](int stars) { sent.push_back(stars); });
    overlay = sdk::RatePopupOverlay::Install(*eng, popup);
    eng->Step();
  }
  // A tap through the pointer, as a player gives it.
  void Tap(engine::Button* b) {
    // A null button ends only this helper, not the calling test, which goes on with its next
    // check.
    ASSERT_NE(b, nullptr);
    eng->GetInput().TapAt(b->Object().GetComponent<engine::UiRect>()->ScreenCenter());
    eng->Step(2);
  }

  std::unique_ptr<engine::Engine> eng;
  std::shared_ptr<sdk::DesktopRatePopup> popup;
  sdk::RatePopupOverlay* overlay = nullptr;
  std::vector<int> sent;
};

TEST_F(RateOverlay, ItIsUpExactlyWhileThePopupIs) {
  EXPECT_EQ(overlay->Panel(), nullptr);
  popup->ShowNow();
  eng->Step();
  ASSERT_NE(overlay->Panel(), nullptr);
  EXPECT_NE(overlay->Star(5), nullptr);
  Tap(overlay->LaterButton());
  EXPECT_FALSE(popup->Visible());
  EXPECT_FALSE(popup->Rated()) << "later is not a rating";
  EXPECT_EQ(overlay->Panel(), nullptr);
  EXPECT_TRUE(sent.empty());
}

TEST_F(RateOverlay, SendGoesWithThePickedStarsAndOnlyOnceOneIsPicked) {
  popup->ShowNow();
  eng->Step();
  EXPECT_FALSE(overlay->SendButton()->Interactable()) << "nothing picked yet";
  Tap(overlay->SendButton());
  EXPECT_TRUE(popup->Visible());
  Tap(overlay->Star(4));
  EXPECT_EQ(overlay->Stars(), 4);
  // Looks the star up on each call, so it gives the colour at that moment and not one kept from
  // before a tap.
  auto colour = [&](int k) {
    return overlay->Star(k)->Object().GetComponent<engine::ImageWidget>()->GetColor();
  };
  EXPECT_EQ(colour(4).r, colour(1).r) << "the stars up to the picked one light up";
  EXPECT_NE(colour(5).r, colour(4).r);
  // A lower pick after a higher one replaces it: 4 and then 2 must send a single 2.
  Tap(overlay->Star(2));
  Tap(overlay->SendButton());
  EXPECT_EQ(sent, std::vector<int>{2});
  EXPECT_TRUE(popup->Rated());
  EXPECT_EQ(overlay->Panel(), nullptr);
  popup->ShowIfConditionsAllow();
  eng->Step();
  EXPECT_EQ(overlay->Panel(), nullptr) << "rated: it does not ask again by itself";
}

TEST_F(RateOverlay, ItTakesThePointerFromTheSceneBelowAlsoAfterALoad) {
  int clicks = 0;
  // A scene whose whole screen is one button, made anew by every load.
  eng->RegisterScene(0, [&clicks](engine::Engine& e) {
    engine::SceneObject* canvas = e.CreateObject("Canvas");
    canvas->AddComponent<engine::UiRoot>();
    engine::SceneObject* under = e.CreateObject("Under", canvas);
    under->AddComponent<engine::UiRect>()->Stretch();
    under->AddComponent<engine::ImageWidget>();
    under->AddComponent<engine::Button>()->AddOnClick([&clicks] { ++clicks; });
  });
  eng->LoadScene(0);
  eng->Step();
  popup->ShowNow();
  eng->Step();
  // The load makes the scene's screen after the panel: the panel must be made again, over it.
  eng->LoadScene(0);
  eng->Step(2);
  ASSERT_NE(overlay->Panel(), nullptr);
  // The same point is tapped again once the panel is gone. That second tap counts, which shows
  // that the button does lie under this point and that the panel kept the first tap from it.
  eng->GetInput().TapAt({10, 10});
  eng->Step(2);
  EXPECT_EQ(clicks, 0);
  Tap(overlay->LaterButton());
  eng->GetInput().TapAt({10, 10});
  eng->Step(2);
  EXPECT_EQ(clicks, 1) << "gone, the scene takes the presses again";
}

}  // namespace

TEST_F(RateOverlay, BackIsLaterAndGoesNoFurther) {
  popup->ShowNow();
  eng->Step();
  // Escape is read as the back key here, which is why BackPressed is the flag checked afterwards.
  eng->GetInput().PressKey(engine::Key::Escape);
  eng->Step();
  EXPECT_FALSE(popup->Visible());
  EXPECT_FALSE(popup->Rated());
  EXPECT_TRUE(sent.empty());
  EXPECT_FALSE(eng->GetInput().BackPressed()) << "taken: nothing below acts on it too";
}
