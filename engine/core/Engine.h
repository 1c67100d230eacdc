#pragma once

// The runtime: owns everything scripts reach (time, input, random source, log, preferences,
// assets, scenes, sequences, and the modules of the higher layers: physics, animation, UI,
// renderer) and runs the frame. Nothing in the runtime is a hidden global: tests make one
// Engine each.
//
// Frame order:
//   time -> pending scene load -> input snapshot -> main-thread callbacks (and pause) ->
//   start hooks -> physics steps (physics ticks, then the step and its events, per 0.02 s of
//   scaled time) -> start hooks of scripts created there -> UI events -> frame ticks ->
//   timed sequences, then delayed calls -> animation -> destruction -> render, then the
//   immediate-mode GUI pass -> end-of-frame waits, then a second destruction point.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/FrameStats.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Script.h"
#include "engine/core/Time.h"
#include "engine/core/TimedSequence.h"

namespace engine {

class Assets;
class Preferences;
class Random;
class UrlOpener;

// A small number per module type, handed out on first use and the same for every engine of the
// run (like typeid).
int NextModuleSlot();
template <class M>
size_t ModuleSlot() {
  static const size_t slot = static_cast<size_t>(NextModuleSlot());
  return slot;
}

// A layer above the core that takes part in the frame. Modules run in the order they were added.
class EngineModule {
 public:
  virtual ~EngineModule() = default;
  virtual void OnInputSnapshot() {}          // after the pointer snapshot (UI hit test)
  virtual void OnPhysicsStep(float step) {}  // once per fixed step, after the physics ticks
  virtual void OnUiEvents() {}               // clicks, toggles
  virtual void OnAnimate(float dt) {}        // after sequences
  virtual void OnRender() {}                 // render phase
  virtual void OnGuiBegin() {}               // around the scripts' immediate-mode GUI hooks
  virtual void OnGuiEnd() {}
  virtual void OnEndFrame() {}
  virtual void OnSceneUnloaded() {}  // after the old scene's objects are gone
};

// A template: a builder that fills the root object of each clone.
struct Template {
  std::string name;
  std::function<void(SceneObject& root)> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

using SceneBuilder = std::function<void(Engine&)>;

struct EngineConfig {
  bool headless = true;
  double fixedDt = 1.0 / 60.0;  // headless frame length in unscaled seconds
  uint64_t seed = 1;
  std::string assetDir;  // empty: in-memory assets only
  std::string dataDir;   // empty: no files (tests)
  int screenWidth = 540;
  int screenHeight = 960;
  bool consoleLog = false;
};

class Engine {
 public:
  explicit Engine(EngineConfig config = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  const EngineConfig& Config() const { return config_; }
  Time& GetTime() { return time_; }
  Input& GetInput() { return input_; }
  Log& GetLog() { return log_; }
  Random& GetRandom() { return *random_; }
  // A second stream for looks only (crowd colours, idle motion): seeded from the same seed but
  // drawn apart, so however many draws a scene's decoration takes, the game's own sequence of
  // draws, and with it every play, stays the same.
  Random& GetPresentationRandom() { return *presentationRandom_; }
  Preferences& Prefs() { return *prefs_; }
  Assets& GetAssets() { return *assets_; }
  UrlOpener& Urls() { return *urls_; }
  MainThreadQueue& MainThread() { return mainThread_; }
  SequenceScheduler& Sequences() { return scheduler_; }
  FrameStats& Stats() { return stats_; }

  void SetPreferences(std::unique_ptr<Preferences> prefs);
  void SetUrlOpener(std::unique_ptr<UrlOpener> opener);

  // Modules.
  template <class M>
  M* AddModule(std::unique_ptr<M> m) {
    M* raw = m.get();
    size_t slot = ModuleSlot<M>();
    if (moduleSlots_.size() <= slot) moduleSlots_.resize(slot + 1, nullptr);
    moduleSlots_[slot] = raw;
    modules_.push_back(std::move(m));
    return raw;
  }
  // Looked up many times a frame: an index into a small table, no hashing of the type.
  template <class M>
  M* Module() const {
    size_t slot = ModuleSlot<M>();
    return slot < moduleSlots_.size() ? static_cast<M*>(moduleSlots_[slot]) : nullptr;
  }

  // Objects. A new object is active, at the origin, on layer 0, in the active scene; under a
  // parent it gets an identity local pose.
  SceneObject* CreateObject(std::string name, SceneObject* parent = nullptr);
  // Marks for destruction at the next destruction point (end of frame).
  void Destroy(SceneObject* obj);
  void Destroy(Component* c);
  // Persistent root objects survive scene loads, with their scripts, sequences and calls.
  void MakePersistent(SceneObject* root);
  // A clone is a root at world pose (p, r) with the template's local scale, named after the
  // template plus "(Clone)"; its scripts get create and enable inside this call.
  SceneObject* Clone(const Template& t, Vector3 position, Quaternion rotation);
  SceneObject* Clone(const Template& t) { return Clone(t, Vector3::Zero(), Quaternion::Identity()); }

  // Scene lookups: objects active in the hierarchy, in scene order (scene roots, then persistent).
  SceneObject* FindObject(std::string_view name) const;
  template <class T>
  T* FindFirst() const {
    for (Component* c : SearchListFor<T>())
      if (c->object_->ActiveInHierarchy())
        if (T* t = SceneObject::As<T>(c)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindAll() const {
    std::vector<T*> out;
    for (Component* c : SearchListFor<T>())
      if (c->object_->ActiveInHierarchy())
        if (T* t = SceneObject::As<T>(c)) out.push_back(t);
    return out;
  }
  // Every live component in creation order. Modules that step a kind walk ComponentsOf instead.
  const std::vector<Component*>& AllComponents() const { return components_; }
  // The live components of a listed kind, active or not, in creation order (static_cast them
  // to T). The list grows when a hook attaches a component of the kind: walk it by index.
  template <ListedKind T>
  const std::vector<Component*>& ComponentsOf() const {
    return kindLists_[static_cast<size_t>(KindOf<T>())];
  }
  std::vector<SceneObject*> Roots() const;
  int ObjectCount() const { return objectCount_; }
  // Changes whenever an object or a component is made or destroyed, an object changes parent, or
  // an object's activation in the hierarchy changes: the result of a hierarchy walk (the
  // components below an object, active ones only or all) holds while it stays the same.
  uint64_t HierarchyVersion() const { return hierarchyVersion_; }
  // The scripts the next frame-tick pass walks: those with a tick of their own, and those not
  // yet ticked once (a plain one is dropped at its first pass).
  size_t FrameTickListSize() const { return tickScripts_.size(); }

  // Scenes. Loads are requests, done at the start of the next frame; several requests in one
  // frame give one load.
  void RegisterScene(int index, SceneBuilder builder);
  void LoadScene(int index);
  bool LoadPending() const { return pendingLoad_ >= 0; }
  int ActiveScene() const { return activeScene_; }
  int LoadCount() const { return loadCount_; }
  // Runs once at start-up, before the first scene loads.
  void AddStartupHook(std::function<void(Engine&)> hook);

  // The frame.
  void Frame(double unscaledDt);
  void Step() { Frame(config_.fixedDt); }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) Step();
  }
  // Steps until pred holds (checked after each frame); false if maxFrames ran out first.
  bool RunUntil(const std::function<bool()>& pred, int maxFrames);
  void SetFixedDt(double dt) { config_.fixedDt = dt; }
  bool Booted() const { return booted_; }

  // Application focus/background. Delivered to scripts in the callback phase of the next frame.
  void SetPaused(bool paused);
  bool Paused() const { return paused_; }
  // Holds the game still while the player looks at a pause screen. A frozen frame takes the
  // input snapshot, delivers pause notifications, runs the UI events, the frame ticks of the
  // scripts that tick while frozen and the destruction point, and draws. Nothing else runs: no
  // scene load, main-thread callback, start hook, physics step, other frame tick, timed
  // sequence, delayed call or animation, and both frame times read 0, so the scene stands
  // exactly as at the end of the last frame (a script created while frozen starts after the
  // thaw). Takes effect at the next frame.
  void SetFrozen(bool frozen) { frozen_ = frozen; }
  bool Frozen() const { return frozen_; }
  void RequestQuit() { quitRequested_ = true; }
  bool QuitRequested() const { return quitRequested_; }
  // Clean exit: flushes the preferences store and tears everything down.
  void Shutdown();

  // Runs fn as one hook: a throw is contained and logged as an exception.
  void CallHook(const Script* script, const char* hook, const std::function<void()>& fn);
  template <class F>
  void SafeCall(const Script* script, const char* hook, F&& fn) {
    try {
      fn();
    } catch (const std::exception& e) {
      ReportHookFailure(script, hook, e.what());
    } catch (...) {
      ReportHookFailure(script, hook, "unknown exception");
    }
  }
  // Tests: called for every contained failure (in addition to the log line).
  void SetHookFailureHandler(std::function<void(const std::string&)> fn) { onFailure_ = std::move(fn); }
  void ReportHookFailure(const Script* script, const char* hook, const std::string& what);

  // Physics events and animation events reach scripts through these (create hook must have run).
  void DeliverTriggerEnter(SceneObject& receiver, Collider& other);
  void DeliverTriggerExit(SceneObject& receiver, Collider& other);
  void DeliverCollisionEnter(SceneObject& receiver, const CollisionInfo& info);
  // Calls the named method on every script of the object that has it.
  int CallMethodOnObject(SceneObject& obj, std::string_view method);

  // Internal, used by SceneObject and Script.
  void OnComponentAttached(Component& c);
  void OnScriptEnabledChanged(Script& s);
  void OnActivationChanged(const std::vector<SceneObject*>& changed, bool nowActive);
  bool HooksDeferred() const { return deferHooks_ > 0; }

 private:
  void Boot();
  void DoLoad();
  void RunStartPoint();
  void RunPhysicsTicks();
  void RunFrameTicks();
  void RunGuiPass();
  // One pass of a per-frame hook over its list, in creation order.
  template <class Call>
  void RunHookPass(std::vector<Script*>& list, uint8_t hook, const char* name, Call&& call);
  void DeliverPause();
  void FrozenFrame();
  void DestroyMarked();
  bool DestructionPending() const { return !destroyObjects_.empty() || !destroyComponents_.empty(); }
  void DestroyNow(SceneObject* obj);
  void DestroyComponentNow(Component* c);
  void MarkSubtree(SceneObject* obj);
  void RunCreateAndEnable(const std::vector<SceneObject*>& roots);
  void CollectScripts(SceneObject* obj, std::vector<Script*>& out, bool activeOnly) const;
  void CreateScript(Script& s);
  void EnableScript(Script& s);
  void DisableScript(Script& s);
  std::unique_ptr<SceneObject> TakeRoot(SceneObject* obj);
  void AdoptRoot(std::unique_ptr<SceneObject> obj);
  void TearDown(const std::vector<SceneObject*>& roots);

  // The shortest list that holds every T: its own, the scripts for a script type, or all.
  template <class T>
  const std::vector<Component*>& SearchListFor() const {
    if constexpr (ListedKind<T>)
      return ComponentsOf<T>();
    else if constexpr (std::derived_from<T, Script>)
      return ComponentsOf<Script>();
    else
      return components_;
  }
  void Unlist(Component* c);

  friend class SceneObject;

  EngineConfig config_;
  Log log_;
  Time time_;
  Input input_;
  std::unique_ptr<Random> random_;
  std::unique_ptr<Random> presentationRandom_;
  std::unique_ptr<Preferences> prefs_;
  std::unique_ptr<Assets> assets_;
  std::unique_ptr<UrlOpener> urls_;
  MainThreadQueue mainThread_;
  SequenceScheduler scheduler_;
  FrameStats stats_;

  std::vector<std::unique_ptr<EngineModule>> modules_;
  // By module type's slot number (the same for the whole run); empty slots are null.
  std::vector<EngineModule*> moduleSlots_;

  std::vector<std::unique_ptr<SceneObject>> sceneRoots_;
  std::vector<std::unique_ptr<SceneObject>> persistentRoots_;
  std::vector<Component*> components_;  // creation order
  std::vector<std::vector<Component*>> kindLists_ = std::vector<std::vector<Component*>>(MAX_KINDS);
  std::vector<Script*> scripts_;
  // Per per-frame hook, the scripts not yet seen to leave it as it is in Script (in creation
  // order, like scripts_): a pass walks only these, and drops the ones found plain.
  std::vector<Script*> tickScripts_;
  std::vector<Script*> physicsTickScripts_;
  std::vector<Script*> guiScripts_;
  // The per-frame hooks each script type has been seen to leave as they are in Script.
  std::unordered_map<std::type_index, uint8_t> plainByType_;
  std::vector<Handle<Script>> startQueue_;
  std::vector<Handle<SceneObject>> destroyObjects_;
  std::vector<Handle<Component>> destroyComponents_;
  int objectCount_ = 0;
  uint64_t hierarchyVersion_ = 0;
  uint64_t nextSerial_ = 1;
  int deferHooks_ = 0;

  std::unordered_map<int, SceneBuilder> scenes_;
  std::vector<std::function<void(Engine&)>> startupHooks_;
  int pendingLoad_ = -1;
  int activeScene_ = -1;
  int loadCount_ = 0;
  bool booted_ = false;
  bool paused_ = false;
  std::vector<bool> pauseEvents_;
  bool quitRequested_ = false;
  bool frozen_ = false;
  bool shutDown_ = false;
  std::function<void(const std::string&)> onFailure_;
};

}  // namespace engine
