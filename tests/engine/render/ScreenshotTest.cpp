// Renders a small scene offscreen (no display needed) and checks chosen pixels: the lit box, the
// ball's blob shadow, a line, a label-like UI panel, an image at half the screen width, the sky.

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include "engine/core/Assets.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

namespace engine {
namespace {

constexpr int SIZE = 256;

EngineConfig SmallScreen() {
  EngineConfig c;
  c.screenWidth = c.screenHeight = SIZE;
  return c;
}

// Stands in for the UI layer: submits a fixed draw list after the scene.
class FixedUi : public EngineModule {
 public:
  FixedUi(Renderer& r, const UiDrawList& list) : renderer_(r), list_(list) {}
  void OnRender() override { renderer_.SubmitUi(list_); }

 private:
  Renderer& renderer_;
  const UiDrawList& list_;
};

struct Rgb {
  int r, g, b;
};

class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.GetLog().SetCapture(true);
    if (!platform.Open(engine, {SIZE, SIZE, true, "screenshot test"})) {
      auto errors = engine.GetLog().CapturedTexts(LogType::Error);
      GTEST_SKIP() << "no offscreen GL context could be made (no EGL / offscreen driver here): "
                   << (errors.empty() ? "" : errors.back());
    }
    renderer = engine.AddModule(std::make_unique<Renderer>(engine));
    ASSERT_TRUE(renderer->Ready());
    BuildScene();
    engine.AddModule(std::make_unique<FixedUi>(*renderer, ui));
  }

  void BuildScene() {
    SceneObject* camObj = engine.CreateObject("Main Camera");
    camObj->SetPosition({0, 3.2f, -5.5f});
    camObj->SetRotation(Quaternion::LookRotation(Vector3{0, 0.6f, 1} - camObj->Position()));
    camera = camObj->AddComponent<Camera>();
    camera->isMain = true;

    engine.CreateObject("Sun")->AddComponent<Light>()->Object().SetEulerAngles({50, 30, 0});

    auto grass = std::make_shared<Material>(Color{0.36f, 0.66f, 0.32f, 1});
    engine.CreateObject("Field")->AddComponent<MeshRenderer>(Mesh::Plane(30, 30), grass);
    auto chalk = std::make_shared<Material>(Color{0.96f, 0.96f, 0.92f, 1});
    for (float z : {3.0f, 6.0f}) {
      SceneObject* yard = engine.CreateObject("Yard line");
      yard->SetPosition({0, 0.005f, z});
      yard->AddComponent<MeshRenderer>(Mesh::Box({9, 0.01f, 0.12f}), chalk);
    }

    box = engine.CreateObject("Crate");
    box->SetPosition({-0.9f, 0.6f, 1.0f});
    box->SetEulerAngles({0, 20, 0});
    box->AddComponent<MeshRenderer>(Mesh::Box({1.2f, 1.2f, 1.2f}),
                                    std::make_shared<Material>(Color{0.95f, 0.55f, 0.2f, 1}))
        ->castBlobShadow = true;

    ball = engine.CreateObject("Ball");
    ball->SetPosition({1.1f, 0.5f, 0.6f});
    ball->SetEulerAngles({0, 35, 0});
    // A sphere stretched along z into an egg 0.84 long and 0.51 across.
    ball->SetLocalScale({3, 3, 3 * 0.28f / 0.17f});
    ballRenderer = ball->AddComponent<MeshRenderer>(Mesh::Sphere(0.085f),
                                                    std::make_shared<Material>(Color{0.55f, 0.3f, 0.15f, 1}));
    ballRenderer->castBlobShadow = true;

    aimLine = engine.CreateObject("Aim line");
    auto* line = aimLine->AddComponent<LineRenderer>();
    line->SetPositions({{-2, 0.05f, -1}, {0, 0.05f, -1}, {2, 0.05f, -1}});
    line->SetWidth(0.12f);
    line->SetColors({0.9f, 0.15f, 0.15f, 1}, {0.9f, 0.15f, 0.15f, 1});

    // The image: four 2x2 blocks, top-left red, top-right green, bottom-left blue, bottom-right
    // yellow, in Sprite row order (top row first).
    image.path = "test/quadrants";
    image.width = image.height = 4;
    const uint8_t colours[4][4] = {
        {230, 40, 40, 255}, {40, 200, 60, 255}, {40, 60, 220, 255}, {240, 220, 40, 255}};
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        const uint8_t* c = colours[(y < 2 ? 0 : 2) + (x < 2 ? 0 : 1)];
        image.rgba.insert(image.rgba.end(), c, c + 4);
      }
    const Vector2 panel[4] = {{16, 212}, {16, 244}, {240, 244}, {240, 212}};
    ui.AddRect(panel, {0.1f, 0.2f, 0.5f, 0.85f});
    const Vector2 picture[4] = {{8, 8}, {8, 56}, {136, 56}, {136, 8}};  // half the width
    ui.AddQuad(picture, UiDrawList::FULL_IMAGE_UV, Color::White(), &image);
  }

  void Frame() { ASSERT_EQ(platform.Run(engine, RunOptions::Fixed(1, 1.0 / 60.0, true)), 1); }

  Rgb At(int x, int y) const {
    auto p = platform.PixelAt(x, y);
    return {p[0], p[1], p[2]};
  }
  Rgb AtWorld(Vector3 world) const {
    Vector3 s = camera->WorldToScreenPoint(world);
    return At(static_cast<int>(s.x), static_cast<int>(s.y));
  }
  static int Luma(Rgb c) { return (c.r * 299 + c.g * 587 + c.b * 114) / 1000; }

  Platform platform;  // outlives the engine and its renderer
  Engine engine{SmallScreen()};
  Renderer* renderer = nullptr;
  Camera* camera = nullptr;
  SceneObject* box = nullptr;
  SceneObject* ball = nullptr;
  MeshRenderer* ballRenderer = nullptr;
  SceneObject* aimLine = nullptr;
  Sprite image;
  UiDrawList ui;
};

