#pragma once

// Near-equality of vectors, shared by every test program. Each component is checked on its own,
// so a failure names the component that is off; `what` says which vector it was.

#include <string_view>

#include <gtest/gtest.h>

#include "engine/core/Math.h"

namespace testsupport {

inline void ExpectNear(engine::Vector2 a, engine::Vector2 b, float eps = 1e-4f, std::string_view what = {}) {
  EXPECT_NEAR(a.x, b.x, eps) << what << " (x)";
  EXPECT_NEAR(a.y, b.y, eps) << what << " (y)";
}

inline void ExpectNear(engine::Vector3 a, engine::Vector3 b, float eps = 1e-4f, std::string_view what = {}) {
  EXPECT_NEAR(a.x, b.x, eps) << what << " (x)";
  EXPECT_NEAR(a.y, b.y, eps) << what << " (y)";
  EXPECT_NEAR(a.z, b.z, eps) << what << " (z)";
}

}  // namespace testsupport
