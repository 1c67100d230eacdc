#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

struct Audio : EngineModule {};
struct Physics : EngineModule {};
struct Unused : EngineModule {};
struct Derived : Physics {};

// Each engine answers with its own modules, by the exact type they were added as; a type that
// was never added (in this engine or any) is absent, and so is everything after shutdown.
TEST(ModuleLookup, EachEngineFindsItsOwnModulesByType) {
  Engine first, second;
  Audio* a1 = first.AddModule(std::make_unique<Audio>());
  Physics* p1 = first.AddModule(std::make_unique<Physics>());
  Physics* p2 = second.AddModule(std::make_unique<Physics>());
  Derived* d2 = second.AddModule(std::make_unique<Derived>());

  EXPECT_EQ(first.Module<Audio>(), a1);
  EXPECT_EQ(first.Module<Physics>(), p1);
  EXPECT_EQ(first.Module<Derived>(), nullptr);
  EXPECT_EQ(second.Module<Audio>(), nullptr);
  EXPECT_EQ(second.Module<Physics>(), p2);
  EXPECT_EQ(second.Module<Derived>(), d2);
  EXPECT_EQ(first.Module<Unused>(), nullptr);
  EXPECT_EQ(second.Module<Unused>(), nullptr);

  // Adding a second module of a type makes it the one found; the frame still runs both.
  Audio* a1b = first.AddModule(std::make_unique<Audio>());
  EXPECT_EQ(first.Module<Audio>(), a1b);

  first.Shutdown();
  EXPECT_EQ(first.Module<Audio>(), nullptr);
  EXPECT_EQ(first.Module<Physics>(), nullptr);
  EXPECT_EQ(second.Module<Physics>(), p2);
}

}  // namespace