void ExpectRgb(Rgb got, Rgb want, int tolerance, const char* what) {
  EXPECT_NEAR(got.r, want.r, tolerance) << what;
  EXPECT_NEAR(got.g, want.g, tolerance) << what;
  EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

TEST_F(ScreenshotTest, DemoSceneHasItsColoursWhereTheCameraPutsThem) {
  Frame();
  ASSERT_EQ(platform.FrameWidth(), SIZE);
  ASSERT_EQ(platform.FrameHeight(), SIZE);

  ExpectRgb(At(4, 252), {135, 194, 235}, 2, "sky: the camera's clear colour");

  // Label-like panel at 85 % over the sky: 0.85 * panel + 0.15 * sky.
  ExpectRgb(At(128, 228), {42, 72, 144}, 4, "UI panel blended over the sky");

  // The image keeps its orientation: top row of the sprite at the top of the quad.
  ExpectRgb(At(40, 44), {230, 40, 40}, 2, "image top-left");
  ExpectRgb(At(104, 44), {40, 200, 60}, 2, "image top-right");
  ExpectRgb(At(40, 20), {40, 60, 220}, 2, "image bottom-left");
  ExpectRgb(At(104, 20), {240, 220, 40}, 2, "image bottom-right");

  // The box: orange, lit from above, nowhere near black.
  Rgb centre = AtWorld(box->Position());
  EXPECT_GT(centre.r, 120);
  EXPECT_GT(centre.r, centre.g);
  EXPECT_GT(centre.g, centre.b);
  Rgb top = AtWorld(box->TransformPoint({0, 0.6f, 0}));
  Rgb front = AtWorld(box->TransformPoint({0, -0.1f, -0.6f}));
  EXPECT_GT(Luma(top), Luma(front)) << "the sun is high: the top is the brightest face";
  EXPECT_GT(Luma(front), 90) << "the face towards the camera is well lit";

  // The line, in front of everything at its place on the ground.
  Rgb line = AtWorld({0.3f, 0.05f, -1});
  EXPECT_GT(line.r, 150);
  EXPECT_LT(line.g, 110);

  // Soft everywhere: no pixel of the frame is close to black.
  int darkest = 255;
  for (int y = 0; y < SIZE; ++y)
    for (int x = 0; x < SIZE; ++x) darkest = std::min(darkest, Luma(At(x, y)));
  EXPECT_GT(darkest, 30);
}

// Programs are linked on the first frame that draws with them: one first needed frames after the
// start must draw as if it had been there from the start.
enum class Missing { Camera, Effects, Ui };
class LateProgramTest : public ScreenshotTest, public ::testing::WithParamInterface<Missing> {};

TEST_P(LateProgramTest, AProgramFirstNeededLaterDrawsAsFromTheStart) {
  UiDrawList full = ui;
  switch (GetParam()) {
    case Missing::Camera: camera->SetEnabled(false); break;
    case Missing::Effects:
      ballRenderer->castBlobShadow = false;
      box->GetComponent<MeshRenderer>()->castBlobShadow = false;
      aimLine->SetActive(false);
      break;
    case Missing::Ui: ui.Clear(); break;
  }
  Frame();
  camera->SetEnabled(true);
  ballRenderer->castBlobShadow = true;
  box->GetComponent<MeshRenderer>()->castBlobShadow = true;
  aimLine->SetActive(true);
  ui = full;
  Frame();
  ExpectRgb(At(128, 228), {42, 72, 144}, 4, "UI panel blended over the sky");
  ExpectRgb(At(40, 44), {230, 40, 40}, 2, "image top-left");
  Rgb crate = AtWorld(box->Position());
  EXPECT_GT(crate.r, 120) << "the lit crate";
  EXPECT_GT(crate.g, crate.b);
  Rgb line = AtWorld({0.3f, 0.05f, -1});
  EXPECT_GT(line.r, 150) << "the aim line";
  EXPECT_LT(line.g, 110);
  Rgb shadowed = AtWorld({1.1f, 0, 0.35f});
  EXPECT_LT(Luma(shadowed), Luma(AtWorld({2.5f, 0, 0.35f})) - 12) << "the ball's blob shadow";
  EXPECT_FALSE(engine.GetLog().Contains("did not"));
}

std::string MissingName(const ::testing::TestParamInfo<Missing>& info) {
  switch (info.param) {
    case Missing::Camera: return "Camera";
    case Missing::Effects: return "Effects";
    case Missing::Ui: return "Ui";
  }
  return "?";
}

INSTANTIATE_TEST_SUITE_P(FirstFrameWithout, LateProgramTest,
                         ::testing::Values(Missing::Camera, Missing::Effects, Missing::Ui), MissingName);

TEST_F(ScreenshotTest, BlobShadowDarkensTheGroundUnderTheBall) {
  Vector3 ground{1.1f, 0, 0.35f};  // just in front of the ball's foot point, in view
  Frame();
  Rgb shadowed = AtWorld(ground);
  ballRenderer->castBlobShadow = false;
  Frame();
  Rgb bare = AtWorld(ground);
  EXPECT_GT(bare.g, 80) << "grass";
  EXPECT_GT(Luma(bare) - Luma(shadowed), 12);
  EXPECT_GT(shadowed.g, shadowed.r) << "a shadow tints the grass, it does not paint it black";
}

TEST_F(ScreenshotTest, DebugLinesShowOnlyWhileEnabledAndOverTheScene) {
  int asked = 0;
  renderer->SetDebugLineSource([&](std::vector<DebugLine>& out) {
    ++asked;
    // Straight through the crate: debug lines ignore depth.
    out.push_back({box->Position() + Vector3{-2, 0, 0}, box->Position() + Vector3{2, 0, 0}, {1, 0, 1, 1}});
  });
  Frame();
  EXPECT_EQ(asked, 0) << "the source costs nothing while off";
  Rgb off = AtWorld(box->Position());
  renderer->SetDebugLinesEnabled(true);
  Frame();
  EXPECT_EQ(asked, 1);
  ExpectRgb(AtWorld(box->Position()), {255, 0, 255}, 1, "magenta line over the crate");
  renderer->SetDebugLinesEnabled(false);
  Frame();
  ExpectRgb(AtWorld(box->Position()), off, 0, "gone again");
}

TEST_F(ScreenshotTest, MeshTexturesAreUprightAndReloadOnlyWhenReleased) {
  // The quadrant image on a ground plane in front of the camera: with mesh uvs from the
  // bottom-left, the image's top lies far away, at the top of the screen.
  auto mat = std::make_shared<Material>(Color::White(), Shading::Unlit);
  mat->SetTexture(&image);
  SceneObject* picture = engine.CreateObject("Picture");
  picture->SetPosition({1.7f, 0.02f, -2.2f});  // right of the UI image in the corner
  picture->AddComponent<MeshRenderer>(Mesh::Plane(2, 1), mat);
  const Vector3 farLeft{1.2f, 0.02f, -1.95f}, farRight{2.2f, 0.02f, -1.95f}, nearLeft{1.2f, 0.02f, -2.45f};
  for (Vector3 p : {farLeft, farRight, nearLeft}) {
    Vector3 s = camera->WorldToScreenPoint(p);
    ASSERT_TRUE(s.x > 140 || s.y > 60) << "probe under the UI image";
  }
  Frame();
  ExpectRgb(AtWorld(farLeft), {230, 40, 40}, 3, "far left: top-left red");
  ExpectRgb(AtWorld(farRight), {40, 200, 60}, 3, "far right: top-right green");
  ExpectRgb(AtWorld(nearLeft), {40, 60, 220}, 3, "near left: bottom-left blue");
  ASSERT_NE(image.textureId, 0u);

  // New pixels are not seen until the texture is released: the upload is cached.
  for (size_t i = 0; i < image.rgba.size(); i += 4) {
    image.rgba[i] = 250;
    image.rgba[i + 1] = 250;
    image.rgba[i + 2] = 250;
  }
  Frame();
  ExpectRgb(At(40, 44), {230, 40, 40}, 2, "cached upload");
  renderer->ReleaseTexture(image);
  EXPECT_EQ(image.textureId, 0u);
  Frame();
  ExpectRgb(At(40, 44), {250, 250, 250}, 2, "uploaded again");
  ExpectRgb(AtWorld(farLeft), {250, 250, 250}, 3, "the mesh too");
}

TEST_F(ScreenshotTest, AnAlphaOnlySpriteTintsByItsAlphaAndStillShowsItsColoursAsAnImage) {
  // A coverage mask as a font atlas holds it: left half opaque, right half clear, with colour
  // channels (red) that an alpha-only draw does not read.
  Sprite mask;
  mask.path = "test/mask";
  mask.width = mask.height = 4;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) mask.rgba.insert(mask.rgba.end(), {200, 30, 30, uint8_t(x < 2 ? 255 : 0)});
  const Vector2 quad[4] = {{8, 8}, {8, 56}, {136, 56}, {136, 8}};
  ui.Clear();
  Frame();
  const Rgb behind = At(120, 32);

  ui.AddQuad(quad, UiDrawList::FULL_IMAGE_UV, Color{0.1f, 0.9f, 0.2f, 1}, &mask, true);
  Frame();
  ExpectRgb(At(24, 32), {26, 230, 51}, 2, "opaque half: the vertex colour");
  ExpectRgb(At(120, 32), behind, 1, "clear half: what lies behind");

  // The same sprite drawn as an image afterwards shows its own colours.
  ui.Clear();
  ui.AddQuad(quad, UiDrawList::FULL_IMAGE_UV, Color::White(), &mask);
  Frame();
  ExpectRgb(At(24, 32), {200, 30, 30}, 2, "as an image: the sprite's colours");
  ExpectRgb(At(120, 32), behind, 1, "as an image: its clear half");
}

