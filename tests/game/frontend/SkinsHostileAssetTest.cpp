// Skins assets that the skins fuzzer found or that lie next to its finds, read into the
// catalog on a bare engine: the catalog never comes out empty, skin numbers run 0, 1, 2 ...
// and prices are never negative.

#include <string>

#include <gtest/gtest.h>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "game/frontend/Skins.h"

namespace {

struct HostileSkins {
  const char* what;
  const char* asset;  // the file's text
};

class SkinsHostileAsset : public ::testing::TestWithParam<HostileSkins> {};

TEST_P(SkinsHostileAsset, GivesASoundCatalog) {
  const HostileSkins& c = GetParam();
  engine::Engine e(engine::EngineConfig{});
  e.GetLog().SetCapture(true);
  std::string error;
  auto json = engine::Assets::ParseJson(c.asset, error);
  ASSERT_NE(json, nullptr) << error;
  e.GetAssets().AddJson("skins", *json);
  const std::vector<game::Skins>& skins = game::Skins::Catalog(e);
  ASSERT_FALSE(skins.empty());
  for (size_t i = 0; i < skins.size(); ++i) {
    EXPECT_EQ(skins[i].GetID(), static_cast<int>(i));
    EXPECT_GE(skins[i].Price(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, SkinsHostileAsset,
    ::testing::Values(
        // Found by the fuzzer: a colour component far outside int is undefined behaviour when the
        // JSON library converts it.
        HostileSkins{"a colour component of 2.5e105",
                     R"({"skins": [{"id": 0, "name": "Classic", "price": 0, "color": [139, 69, 32],
                         "accent": [250, 250, 2.52222e105]}]})"},
        HostileSkins{"a colour component of -1e300",
                     R"({"skins": [{"id": 0, "name": "Classic", "color": [-1e300, 0, 0]}]})"},
        HostileSkins{"colour components past a byte",
                     R"({"skins": [{"id": 0, "name": "Classic", "color": [300, -5, 1000000000]}]})"},
        HostileSkins{"a price and an id as huge floats",
                     R"({"skins": [{"id": 0, "name": "A", "price": 1e300}, {"id": 1e300, "name": "B"}]})"},
        HostileSkins{"a price past int",
                     R"({"skins": [{"id": 0, "name": "A", "price": 9223372036854775807}]})"},
        HostileSkins{"an empty name", R"({"skins": [{"id": 0, "name": ""}]})"}),
    [](const ::testing::TestParamInfo<HostileSkins>& test) { return "Case" + std::to_string(test.index); });

}  // namespace
