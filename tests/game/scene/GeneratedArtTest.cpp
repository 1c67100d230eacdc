// The game's drawn sprites: the quick fill lays down the same bytes as asking every shape at
// every pixel, and the engine's sprites are those pictures.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "game/scene/GeneratedArt.h"

using namespace engine;
namespace art = game::art;

namespace {

void ExpectSame(const art::Picture& quick, const art::Picture& every, const std::string& label) {
  ASSERT_EQ(quick.width, every.width) << label;
  ASSERT_EQ(quick.height, every.height) << label;
  ASSERT_EQ(quick.rgba.size(), static_cast<size_t>(every.width * every.height * 4)) << label;
  size_t differ = 0, first = 0;
  for (size_t i = quick.rgba.size(); i-- > 0;)
    if (quick.rgba[i] != every.rgba[i]) ++differ, first = i;
  EXPECT_EQ(differ, 0u) << label << ": first at pixel " << first / 4 << " channel " << first % 4;
}

TEST(GeneratedArtTest, QuickFillEqualsEveryPixelFill) {
  for (art::Art a : {art::Art::RoundedPlate, art::Art::PlateRim, art::Art::Coin, art::Art::Disc,
                     art::Art::Tick, art::Art::ArrowDown})
    ExpectSame(art::DrawArt(a, art::FillMode::Quick), art::DrawArt(a, art::FillMode::EveryPixel),
               "art " + std::to_string(static_cast<int>(a)));
  for (bool reached : {false, true})
    for (bool final : {false, true})
      ExpectSame(art::DrawBadge(reached, final, art::FillMode::Quick),
                 art::DrawBadge(reached, final, art::FillMode::EveryPixel),
                 "badge " + std::to_string(reached) + std::to_string(final));
  // The result pictures scale their shapes, and their distances, with the screen: odd sizes,
  // the smallest and the largest.
  for (int pixels : {32, 57, 160, 233, 401, 1024})
    for (art::ResultIcon icon : {art::ResultIcon::Check, art::ResultIcon::Star, art::ResultIcon::Trophy,
                                 art::ResultIcon::Cross, art::ResultIcon::Flag, art::ResultIcon::DownArrow})
      ExpectSame(art::DrawResult(icon, pixels, art::FillMode::Quick),
                 art::DrawResult(icon, pixels, art::FillMode::EveryPixel),
                 "result " + std::to_string(static_cast<int>(icon)) + " at " + std::to_string(pixels));
}

TEST(GeneratedArtTest, TheEnginesSpritesAreThePictures) {
  Engine e;
  struct Case {
    const Sprite* sprite;
    art::Picture picture;
  } cases[] = {
      {art::RoundedPlate(e), art::DrawArt(art::Art::RoundedPlate, art::FillMode::EveryPixel)},
      {art::Tick(e), art::DrawArt(art::Art::Tick, art::FillMode::EveryPixel)},
      {art::RoundBadge(e, true, true), art::DrawBadge(true, true, art::FillMode::EveryPixel)},
      {art::Result(e, art::ResultIcon::Star, 300),
       art::DrawResult(art::ResultIcon::Star, 300, art::FillMode::EveryPixel)},
  };
  for (const Case& c : cases) {
    ASSERT_NE(c.sprite, nullptr);
    EXPECT_EQ(c.sprite->width, c.picture.width);
    EXPECT_EQ(c.sprite->height, c.picture.height);
    EXPECT_TRUE(c.sprite->rgba == c.picture.rgba) << c.picture.width;
  }
  EXPECT_EQ(art::Result(e, art::ResultIcon::Star, 300), cases[3].sprite) << "drawn once per engine";
}

}  // namespace