TEST_F(ScreenshotTest, PngMatchesTheCapturedFrame) {
  Frame();
  std::string dir = ::testing::TempDir();
  if (const char* keep = std::getenv("GD_SCREENSHOT_DIR")) dir = keep;
  std::string path = (std::filesystem::path(dir) / "render_demo.png").string();
  ASSERT_TRUE(platform.SaveScreenshot(path));
  int w = 0, h = 0, n = 0;
  uint8_t* png = stbi_load(path.c_str(), &w, &h, &n, 4);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(w, SIZE);
  EXPECT_EQ(h, SIZE);
  // The file is top row first; the frame is bottom row first.
  int mismatches = 0;
  for (int y = 0; y < h; y += 7)
    for (int x = 0; x < w; x += 5) {
      auto f = platform.PixelAt(x, SIZE - 1 - y);
      const uint8_t* p = png + (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
      for (int k = 0; k < 4; ++k) mismatches += p[k] != f[static_cast<size_t>(k)];
    }
  stbi_image_free(png);
  EXPECT_EQ(mismatches, 0);
}

TEST_F(ScreenshotTest, OverdrawViewCountsTheFragmentsOfEveryPixel) {
  engine.FindObject("Field")->GetComponent<MeshRenderer>()->drawBehindOpaque = true;
  renderer->SetOverdrawView(true);
  ASSERT_TRUE(renderer->OverdrawView());
  Frame();
  struct Case {
    const char* what;
    int x, y;
    int count;
  };
  const Case cases[] = {
      {"sky: only the clear", 4, 252, 0},
      {"UI panel over the sky", 128, 228, 1},
      {"image over the field", 40, 20, 2},
  };
  // The field goes after the other opaque meshes: behind the crate it fails the depth test
  // unshaded.
  Vector3 crate = camera->WorldToScreenPoint(box->Position());
  const std::array<uint8_t, 3> one = Renderer::OverdrawColor(1);
  ExpectRgb(At(static_cast<int>(crate.x), static_cast<int>(crate.y)), {one[0], one[1], one[2]}, 0,
            "crate in front of the field");
  for (const Case& c : cases) {
    const std::array<uint8_t, 3> want = Renderer::OverdrawColor(c.count);
    ExpectRgb(At(c.x, c.y), {want[0], want[1], want[2]}, 0, c.what);
  }
  const double mean = renderer->LastFrameStats().overdraw;
  EXPECT_GT(mean, 0.5);
  EXPECT_LT(mean, 3.0);
  EXPECT_DOUBLE_EQ(renderer->OverdrawRunMean(), mean);

  renderer->SetOverdrawView(false);
  Frame();
  ExpectRgb(At(4, 252), {135, 194, 235}, 2, "the normal view is back");
  EXPECT_EQ(renderer->LastFrameStats().overdraw, 0.0);
}

// The scene's own five meshes all show; one more box is drawn only where some of it can show.
TEST_F(ScreenshotTest, MeshesWhollyOutsideTheViewAreNotDrawn) {
  Frame();
  const int scene = renderer->LastFrameStats().meshes;
  ASSERT_EQ(scene, 5);
  ASSERT_EQ(renderer->LastFrameStats().culled, 0);
  // The left edge of the view at the crate's depth, a little inside.
  Vector3 edge = camera->ScreenPointToRay({0.0f, SIZE * 0.5f}).GetPoint(6.0f);
  struct Case {
    const char* name;
    Vector3 position;
    bool drawn;
  };
  const Case cases[] = {
      {"behind the camera", camera->Object().Position() - camera->Object().Forward() * 3.0f, false},
      {"left of the view", edge + Vector3{-3, 0, 0}, false},
      {"beyond the far plane", camera->Object().Position() + camera->Object().Forward() * 1200.0f, false},
      {"half across the left edge", edge, true},
  };
  auto paint = std::make_shared<Material>(Color{0.9f, 0.1f, 0.8f, 1}, Shading::Unlit);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SceneObject* o = engine.CreateObject("Probe");
    o->SetPosition(c.position);
    o->AddComponent<MeshRenderer>(Mesh::Box({1, 1, 1}), paint);
    Frame();
    EXPECT_EQ(renderer->LastFrameStats().meshes, scene + (c.drawn ? 1 : 0));
    EXPECT_EQ(renderer->LastFrameStats().culled, c.drawn ? 0 : 1);
    if (c.drawn) ExpectRgb(At(0, SIZE / 2), {230, 26, 204}, 2, "the part in view shows at the edge");
    engine.Destroy(o);
  }
  // In full view but see-through to nothing: blended at alpha 0, it would not change a pixel.
  ballRenderer->GetMaterial().SetColor({0.55f, 0.3f, 0.15f, 0});
  Frame();
  EXPECT_EQ(renderer->LastFrameStats().meshes, scene - 1);
  EXPECT_EQ(renderer->LastFrameStats().hidden, 1);
}

