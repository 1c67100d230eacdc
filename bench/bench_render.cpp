// Render cost of one frame offscreen (540x960, llvmpipe): 300 meshes and 60 UI quads; in the
// "half out of view" variant every other mesh stands behind the camera, as much of a stadium does.
//
// The CPU figure is the main thread's: gathering the scene, sorting, building the UI list and
// issuing the GL calls. The rasteriser's own threads are not in it; the real-time variant shows
// the whole frame including them: it reads the frame back, which waits for the rasteriser
// (about 2 ms of the figure is that readback).

#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

using namespace engine;

namespace {

constexpr int MESHES = 300;
constexpr int UI_QUADS = 60;

// Builds a fresh draw list every frame, as the UI layer does.
class QuadUi : public EngineModule {
 public:
  QuadUi(Engine& e, Renderer& r) : engine_(e), renderer_(r) {}
  void OnRender() override {
    list_.Clear();
    float t = engine_.GetTime().TimeSinceStart();
    for (int i = 0; i < UI_QUADS; ++i) {
      float x = 20.0f + static_cast<float>(i % 6) * 85.0f, y = 40.0f + static_cast<float>(i / 6) * 90.0f;
      const Vector2 c[4] = {{x, y}, {x, y + 60}, {x + 70 + t, y + 60}, {x + 70 + t, y}};
      list_.AddRect(c, {0.1f, 0.2f + 0.01f * static_cast<float>(i), 0.5f, 0.8f});
    }
    renderer_.SubmitUi(list_);
  }

 private:
  Engine& engine_;
  Renderer& renderer_;
  UiDrawList list_;
};

struct Scene {
  Platform platform;
  std::unique_ptr<Engine> engine;
  bool ok = false;

  explicit Scene(bool halfOutOfView = false) {
    engine = std::make_unique<Engine>();
    if (!platform.Open(*engine, {540, 960, true, "bench"})) return;
    auto* renderer = engine->AddModule(std::make_unique<Renderer>(*engine));
    engine->AddModule(std::make_unique<QuadUi>(*engine, *renderer));
    SceneObject* cam = engine->CreateObject("Camera");
    cam->SetPosition({0, 10, -12});
    cam->SetRotation(Quaternion::LookRotation(Vector3{0, 0, 10} - cam->Position()));
    cam->AddComponent<Camera>()->isMain = true;
    engine->CreateObject("Sun")->AddComponent<Light>()->Object().SetEulerAngles({50, 30, 0});
    std::shared_ptr<const Mesh> shapes[] = {Mesh::Box(), Mesh::Capsule(0.3f, 1.6f), Mesh::Sphere(0.4f),
                                            Mesh::Cylinder(0.3f, 1.0f), Mesh::Cone(0.3f, 0.6f)};
    auto shared = std::make_shared<Material>(Color{0.2f, 0.4f, 0.9f, 1});
    for (int i = 0; i < MESHES; ++i) {
      SceneObject* o = engine->CreateObject("Mesh");
      float z = static_cast<float>(i / 15) * 1.5f;
      if (halfOutOfView && i % 2 == 1) z = -20.0f - z;  // behind the camera
      o->SetPosition({static_cast<float>(i % 15) - 7.0f, 0.8f, z});
      auto* mr = o->AddComponent<MeshRenderer>(shapes[i % 5], shared);
      mr->castBlobShadow = i % 3 == 0;
      // A third with their own material, a few of those see-through.
      if (i % 3 == 1) mr->GetMaterial().SetColor({0.9f, 0.3f, 0.2f, i % 6 == 1 ? 0.5f : 1.0f});
    }
    ok = true;
  }
  ~Scene() { engine->Shutdown(); }
};

void RenderFrame(benchmark::State& state, bool readBack, bool halfOutOfView = false) {
  Scene scene(halfOutOfView);
  if (!scene.ok) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  scene.platform.Run(*scene.engine,
                     RunOptions::Fixed(10, 1.0 / 60.0, false));  // shaders compiled, meshes uploaded
  for (auto _ : state) {
    scene.platform.Run(*scene.engine, RunOptions::Fixed(1, 1.0 / 60.0, readBack));
  }
  const RenderStats& s = scene.engine->Module<Renderer>()->LastFrameStats();
  state.counters["draws"] = s.drawCalls;
  state.counters["meshes"] = s.meshes;
  state.counters["culled"] = s.culled;
  state.counters["ui_cmds"] = s.uiCommands;
}

void BM_FrameMainThreadCpu(benchmark::State& state) { RenderFrame(state, false); }
void BM_FrameWallWithRasterAndReadback(benchmark::State& state) { RenderFrame(state, true); }
void BM_FrameMainThreadCpuHalfOutOfView(benchmark::State& state) { RenderFrame(state, false, true); }

}  // namespace

BENCHMARK(BM_FrameMainThreadCpu)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FrameWallWithRasterAndReadback)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FrameMainThreadCpuHalfOutOfView)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
