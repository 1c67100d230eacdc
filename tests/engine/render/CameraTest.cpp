/*
 * Checks a camera's conversions between screen pixels and world space, the choice of the main
 * camera, and two box helpers used to judge visibility and depth. The conversions take the screen
 * size from the engine's input, so each test sets it before asking for a ray. Pixels count from
 * the bottom left, and the camera looks along its object's forward axis. Expected values come from
 * simple geometry, mostly the tangent of half the field of view.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"

namespace engine {
namespace {

// Cameras are made as components of objects in the fixture's engine, so the tests hold plain
// pointers and delete nothing.
class CameraTest : public ::testing::Test {
 protected:
  Camera* MakeCamera(Vector3 pos, Quaternion rot, const char* name = "Camera") {
    SceneObject* o = engine.CreateObject(name);
    o->SetPosition(pos);
    o->SetRotation(rot);
    return o->AddComponent<Camera>();
  }
  Engine engine;
};

struct RoundTripCase {
  const char* name;
  int screenW, screenH;
  Vector3 camPos;
  Vector3 camEuler;
  float fov;
  Vector2 pixel;
  float distance;  // along the ray from its origin
};

TEST_F(CameraTest, ScreenPointToRayAndBackLandOnTheSamePixel) {
  const RoundTripCase cases[] = {
      {"centre, portrait", 540, 960, {0, 0, 0}, {0, 0, 0}, 60, {270, 480}, 10},
      {"corner, portrait", 540, 960, {0, 0, 0}, {0, 0, 0}, 60, {0, 0}, 5},
      {"top right, landscape", 1280, 720, {3, 2, -7}, {0, 0, 0}, 60, {1280, 720}, 30},
      {"high camera looking down", 1080, 2244, {0, 12, -8}, {40, 0, 0}, 60, {300, 1700}, 15},
      {"turned and rolled", 540, 960, {-4, 3, 20}, {15, 130, 10}, 45, {100, 820}, 60},
      {"wide lens, far point", 720, 1280, {0, 5, 0}, {10, -30, 0}, 90, {700, 20}, 900},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    engine.GetInput().SetScreenSize(c.screenW, c.screenH);
    // Cameras from earlier cases stay in the scene; they do not matter, since the conversions are
    // called on this one directly.
    Camera* cam = MakeCamera(c.camPos, Quaternion::Euler(c.camEuler));
    cam->fieldOfView = c.fov;
    Ray ray = cam->ScreenPointToRay(c.pixel);
    EXPECT_NEAR(ray.direction.Magnitude(), 1.0f, 1e-5f);
    Vector3 world = ray.GetPoint(c.distance);
    Vector3 back = cam->WorldToScreenPoint(world);
    const float tolerance = 0.05f;  // pixels
    EXPECT_NEAR(back.x, c.pixel.x, tolerance);
    EXPECT_NEAR(back.y, c.pixel.y, tolerance);
    // z is the distance along the view axis, not along the ray.
    Vector3 fwd = cam->Object().Forward();
    // The tolerance grows with the distance to allow for float rounding: 0.01 at 10 units, 0.9 at
    // 900.
    EXPECT_NEAR(back.z, Vector3::Dot(world - c.camPos, fwd), 1e-3f * c.distance);
  }
}

TEST_F(CameraTest, RayStartsOnTheNearPlaneAndTheCentreLooksForward) {
  engine.GetInput().SetScreenSize(540, 960);
  Quaternion rot = Quaternion::Euler(30, 45, 0);
  Camera* cam = MakeCamera({1, 2, 3}, rot);
  cam->nearClip = 0.5f;
  for (Vector2 px : {Vector2{270, 480}, Vector2{0, 0}, Vector2{540, 960}, Vector2{12, 900}}) {
    Ray ray = cam->ScreenPointToRay(px);
    // Measured along the view axis, the ray's origin lies 0.5 away for corner pixels too, although
    // their straight-line distance from the camera is longer.
    float along = Vector3::Dot(ray.origin - Vector3{1, 2, 3}, cam->Object().Forward());
    EXPECT_NEAR(along, 0.5f, 1e-5f);
  }
  Ray centre = cam->ScreenPointToRay({270, 480});
  Vector3 fwd = rot * Vector3::Forward();
  EXPECT_NEAR(centre.direction.x, fwd.x, 1e-5f);
  EXPECT_NEAR(centre.direction.y, fwd.y, 1e-5f);
  EXPECT_NEAR(centre.direction.z, fwd.z, 1e-5f);
}

TEST_F(CameraTest, ScreenEdgesFollowFieldOfViewAndScreenAspect) {
  engine.GetInput().SetScreenSize(500, 1000);
  Camera* cam = MakeCamera({0, 0, 0}, Quaternion::Identity());
  cam->fieldOfView = 90.0f;  // tan(45) = 1: the top edge is at y = z
  Ray top = cam->ScreenPointToRay({250, 1000});
  EXPECT_NEAR(top.direction.y / top.direction.z, 1.0f, 1e-5f);
  // The right edge lies at tan(45) times the aspect, 500 / 1000, so x is half of z there.
  Ray right = cam->ScreenPointToRay({500, 500});
  EXPECT_NEAR(right.direction.x / right.direction.z, 0.5f, 1e-5f);  // aspect 0.5
  // Bottom-left origin: a low pixel looks down, a left pixel looks left.
  EXPECT_LT(cam->ScreenPointToRay({250, 0}).direction.y, 0.0f);
  EXPECT_LT(cam->ScreenPointToRay({0, 500}).direction.x, 0.0f);
  // A point behind the camera gets a negative z.
  EXPECT_LT(cam->WorldToScreenPoint({0, 0, -5}).z, 0.0f);
}

TEST_F(CameraTest, MainCameraIsTheFirstEnabledMarkedCameraOnAnActiveObject) {
  EXPECT_EQ(FindMainCamera(engine), nullptr);
  Camera* unmarked = MakeCamera({}, {}, "Unmarked");
  Camera* disabled = MakeCamera({}, {}, "Disabled");
  disabled->isMain = true;
  disabled->SetEnabled(false);
  SceneObject* parent = engine.CreateObject("Parent");
  SceneObject* child = engine.CreateObject("Hidden", parent);
  Camera* hidden = child->AddComponent<Camera>();
  hidden->isMain = true;
  // The child's own active flag is left alone; being under an inactive parent is enough to rule
  // its camera out.
  parent->SetActive(false);
  EXPECT_EQ(FindMainCamera(engine), nullptr) << "unmarked, disabled and inactive cameras do not count";
  Camera* first = MakeCamera({}, {}, "First");
  first->isMain = true;
  Camera* second = MakeCamera({}, {}, "Second");
  second->isMain = true;
  EXPECT_EQ(FindMainCamera(engine), first);
  first->Object().SetActive(false);
  EXPECT_EQ(FindMainCamera(engine), second);
  // Hidden was created before Second, so it takes over as soon as its parent is active. First is
  // still inactive here and does not compete.
  parent->SetActive(true);
  EXPECT_EQ(FindMainCamera(engine), hidden) << "creation order decides";
  (void)unmarked;
}

// A camera at the origin looking along +z (60 degrees, square screen, near 0.3, far 100); boxes
// of half-size 0.5 placed, turned and scaled by their world matrix.
TEST_F(CameraTest, BoxOutsideViewOnlyForBoxesWhollyBeyondOneSide) {
  engine.GetInput().SetScreenSize(500, 500);
  Camera* cam = MakeCamera({}, {});
  cam->farClip = 100.0f;
  // Multiplied by a model matrix, this takes a box's local corners straight to clip space, where
  // the sides of the view are tested.
  const Matrix4 viewProj = cam->ProjectionMatrix() * cam->ViewMatrix();
  struct Case {
    const char* name;
    Vector3 position;
    Vector3 euler;
    Vector3 scale;
    bool outside;
  };
  // At z = 10 the view reaches tan(30) * 10 = 5.77 to either side.
  const Case cases[] = {
      {"straight ahead", {0, 0, 10}, {}, {1, 1, 1}, false},
      {"behind the camera", {0, 0, -5}, {}, {1, 1, 1}, true},
      {"left of the view", {-7, 0, 10}, {}, {1, 1, 1}, true},
      {"above the view", {0, 7, 10}, {}, {1, 1, 1}, true},
      {"beyond the far plane", {0, 0, 101}, {}, {1, 1, 1}, true},
      {"between eye and near plane", {0, 0, 0.1f}, {}, {0.2f, 0.2f, 0.2f}, true},
      {"straddling the left edge", {-6, 0, 10}, {}, {1, 1, 1}, false},
      {"reaching from behind into view", {0, 0, -5}, {}, {1, 1, 20}, false},
      {"out of view until stretched", {-7, 0, 10}, {}, {4, 1, 1}, false},
      {"out of view until turned", {-7, 0, 10}, {0, 90, 0}, {1, 1, 4}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Matrix4 model = Matrix4::TRS(c.position, Quaternion::Euler(c.euler), c.scale);
    // At x = -7 the unit box ends at -6.5, while the view reaches only 6.06 at its far face (z =
    // 10.5), so it is outside. Stretched by 4, or turned so that its long side lies along x, it
    // spans -9 to -5 and comes into view.
    EXPECT_EQ(BoxOutsideView(viewProj * model, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}), c.outside);
  }
}

TEST_F(CameraTest, BoxNearestDepthIsTheNearestCornerAlongTheView) {
  const Vector3 eye{0, 2, -4}, forward{0, 0, 1};
  struct Case {
    const char* name;
    Vector3 position;
    Vector3 scale;
    float depth;
  };
  // With the eye at z = -4 looking along +z, depth is z + 4. The unit box starts at 5.5, giving
  // 9.5; the strip starts at 0, giving 4; the last box starts at -6, giving -2, so a negative
  // depth is not clamped to zero.
  const Case cases[] = {
      {"unit box ahead", {0, 0, 6}, {1, 1, 1}, 9.5f},
      {"long strip reaching near", {0, 0, 50}, {10, 0.1f, 100}, 4.0f},
      {"reaching behind the eye", {0, 0, -4}, {1, 1, 4}, -2.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Matrix4 model = Matrix4::TRS(c.position, Quaternion::Identity(), c.scale);
    EXPECT_NEAR(BoxNearestDepth(model, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}, eye, forward), c.depth,
                1e-4f);
  }
}

}  // namespace
}  // namespace engine
