/*
 * Checks when renderers share a material and when one gets its own copy, then the colour rules of
 * a material by itself. CurrentMaterial reads what a renderer draws with: its own copy, the shared
 * asset or the white default. GetMaterial is the way to write, and its first call makes the copy
 * even if nothing is written afterwards. The tests therefore read through CurrentMaterial, since
 * reading through GetMaterial would cut the renderer off from its asset.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/MeshRenderer.h"

namespace engine {
namespace {

void ExpectColor(Color got, Color want) {
  EXPECT_FLOAT_EQ(got.r, want.r);
  EXPECT_FLOAT_EQ(got.g, want.g);
  EXPECT_FLOAT_EQ(got.b, want.b);
  EXPECT_FLOAT_EQ(got.a, want.a);
}

class MaterialTest : public ::testing::Test {
 protected:
  MeshRenderer* MakeRenderer(const char* name) {
    // Every renderer gets the same material pointer, so a change to the asset shows in all that
    // have no copy.
    auto* r = engine.CreateObject(name)->AddComponent<MeshRenderer>(Mesh::Box(), shared);
    return r;
  }
  Engine engine;
  // The fixture is built anew for each test, so writes to the asset do not carry over.
  std::shared_ptr<Material> shared = std::make_shared<Material>(Color{0.2f, 0.4f, 0.6f, 1.0f});
};

TEST_F(MaterialTest, WritingOneRenderersMaterialLeavesTheOthersAndTheAssetAlone) {
  shared->SetColor(Material::TINT_COLOR, {1, 1, 1, 0.0f});
  MeshRenderer* carrier = MakeRenderer("Selection A");
  MeshRenderer* mate = MakeRenderer("Selection B");
  EXPECT_FALSE(carrier->HasOwnMaterial());

  carrier->GetMaterial().SetColor(Material::TINT_COLOR, {1, 1, 1, 0.4f});
  EXPECT_TRUE(carrier->HasOwnMaterial());
  EXPECT_FLOAT_EQ(carrier->CurrentMaterial().GetColor(Material::TINT_COLOR).a, 0.4f);
  EXPECT_FLOAT_EQ(mate->CurrentMaterial().GetColor(Material::TINT_COLOR).a, 0.0f);
  EXPECT_FLOAT_EQ(shared->GetColor(Material::TINT_COLOR).a, 0.0f);

  // The copy is made once: later writes go to the same instance.
  Material* first = &carrier->GetMaterial();
  // Without a property name SetColor writes the main colour.
  carrier->GetMaterial().SetColor(Color::Red());
  EXPECT_EQ(&carrier->GetMaterial(), first);
  ExpectColor(carrier->CurrentMaterial().GetColor(), Color::Red());
  // The copy took the asset's state at the first write, including the main colour.
  ExpectColor(mate->CurrentMaterial().GetColor(), {0.2f, 0.4f, 0.6f, 1.0f});

  // Changing the asset afterwards reaches renderers without a copy only.
  shared->SetColor(Color::Green());
  ExpectColor(mate->CurrentMaterial().GetColor(), Color::Green());
  ExpectColor(carrier->CurrentMaterial().GetColor(), Color::Red());

  // A new shared material replaces the copy.
  carrier->SetSharedMaterial(shared);
  // Setting the same asset again is enough to drop the copy: its red is gone and the asset's green
  // shows.
  EXPECT_FALSE(carrier->HasOwnMaterial());
  ExpectColor(carrier->CurrentMaterial().GetColor(), Color::Green());
}

TEST_F(MaterialTest, RendererWithoutMaterialDrawsAndCopiesTheWhiteDefault) {
  auto* r = engine.CreateObject("Plain")->AddComponent<MeshRenderer>();
  ExpectColor(r->CurrentMaterial().GetColor(), Color::White());
  // With no material set, the copy is taken from the default, so the blue stays with this
  // renderer.
  r->GetMaterial().SetColor(Color::Blue());
  auto* other = engine.CreateObject("Other")->AddComponent<MeshRenderer>();
  SCOPED_TRACE("the default is never written");
  ExpectColor(other->CurrentMaterial().GetColor(), Color::White());
}

TEST_F(MaterialTest, ColourPropertiesKeepUnclampedValuesByName) {
  Material m;
  const struct {
    const char* property;
    Color value;
  } writes[] = {
      {"_TintColor", {1, 1, 1, -0.0125f}},
      {"_EmissionColor", {0.5f, 1.2f, 0.1f, 1.0f / 6.0f}},
      {"_RimColor", {2, 2, 2, 2}},  // unknown to the shaders, still kept
      {"_Color", {-0.1f, 0.3f, 1.5f, 0.9f}},
  };
  // All values are written before the first is read, so a property that overwrote another would be
  // noticed.
  for (const auto& w : writes) m.SetColor(w.property, w.value);
  for (const auto& w : writes) {
    SCOPED_TRACE(w.property);
    EXPECT_TRUE(m.HasColor(w.property));
    ExpectColor(m.GetColor(w.property), w.value);
  }
  SCOPED_TRACE("_Color is the main colour");
  // Index 3 is the _Color entry, so the order of the table matters here.
  ExpectColor(m.GetColor(), writes[3].value);
  EXPECT_FALSE(m.HasColor("_Missing"));
  // A missing property reads as the clear colour; only HasColor tells it from one that was set to
  // clear.
  ExpectColor(m.GetColor("_Missing"), Color::Clear());
}

TEST_F(MaterialTest, DrawnColourTransparencyAndEmission) {
  struct Case {
    const char* name;
    Shading shading;
    Color main;
    bool withTint;
    Color tint;
    bool transparent;
  };
  const Case cases[] = {
      {"opaque lit", Shading::Lit, {1, 0, 0, 1}, false, {}, false},
      {"faded main colour", Shading::Lit, {1, 0, 0, 0.5f}, false, {}, true},
      {"tint alpha fades an opaque colour", Shading::Unlit, {1, 1, 1, 1}, true, {1, 1, 1, 0.4f}, true},
      {"tint at full alpha", Shading::Unlit, {1, 1, 1, 1}, true, {0.5f, 0.5f, 0.5f, 1}, false},
      {"additive is always blended", Shading::Additive, {1, 1, 1, 1}, false, {}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Material m(c.main, c.shading);
    // Set only where the case has a tint, because a material without one must draw its main colour
    // unchanged.
    if (c.withTint) m.SetColor(Material::TINT_COLOR, c.tint);
    EXPECT_EQ(m.IsTransparent(), c.transparent);
    // Main colour and tint multiply channel by channel: alpha 1 * 0.4 = 0.4 is below 1, which
    // makes that opaque colour transparent.
    ExpectColor(m.DrawColor(), c.withTint ? c.main * c.tint : c.main);
  }
  Material lit;
  ExpectColor(lit.DrawEmission(), Color::Clear());
  lit.SetColor(Material::EMISSION_COLOR, {0.1f, 0.2f, 0.3f, 1});
  ExpectColor(lit.DrawEmission(), {0.1f, 0.2f, 0.3f, 1});
}

}  // namespace
}  // namespace engine
