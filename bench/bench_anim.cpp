// The animation phase of a frame with a field of figures on the shipped clips: 22 figures on a
// locomotion graph (idle, run, a one-shot throw, an arm layer) with their cycles spread out,
// switching state now and then so cross-fades run, and every bone's world pose read after, as
// drawing does.

#include <array>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/anim/AnimationController.h"
#include "engine/anim/AnimationSystem.h"
#include "engine/anim/HumanRig.h"
#include "engine/core/Engine.h"
#include "engine/core/SceneObject.h"

using namespace engine;

namespace {

AnimationStateDef StateOf(const char* name, const char* clip, const char* offset = "") {
  AnimationStateDef s;
  s.name = name;
  s.clip = clip;
  s.cycleOffsetParameter = offset;
  return s;
}

// Builds the one graph shared by every figure. Layer order matters: the base layer is pushed first
// and the arm layer second, and the benchmark addresses the arm layer by index 1.
AnimationGraph FieldGraph() {
  AnimationGraph g;
  g.name = "Field";
  g.rootBone = HumanRig::Name(HumanBone::Hips);
  g.triggers = {"Idle", "Run", "Throw"};
  g.floats = {{"Offset", 0.0f}};
  AnimationLayerDef base;
  base.name = "Base";
  base.states = {StateOf("Idle", "anim/Idle", "Offset"), StateOf("Run", "anim/Run", "Offset"),
                 StateOf("Throw", "anim/ThrowNew")};
  // The throw plays once and hands over to Idle by itself, so no trigger is needed to end it.
  base.states[2].next = "Idle";
  base.transitions = {{"", "Idle", "Idle", 0.25f}, {"", "Run", "Run", 0.2f}, {"", "Throw", "Throw", 0.1f}};
  g.layers.push_back(base);
  AnimationLayerDef hold;
  hold.name = "Hold";
  // The arm layer starts without influence; the benchmark loop raises and drops its weight.
  hold.weight = 0.0f;
  for (HumanBone b : {HumanBone::LeftArm, HumanBone::LeftForeArm, HumanBone::LeftHand, HumanBone::RightArm,
                      HumanBone::RightForeArm, HumanBone::RightHand})
    hold.bones.push_back(HumanRig::Name(b));
  hold.states = {StateOf("Hold", "anim/HoldBall")};
  g.layers.push_back(hold);
  return g;
}

struct Field {
  // Declared first, so it exists before the constructor body uses it and is destroyed last; the
  // raw pointers below point at things the engine made or was handed.
  Engine engine{[] {
    EngineConfig c;
    c.assetDir = GD_DEFAULT_ASSET_DIR;
    return c;
  }()};
  AnimationSystem* system = nullptr;
  std::vector<AnimationController*> controllers;
  std::vector<SceneObject*> bones;

  Field() {
    system = engine.AddModule(std::make_unique<AnimationSystem>(engine));
    AnimationGraph graph = FieldGraph();
    for (int i = 0; i < 22; ++i) {
      SceneObject* root = engine.CreateObject("Figure");
      root->SetLocalPosition({static_cast<float>(i), 0.0f, 0.0f});
      SceneObject* model = engine.CreateObject("Model", root);
      model->SetLocalPosition({0, HumanRig::HipHeight(), 0});
      auto skeleton = HumanRig::BuildSkeleton(*model);
      bones.insert(bones.end(), skeleton.begin(), skeleton.end());
      auto* c = model->AddComponent<AnimationController>();
      c->SetGraph(graph);
      // Spreads the cycles evenly over 0 to just under 1: figure 11 starts at 0.5, figure 21 at
      // about 0.95.
      c->SetFloat("Offset", static_cast<float>(i) / 22.0f);
      if (i % 2 == 0) c->SetTrigger("Run");
      controllers.push_back(c);
    }
  }
};

}  // namespace

static void BM_AnimateField(benchmark::State& state) {
  Field f;
  const float dt = 1.0f / 60.0f;
  int frame = 0;
  for (auto _ : state) {
    // Every few frames one figure changes what it does.
    if (frame % 7 == 0) {
      // The figures take turns: frame 0 picks figure 0, frame 7 figure 1, and frame 154 comes back
      // to figure 0.
      AnimationController* c = f.controllers[static_cast<size_t>(frame / 7) % f.controllers.size()];
      const char* next[] = {"Run", "Idle", "Throw", "Idle"};
      // With 22 figures and four entries, odd figures always draw Idle, while even ones alternate
      // between Run and Throw: figure 0 gets Run at frame 0 and Throw at frame 154.
      c->SetTrigger(next[(frame / 7) % 4]);
      c->SetLayerWeight(1, (frame / 7) % 3 == 0 ? 1.0f : 0.0f);
    }
    // Called directly rather than through an engine step, so that no other phase of a frame is
    // timed.
    f.system->OnAnimate(dt);
    float w = 0.0f;
    for (SceneObject* b : f.bones) w += b->Rotation().w;
    // Without a use of the sum the compiler could drop the rotation reads.
    benchmark::DoNotOptimize(w);
    ++frame;
  }
  state.counters["figures"] = static_cast<double>(f.controllers.size());
}
// The time reported is for one frame of the whole field, not for one figure.
BENCHMARK(BM_AnimateField)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

BENCHMARK_MAIN();