// A long slab reaching from near the camera far away, and a small box inside its near end: by
// their origins the box comes first and is shaded, then hidden; by the nearest points of their
// bounds the slab comes first and the box's fragments fail the depth test unshaded.
TEST_F(ScreenshotTest, OpaqueMeshesGoNearToFarByTheNearestPointOfTheirBounds) {
  engine.FindObject("Field")->GetComponent<MeshRenderer>()->drawBehindOpaque = true;
  box->SetActive(false);
  ball->SetActive(false);
  auto grey = std::make_shared<Material>(Color{0.5f, 0.5f, 0.5f, 1});
  SceneObject* slab = engine.CreateObject("Slab");
  slab->SetPosition({0, 1, 20});
  slab->AddComponent<MeshRenderer>(Mesh::Box({1.5f, 1, 40}), grey);
  SceneObject* inside = engine.CreateObject("Inside");
  inside->SetPosition({0, 1, 1.5f});
  inside->AddComponent<MeshRenderer>(Mesh::Box({0.4f, 0.4f, 0.4f}), grey);
  renderer->SetOverdrawView(true);
  ASSERT_TRUE(renderer->OverdrawView());
  Frame();
  const std::array<uint8_t, 3> one = Renderer::OverdrawColor(1);
  ExpectRgb(AtWorld(inside->Position()), {one[0], one[1], one[2]}, 0, "only the slab's fragment");
}

