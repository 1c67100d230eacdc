// The game's drawn sprites: the quick fill lays down the same bytes as asking every shape at
// every pixel, and the engine's sprites, baked at build time or drawn, are those pictures.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "game/scene/BakedArt.h"
#include "game/scene/GeneratedArt.h"

using namespace engine;
namespace art = game::art;

namespace {

// Compares byte by byte. The ASSERT checks come first because the loop indexes both buffers with
// one counter; a failed one returns from this helper only, so the caller's loop still goes on to
// the next picture.
void ExpectSame(const art::Picture& quick, const art::Picture& every, const std::string& label) {
  ASSERT_EQ(quick.width, every.width) << label;
  ASSERT_EQ(quick.height, every.height) << label;
  ASSERT_EQ(quick.rgba.size(), static_cast<size_t>(every.width * every.height * 4)) << label;
  size_t differ = 0, first = 0;
  // Runs from the last byte to the first, so the final write to first is the lowest differing
  // index. With differences at bytes 9 and 4 it ends at 4, reported as pixel 1, channel 0.
  for (size_t i = quick.rgba.size(); i-- > 0;)
    if (quick.rgba[i] != every.rgba[i]) ++differ, first = i;
  EXPECT_EQ(differ, 0u) << label << ": first at pixel " << first / 4 << " channel " << first % 4;
}

TEST(GeneratedArtTest, QuickFillEqualsEveryPixelFill) {
  for (art::Art a : {art::Art::RoundedPlate, art::Art::PlateRim, art::Art::Coin, art::Art::Disc,
                     art::Art::Tick, art::Art::ArrowDown})
    ExpectSame(art::DrawArt(a, art::FillMode::Quick), art::DrawArt(a, art::FillMode::EveryPixel),
               "art " + std::to_string(static_cast<int>(a)));
  // All four badge states; the label's two digits are reached and then final, so "badge 10" is
  // reached but not final.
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

// The pixel buffers are compared inside EXPECT_TRUE so that a mismatch prints the label instead of
// the contents of both vectors.
void ExpectSprite(const Sprite* sprite, const art::Picture& picture, const std::string& label) {
  ASSERT_NE(sprite, nullptr) << label;
  EXPECT_EQ(sprite->width, picture.width) << label;
  EXPECT_EQ(sprite->height, picture.height) << label;
  EXPECT_TRUE(sprite->rgba == picture.rgba) << label;
}

TEST(GeneratedArtTest, TheBakedSpritesAreThePicturesDrawnPixelByPixel) {
  Engine e;
  struct Case {
    const Sprite* sprite;
    std::string path;
    art::Picture picture;
  };
  // The pictures start empty and are filled by position below, so these rows must stand in the
  // same order as ALL_ART.
  std::vector<Case> cases = {
      {art::RoundedPlate(e), art::ArtPath(art::Art::RoundedPlate), {}},
      {art::PlateRim(e), art::ArtPath(art::Art::PlateRim), {}},
      {art::Coin(e), art::ArtPath(art::Art::Coin), {}},
      {art::Disc(e), art::ArtPath(art::Art::Disc), {}},
      {art::Tick(e), art::ArtPath(art::Art::Tick), {}},
      {art::ArrowDown(e), art::ArtPath(art::Art::ArrowDown), {}},
  };
  // Must run before the badges are appended: it walks the whole of cases and pairs row i with
  // ALL_ART[i], while the badge rows bring their own picture.
  for (size_t i = 0; i < cases.size(); ++i)
    cases[i].picture = art::DrawArt(art::ALL_ART[i], art::FillMode::EveryPixel);
  for (bool reached : {false, true})
    for (bool final : {false, true})
      cases.push_back({art::RoundBadge(e, reached, final), art::BadgePath(reached, final),
                       art::DrawBadge(reached, final, art::FillMode::EveryPixel)});
  for (const Case& c : cases) {
    EXPECT_NE(art::FindBakedPicture(c.path), nullptr) << c.path << " is unpacked, not drawn";
    ExpectSprite(c.sprite, c.picture, c.path);
    // Looking the path up in the engine's assets must give the very same object, not an equal
    // copy.
    EXPECT_EQ(e.GetAssets().GetSprite(c.path), c.sprite);
  }
  EXPECT_EQ(art::RoundedPlate(e), cases[0].sprite) << "made once per engine";
}

TEST(GeneratedArtTest, AResultIconIsDrawnAtTheSizeAskedForOncePerEngine) {
  Engine e;
  const Sprite* star = art::Result(e, art::ResultIcon::Star, 300);
  ExpectSprite(star, art::DrawResult(art::ResultIcon::Star, 300, art::FillMode::EveryPixel), "star at 300");
  EXPECT_EQ(art::Result(e, art::ResultIcon::Star, 300), star);
  // One pixel more gives another sprite, so the size counts in the reuse as well as the icon.
  EXPECT_NE(art::Result(e, art::ResultIcon::Star, 301), star);
  // A request for 2000 is cut to 1024, the largest size the fill comparison above covers.
  EXPECT_EQ(art::Result(e, art::ResultIcon::Star, 2000)->width, 1024) << "no larger than 1024";
}

}  // namespace
