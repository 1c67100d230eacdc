#pragma once

#include <memory>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsWorld.h"

namespace physics_test {

// A headless engine with a physics world, one physics step per frame.
class PhysicsFixture : public ::testing::Test {
 protected:
  PhysicsFixture() {
    engine.SetFixedDt(0.02);
    world = engine.AddModule(std::make_unique<engine::PhysicsWorld>(engine));
    engine.GetLog().SetCapture(true);
    engine.SetHookFailureHandler([](const std::string& what) { ADD_FAILURE() << what; });
  }
  engine::Engine engine;
  engine::PhysicsWorld* world = nullptr;
};

}  // namespace physics_test
