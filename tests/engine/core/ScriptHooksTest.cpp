/*
 * Pins down when the engine calls script hooks, by having small scripts write what happens to them
 * into one shared trace. A test sets up objects or scenes, steps the engine, and compares the
 * trace with the exact sequence expected. Most entries carry the frame count at the time of the
 * call, so they show both the order and the frame. Around this core the tests cover deferred loads
 * and destruction, clones, persistence, failing hooks, pausing, freezing and the list of ticking
 * scripts. Take empties the trace between steps, so a comparison sees just the hooks since the
 * previous one.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

// Shared by the scripts and the test bodies. The fixture clears it before each test, so entries
// left over from an earlier test, or written while its engine was torn down, do not carry over.
std::vector<std::string> trace;

struct Recorder : Script {
  explicit Recorder(std::string n) : name(std::move(n)) {}
  std::string name;
  // Writes entries such as "a.tick@1". Between two steps the frame count still belongs to the
  // frame that has ended, so a hook caused by a direct call there carries that older number.
  void Rec(const std::string& hook) {
    trace.push_back(name + "." + hook + "@" + std::to_string(GetEngine().GetTime().FrameCount()));
  }
  void OnCreate() override { Rec("create"); }
  void OnEnable() override { Rec("enable"); }
  void OnStart() override { Rec("start"); }
  void OnPhysicsTick() override { Rec("physics"); }
  void OnTick() override { Rec("tick"); }
  void OnDisable() override { Rec("disable"); }
  void OnDestroy() override { Rec("destroy"); }
  void OnPause(bool p) override { Rec(p ? "pause" : "resume"); }
};

struct HookTest : ::testing::Test {
  void SetUp() override { trace.clear(); }
  // dt 0.02 at time scale 1: exactly one physics step per frame.
  Engine e{[] {
    EngineConfig c;
    c.fixedDt = 0.02;
    return c;
  }()};
  // Hands over the entries so far and starts afresh.
  std::vector<std::string> Take() {
    auto t = trace;
    trace.clear();
    return t;
  }
};

}  // namespace

TEST_F(HookTest, SceneLoadRunsAllCreatesThenEnablesThenStartsBeforeAnyTick) {
  e.RegisterScene(0, [](Engine& eng) {
    // The size is compared with this value and not with zero, because on a reload the trace
    // already holds the teardown of the old scene.
    size_t before = trace.size();
    SceneObject* a = eng.CreateObject("A");
    a->AddComponent<Recorder>("a");
    SceneObject* b = eng.CreateObject("B", a);
    b->AddComponent<Recorder>("b");
    // Scene-set fields exist before the first create hook: no hook of the new scene has run yet.
    EXPECT_EQ(trace.size(), before);
  });
  // The first step builds scene 0 without a LoadScene call, which is why one explicit reload later
  // brings LoadCount to 2.
  e.Step();
  EXPECT_EQ(Take(),
            (std::vector<std::string>{"a.create@1", "b.create@1", "a.enable@1", "b.enable@1", "a.start@1",
                                      "b.start@1", "a.physics@1", "b.physics@1", "a.tick@1", "b.tick@1"}));
  e.Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.physics@2", "b.physics@2", "a.tick@2", "b.tick@2"}));
  // A reload tears the old scene down with disable and destroy hooks, then builds afresh.
  e.LoadScene(0);
  e.Step();
  auto t = Take();
  // Asserted, not just expected: the iterators below would run past the end of a shorter trace.
  ASSERT_GE(t.size(), 8u);
  EXPECT_EQ(std::vector<std::string>(t.begin(), t.begin() + 4),
            (std::vector<std::string>{"a.disable@3", "b.disable@3", "a.destroy@3", "b.destroy@3"}));
  EXPECT_EQ(t[4], "a.create@3");
  EXPECT_EQ(e.LoadCount(), 2);
}

TEST_F(HookTest, LoadsAreDeferredAndCoalesced) {
  int builds = 0;
  e.RegisterScene(0, [&](Engine& eng) {
    ++builds;
    eng.CreateObject("Thing");
  });
  e.Step();
  EXPECT_EQ(builds, 1);
  // Both requests come before the next step, which answers them with a single build: builds goes
  // from 1 to 2, not to 3.
  e.LoadScene(0);
  e.LoadScene(0);
  EXPECT_TRUE(e.LoadPending());
  EXPECT_NE(e.FindObject("Thing"), nullptr);  // the current frame completes normally
  e.Step();
  EXPECT_EQ(builds, 2);
  EXPECT_EQ(e.LoadCount(), 2);
}

namespace {
struct Cloner : Script {
  Template child;
  void OnStart() override {
    trace.push_back("cloner.start");
    // Outside a scene build, create and enable run inside the Clone call. The clone's start hook
    // still gets its turn before the physics of the same frame.
    GetEngine().Clone(child, {0, 0, 5}, Quaternion::Identity());
  }
};
}  // namespace

TEST_F(HookTest, CloneMadeInAStartHookStartsBeforeAnyPhysicsTick) {
  e.RegisterScene(0, [](Engine& eng) {
    auto* c = eng.CreateObject("LevelManager")->AddComponent<Cloner>();
    // The template can be assigned after AddComponent because the start hook that uses it waits
    // until the scene has been built.
    c->child = Template{"Holder", [](SceneObject& root) { root.AddComponent<Recorder>("holder"); }};
  });
  e.Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"cloner.start", "holder.create@1", "holder.enable@1",
                                              "holder.start@1", "holder.physics@1", "holder.tick@1"}));
  // The clone is found under the template's name with "(Clone)" added, as a root at the position
  // passed to Clone.
  SceneObject* clone = e.FindObject("Holder(Clone)");
  ASSERT_NE(clone, nullptr);
  EXPECT_TRUE(clone->IsRoot());
  EXPECT_EQ(clone->Position(), Vector3(0, 0, 5));
}

namespace {
struct SelfDestroyer : Script {
  bool readAfter = false;
  float zAfter = 0;
  void OnTick() override {
    GetEngine().Destroy(&Object());
    // The tick goes on and still reads its object: destruction waits for the end of the frame.
    zAfter = Object().Position().z;
    readAfter = Object().IsMarkedForDestruction();
    trace.push_back("destroyer.tick");
  }
  void OnDestroy() override { trace.push_back("destroyer.destroy"); }
};
}  // namespace

TEST_F(HookTest, DestructionInsideAFrameTickIsDeferred) {
  SceneObject* o = e.CreateObject("Defender");
  o->SetPosition({0, 0, 42});
  auto* s = o->AddComponent<SelfDestroyer>();
  SceneObject* child = e.CreateObject("Body", o);
  // A handle is needed here, since a raw pointer to the child would dangle after the step.
  Handle<SceneObject> hc(child);
  e.Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"destroyer.tick", "destroyer.destroy"}));
  EXPECT_FALSE(hc);  // children go with it
  (void)s;
}

TEST_F(HookTest, MarkedObjectsGetNoFurtherHooks) {
  SceneObject* a = e.CreateObject("A");
  a->AddComponent<Recorder>("a");
  SceneObject* b = e.CreateObject("B");
  b->AddComponent<Recorder>("b");
  e.Step();
  Take();
  e.Destroy(b);
  e.Step();
  // b was marked between frames, so in frame 2 it gets neither physics nor tick. Its disable and
  // destroy hooks come at the end of that frame, after the tick of a.
  EXPECT_EQ(Take(), (std::vector<std::string>{"a.physics@2", "a.tick@2", "b.disable@2", "b.destroy@2"}));
}

TEST_F(HookTest, ScriptOnAnInactiveObjectWaitsForActivation) {
  SceneObject* root = e.CreateObject("IntegrationSubsystem");
  root->SetActive(false);
  auto* r = root->AddComponent<Recorder>("metrica");
  r->name = "metrica";  // a field set after attaching, before activation
  e.Step();
  // A whole frame has passed and not even the create hook has run, so the name set above is in
  // place before the first hook.
  EXPECT_TRUE(Take().empty());
  root->SetActive(true);
  // Activation runs create and enable inside SetActive, still under frame 1; start waits for the
  // next frame.
  EXPECT_EQ(Take(), (std::vector<std::string>{"metrica.create@1", "metrica.enable@1"}));
  e.Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"metrica.start@2", "metrica.physics@2", "metrica.tick@2"}));
  // Run-time attach to an active object: create and enable inside the call.
  root->AddComponent<Recorder>("late");
  EXPECT_EQ(Take(), (std::vector<std::string>{"late.create@2", "late.enable@2"}));
}

TEST_F(HookTest, DisablingStopsTicksAndEnableRunsOnEveryTransition) {
  SceneObject* o = e.CreateObject("O");
  auto* r = o->AddComponent<Recorder>("r");
  e.Step();
  Take();
  r->SetEnabled(false);
  e.Step();
  r->SetEnabled(true);
  e.Step();
  // Frame 2 leaves no entries because the script was off throughout. Both switches happen between
  // frames and carry the number of the frame before, and frame 3 brings no second start.
  EXPECT_EQ(Take(), (std::vector<std::string>{"r.disable@1", "r.enable@2", "r.physics@3", "r.tick@3"}));
  o->SetActive(false);
  o->SetActive(true);
  EXPECT_EQ(Take(), (std::vector<std::string>{"r.disable@3", "r.enable@3"}));  // no second create or start
}

namespace {
// Takes every hook from its parent type; a plain script next to it has none of them.
struct Inheritor : Recorder {
  // It overrides no hook itself, so the engine must also recognise hooks that a type inherits.
  Inheritor() : Recorder("i") {}
};
struct Plain : Script {};
struct Ticker : Script {
  void OnGui() override { trace.push_back("t.gui@" + std::to_string(GetEngine().GetTime().FrameCount())); }
};
}  // namespace

TEST_F(HookTest, PerFrameHooksReachEveryScriptWhoseTypeHasThemFrameAfterFrame) {
  SceneObject* o = e.CreateObject("O");
  o->AddComponent<Plain>();  // the engine skips its hooks after the first frame
  auto* i = o->AddComponent<Inheritor>();
  o->AddComponent<Ticker>();
  e.Step();
  Take();
  e.Step();
  // Being disabled is not the same as having no hooks: the script misses frame 3 but must be back
  // in the passes of frame 4.
  i->SetEnabled(false);
  e.Step();
  i->SetEnabled(true);
  e.Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"i.physics@2", "i.tick@2", "t.gui@2", "i.disable@2", "t.gui@3",
                                              "i.enable@3", "i.physics@4", "i.tick@4", "t.gui@4"}));
}

namespace {
struct Thrower : Script {
  int ticks = 0;
  void OnTick() override {
    ++ticks;
    throw std::runtime_error("boom");
  }
};
}  // namespace

TEST_F(HookTest, AFailingHookIsContainedAndLoggedAsAnException) {
  e.GetLog().SetCapture(true);
  std::vector<std::string> forwarded;
  e.GetLog().Subscribe([&](const std::string& text, const std::string&, LogType type) {
    if (type == LogType::Exception) forwarded.push_back(text);
  });
  auto* t = e.CreateObject("Bad")->AddComponent<Thrower>();
  // Created after the failing script, so its ticks show that the pass carries on past an
  // exception.
  e.CreateObject("Good")->AddComponent<Recorder>("good");
  e.Step(2);
  // A throw does not switch the script off; it is called again in the next frame.
  EXPECT_EQ(t->ticks, 2);
  EXPECT_EQ(trace.size(), 7u);  // create, enable, start, 2x physics, 2x tick of the good one
  ASSERT_EQ(forwarded.size(), 2u);
  // The message names the script type, the hook, the object and the text of the exception.
  EXPECT_NE(forwarded[0].find("Thrower frame tick on \"Bad\" failed: boom"), std::string::npos);
}

TEST_F(HookTest, PauseReachesScriptsOnActiveObjectsAndFlushes) {
  e.CreateObject("A")->AddComponent<Recorder>("a");
  SceneObject* off = e.CreateObject("Off");
  off->AddComponent<Recorder>("off");
  off->SetActive(false);
  e.Step();
  Take();
  // Setting the same value twice gives one pause hook. The step after the call delivers it, hence
  // frame 2 and not 1.
  e.SetPaused(true);
  e.SetPaused(true);
  e.Step();
  e.SetPaused(false);
  e.Step();
  auto t = Take();
  std::vector<std::string> pauses;
  for (auto& s : t)
    if (s.find("pause") != std::string::npos || s.find("resume") != std::string::npos) pauses.push_back(s);
  EXPECT_EQ(pauses, (std::vector<std::string>{"a.pause@2", "a.resume@3"}));
}

namespace {
int persistentTicks = 0;
int matchStatic = 0;  // a game static that survives loads
struct Counter : Script {
  // Counts once when it is started and once more on each frame after that, without ever finishing.
  TimedSequence Count() {
    for (;;) {
      ++persistentTicks;
      co_await WaitFrame{};
    }
  }
  void OnCreate() override { StartSequence(Count(), "Count"); }
};
}  // namespace

TEST_F(HookTest, ReloadKeepsPersistentObjectsTheirSequencesAndStatics) {
  persistentTicks = 0;
  matchStatic = 0;
  e.AddStartupHook([](Engine& eng) {
    SceneObject* root = eng.CreateObject("IntegrationSubsystem");
    root->SetHideFlags(63);
    eng.MakePersistent(root);
    root->AddComponent<Counter>();
  });
  e.RegisterScene(0, [](Engine& eng) {
    ++matchStatic;
    eng.CreateObject("Field");
  });
  // Registering the start-up hook does not run it; that waits for the first step.
  EXPECT_EQ(persistentTicks, 0);
  e.Step(3);  // the first step runs at once in the start-up hook, before the first frame
  EXPECT_EQ(persistentTicks, 4);
  e.LoadScene(0);
  e.Step(2);
  EXPECT_EQ(matchStatic, 2);
  // Two more frames add exactly two counts. A sequence lost in the reload would have stayed at 4,
  // and a restarted one would have counted an extra time.
  EXPECT_EQ(persistentTicks, 6);
  SceneObject* root = e.FindObject("IntegrationSubsystem");
  ASSERT_NE(root, nullptr);
  EXPECT_TRUE(root->IsPersistent());
  // The persistent object and the new Field; the old Field went with its scene.
  EXPECT_EQ(e.Roots().size(), 2u);
}

TEST_F(HookTest, DestroyingOneComponentLeavesTheObject) {
  SceneObject* root = e.CreateObject("Root");
  auto* r = root->AddComponent<Recorder>("monitor");
  Handle<Recorder> h(r);
  e.Step();
  Take();
  e.Destroy(r);
  e.Step();
  EXPECT_FALSE(h);
  EXPECT_NE(e.FindObject("Root"), nullptr);
  // The marked component gets no physics or tick in frame 2, just its teardown, while its object
  // lives on.
  EXPECT_EQ(Take(), (std::vector<std::string>{"monitor.disable@2", "monitor.destroy@2"}));
}

namespace {
struct FrozenTicker : Recorder {
  using Recorder::Recorder;
  bool TicksWhileFrozen() const override { return true; }
};
// Has both kinds of timed work running, a sequence and a delayed call, so that a frozen frame
// letting either one through would show in the trace.
struct Stepper : Recorder {
  using Recorder::Recorder;
  TimedSequence EveryFrame() {
    for (;;) {
      Rec("sequence");
      co_await WaitFrame{};
    }
  }
  void OnStart() override {
    Recorder::OnStart();
    StartSequence(EveryFrame());
    RegisterMethod("Later", [this] { Rec("call"); });
    Invoke("Later", 0.05f);
  }
};
}  // namespace

TEST_F(HookTest, AFrozenFrameRunsOnlyPausesAndTheTicksThatAskForIt) {
  e.CreateObject("Game")->AddComponent<Stepper>("game");
  e.CreateObject("Pause")->AddComponent<FrozenTicker>("pause");
  int callbacks = 0;
  e.RegisterScene(1, [](Engine& eng) { eng.CreateObject("Other"); });
  e.Step();
  Take();
  // Taken as a baseline, so the checks below do not depend on how many loads the first step made.
  const int loads = e.LoadCount();
  double clock = e.GetTime().TimeSinceStartPrecise();
  e.SetFrozen(true);
  e.Step();  // a frame already running is not cut short: this one is the first frozen frame
  e.LoadScene(1);
  e.MainThread().Post([&] { ++callbacks; });
  e.SetPaused(true);
  e.Step(5);
  // Six frozen steps give six ticks of the one script that asks for them, with the pause hooks
  // ahead of the second. At 0.02 s a step they would add up to 0.12 s, past the 0.05 s of the
  // delayed call, yet neither that call nor the sequence appears. The frame count stays at 1 as
  // well.
  EXPECT_EQ(Take(),
            (std::vector<std::string>{"pause.tick@1", "game.pause@1", "pause.pause@1", "pause.tick@1",
                                      "pause.tick@1", "pause.tick@1", "pause.tick@1", "pause.tick@1"}));
  EXPECT_EQ(e.GetTime().TimeSinceStartPrecise(), clock);
  EXPECT_EQ(e.GetTime().DeltaTime(), 0.0f);
  EXPECT_EQ(e.GetTime().UnscaledDeltaTime(), 0.0f);
  EXPECT_EQ(callbacks, 0);
  EXPECT_EQ(e.LoadCount(), loads) << "a load waits for the thaw";
  e.SetPaused(false);
  e.Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"game.resume@1", "pause.resume@1", "pause.tick@1"}));
  // One step after the thaw delivers what had piled up: the posted callback, the load and a new
  // frame number.
  e.SetFrozen(false);
  e.Step();
  EXPECT_EQ(callbacks, 1);
  EXPECT_EQ(e.LoadCount(), loads + 1);
  EXPECT_EQ(e.FindObject("Game"), nullptr) << "the waiting load ran";
  EXPECT_EQ(e.GetTime().FrameCount(), 2);
}

namespace {
// A tick that, once, destroys a later script's object and attaches a new script behind it.
struct Meddler : Recorder {
  using Recorder::Recorder;
  SceneObject* victim = nullptr;
  void OnTick() override {
    Recorder::OnTick();
    if (!victim) return;
    GetEngine().Destroy(victim);
    // Cleared so that later ticks do not destroy or create again.
    victim = nullptr;
    GetEngine().CreateObject("Late")->AddComponent<Recorder>("late");
  }
};
}  // namespace

TEST_F(HookTest, TheTickPassWalksOnlyTickingScriptsInCreationOrderAcrossChanges) {
  std::vector<Plain*> plains;
  // Scripts without a tick stand on both sides of the ticking one, so dropping them must not
  // disturb the order of those that remain.
  for (int k = 0; k < 50; ++k) plains.push_back(e.CreateObject("P")->AddComponent<Plain>());
  auto* m = e.CreateObject("M")->AddComponent<Meddler>("m");
  for (int k = 0; k < 50; ++k) e.CreateObject("P")->AddComponent<Plain>();
  SceneObject* vo = e.CreateObject("V");
  vo->AddComponent<Recorder>("v");
  auto* w = e.CreateObject("W")->AddComponent<Recorder>("w");
  e.Step(2);
  // The three are m, v and w.
  EXPECT_EQ(e.FrameTickListSize(), 3u);  // the plain ones are dropped once seen plain
  Take();
  w->SetEnabled(false);
  m->victim = vo;
  e.Step();  // "v" is marked by an earlier tick, "late" waits for the next pass
  w->SetEnabled(true);
  e.Step();
  // In frame 3 v has its physics but no tick, as m marked it earlier in the same pass. The late
  // script is created and enabled at once, yet starts and ticks in frame 4. There w is back ahead
  // of it, in creation order, although it was enabled after late was made.
  EXPECT_EQ(Take(), (std::vector<std::string>{"w.disable@2", "m.physics@3", "v.physics@3", "m.tick@3",
                                              "late.create@3", "late.enable@3", "v.disable@3", "v.destroy@3",
                                              "w.enable@3", "late.start@4", "m.physics@4", "w.physics@4",
                                              "late.physics@4", "m.tick@4", "w.tick@4", "late.tick@4"}));
  e.Destroy(w);
  e.Step();
  // With v and w destroyed, m and the late script remain.
  EXPECT_EQ(e.FrameTickListSize(), 2u);
  // Its type is known to have no tick: a new plain script does not even join.
  e.CreateObject("P")->AddComponent<Plain>();
  EXPECT_EQ(e.FrameTickListSize(), 2u);
}