// The ball's shadow on the field: a disc of radius 0.58 around (1.1, 0.6) in a square of the same
// half-width. Inside the disc the shadow adds a fragment; in the square's corner, outside the
// disc, it adds none.
TEST_F(ScreenshotTest, BlobShadowAddsNoFragmentsOutsideItsDisc) {
  renderer->SetOverdrawView(true);
  ASSERT_TRUE(renderer->OverdrawView());
  Frame();
  struct Case {
    const char* what;
    Vector3 ground;
    int count;
  };
  const Case cases[] = {
      {"inside the disc, field and shadow", {1.1f, 0.02f, 0.25f}, 2},
      {"the square's corner: the field only", {0.55f, 0.02f, 0.05f}, 1},
  };
  for (const Case& c : cases) {
    const std::array<uint8_t, 3> want = Renderer::OverdrawColor(c.count);
    ExpectRgb(AtWorld(c.ground), {want[0], want[1], want[2]}, 0, c.what);
  }
}

// A software rasteriser runs the fragment programs at full precision: each of these channel
// values lies just above a step's midpoint, where a half-precision colour (10 bits) rounds to
// the step below.
TEST_F(ScreenshotTest, OnASoftwareRasteriserColoursComeOutAtFullPrecision) {
  if (!renderer->FullPrecisionFragments())
    GTEST_SKIP() << "not a software rasteriser: the programs keep mediump";
  const Color exact{0.50395f, 0.25296f, 0.75099f, 1.0f};  // 128.507, 64.505, 191.502 of 255
  const Vector2 swatch[4] = {{150, 70}, {150, 120}, {250, 120}, {250, 70}};
  ui.AddRect(swatch, exact);
  Frame();
  ExpectRgb(At(200, 95), {129, 65, 192}, 0, "a swatch over the scene");
}

TEST_F(ScreenshotTest, SavingWithoutACapturedFrameFailsWithAReason) {
  EXPECT_FALSE(platform.SaveScreenshot(::testing::TempDir() + "/never.png"));
  EXPECT_TRUE(engine.GetLog().Contains("no frame captured"));
}

}  // namespace
}  // namespace engine
