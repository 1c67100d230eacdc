/*
 * Runs the scene tree and its frame loop: it owns the objects, calls the script hooks and gives
 * modules their turn at set points. Hooks reach a script in the order create, enable, start,
 * ticks, disable, destroy, and flags on the script keep each step from running out of turn.
 * Destroy only marks and queues; DestroyMarked frees at fixed points of the frame, so a hook can
 * destroy its own object and go on using it. Likewise LoadScene and SetPaused record a request
 * that a later frame carries out. Code that walks scripts while hooks run uses handles, or bounds
 * checked on each pass, because a hook may change the lists.
 */
#include "engine/core/Engine.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <typeindex>
#include <typeinfo>

#include "engine/core/Assets.h"
#include "engine/core/MemoryPreferences.h"
#include "engine/core/Random.h"
#include "engine/core/UrlOpener.h"

namespace engine {

// Hands out 0, 1, 2 and so on, one number per call. The counter is a local static, so it is ready
// even when the first call comes from another static's initialiser.
int NextModuleSlot() {
  static std::atomic<int> next{0};
  return next.fetch_add(1);
}

namespace {
using Clock = std::chrono::steady_clock;
// The steady clock does not jump when the system time is set, so a difference is never negative.
double SecondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// The gate for per-frame hooks. It is tested right before each call, so a script that an earlier
// hook of the same pass disabled, deactivated or marked is skipped. Started is required too: a
// script gets no tick before its start hook.
bool Eligible(const Script* s) {
  return s && s->Enabled() && s->Started() && !s->IsMarkedForDestruction() && s->Object().ActiveInHierarchy();
}
}  // namespace

// The body reads config_, not config, which has been moved from by then.
Engine::Engine(EngineConfig config) : config_(std::move(config)), scheduler_(*this) {
  log_.SetConsole(config_.consoleLog);
  random_ = std::make_unique<Random>();
  random_->Seed(config_.seed);
  // A second generator from the same seed on its own stream: drawing from it does not shift the
  // sequence of random_.
  presentationRandom_ = std::make_unique<Random>();
  presentationRandom_->Seed(config_.seed, Random::PRESENTATION_STREAM);
  prefs_ = std::make_unique<MemoryPreferences>();
  assets_ = std::make_unique<Assets>(config_.assetDir, log_);
  // Nothing opens a browser unless the application installs the desktop opener.
  urls_ = std::make_unique<RecordingUrlOpener>();
  input_.SetScreenSize(config_.screenWidth, config_.screenHeight);
}

// Shutdown returns at once if it already ran, so calling it by hand beforehand is fine.
Engine::~Engine() { Shutdown(); }

// Null is ignored and the current store stays, because DeliverPause uses prefs_ without a check.
void Engine::SetPreferences(std::unique_ptr<Preferences> prefs) {
  if (prefs) prefs_ = std::move(prefs);
}

void Engine::SetUrlOpener(std::unique_ptr<UrlOpener> opener) {
  if (opener) urls_ = std::move(opener);
}

// --- objects ---------------------------------------------------------------------------------

SceneObject* Engine::CreateObject(std::string name, SceneObject* parent) {
  auto obj = std::unique_ptr<SceneObject>(new SceneObject(*this, std::move(name)));
  SceneObject* raw = obj.get();
  ++objectCount_;
  ++hierarchyVersion_;
  if (parent) {
    // A child takes over the parent's active and marked state. Under a marked parent it is born
    // marked: Destroy then ignores it, components attached to it get no create hook, and it is
    // freed together with the parent.
    raw->parent_ = parent;
    raw->activeInHierarchy_ = parent->activeInHierarchy_;
    raw->marked_ = parent->marked_;
    parent->children_.push_back(std::move(obj));
  } else {
    sceneRoots_.push_back(std::move(obj));
  }
  return raw;
}

// Moves ownership of a root to the caller and closes the gap in its list. Gives null for an object
// that is in neither root list, such as a child.
std::unique_ptr<SceneObject> Engine::TakeRoot(SceneObject* obj) {
  for (auto* list : {&sceneRoots_, &persistentRoots_}) {
    auto it = std::find_if(list->begin(), list->end(), [&](const auto& p) { return p.get() == obj; });
    if (it != list->end()) {
      std::unique_ptr<SceneObject> out = std::move(*it);
      list->erase(it);
      return out;
    }
  }
  return nullptr;
}

void Engine::AdoptRoot(std::unique_ptr<SceneObject> obj) { sceneRoots_.push_back(std::move(obj)); }

void Engine::MakePersistent(SceneObject* root) {
  if (!root) return;
  if (!root->IsRoot()) {
    log_.Warning("Only root objects can be kept across scene loads; \"" + root->Name() + "\" has a parent");
    return;
  }
  if (root->persistent_) return;
  auto it =
      std::find_if(sceneRoots_.begin(), sceneRoots_.end(), [&](const auto& p) { return p.get() == root; });
  // The root may be in neither list while its scene is being unloaded, since DoLoad has moved the
  // roots out. It then stays unpersistent and is freed with the scene.
  if (it == sceneRoots_.end()) return;
  root->persistent_ = true;
  // Being in this list is what lets the object outlive a load: DoLoad tears down sceneRoots_
  // alone.
  persistentRoots_.push_back(std::move(*it));
  sceneRoots_.erase(it);
}

std::vector<SceneObject*> Engine::Roots() const {
  std::vector<SceneObject*> out;
  out.reserve(sceneRoots_.size() + persistentRoots_.size());
  for (const auto& r : sceneRoots_) out.push_back(r.get());
  for (const auto& r : persistentRoots_) out.push_back(r.get());
  return out;
}

namespace {
// Depth first, an object before its children. An inactive object hides its whole subtree, so a
// match below it is not found.
SceneObject* FindActiveByName(SceneObject* o, std::string_view name) {
  if (!o->ActiveInHierarchy()) return nullptr;
  if (o->Name() == name) return o;
  for (const auto& c : o->Children())
    if (SceneObject* f = FindActiveByName(c.get(), name)) return f;
  return nullptr;
}
}  // namespace

// With several matches the first in tree order wins, and scene roots come before persistent ones.
SceneObject* Engine::FindObject(std::string_view name) const {
  for (const auto* list : {&sceneRoots_, &persistentRoots_})
    for (const auto& r : *list)
      if (SceneObject* f = FindActiveByName(r.get(), name)) return f;
  return nullptr;
}

SceneObject* Engine::Clone(const Template& t, Vector3 position, Quaternion rotation) {
  std::string name = t.name + "(Clone)";
  SceneObject* root = CreateObject(name);
  // While the count is up, attached scripts get no hooks, so create hooks see the finished clone
  // at its final place. It is a count because a build may clone other templates.
  ++deferHooks_;
  if (t.build) SafeCall(nullptr, "template build", [&] { t.build(*root); });
  --deferHooks_;
  // Set again because the build function receives the root and may have renamed it.
  root->SetName(name);
  root->SetPosition(position);
  root->SetRotation(rotation);
  // Inside an outer build the hooks stay deferred; the outermost Clone or DoLoad runs them for the
  // whole tree.
  if (!HooksDeferred()) RunCreateAndEnable({root});
  return root;
}

// Sets the flags and stops pending sequences and delayed calls, but runs no hooks and frees
// nothing. Components already marked are skipped, children are not: a marked child may still have
// unmarked components.
void Engine::MarkSubtree(SceneObject* obj) {
  obj->marked_ = true;
  for (auto& c : obj->components_) {
    if (c->marked_) continue;
    c->marked_ = true;
    if (auto* s = SceneObject::As<Script>(c.get())) {
      scheduler_.StopAll(*s);
      scheduler_.CancelInvoke(*s);
    }
  }
  for (auto& child : obj->children_) MarkSubtree(child.get());
}

void Engine::Destroy(SceneObject* obj) {
  // The marked check keeps an object from being queued twice. A child of a marked parent is not
  // queued either, as it goes with the parent.
  if (!obj || obj->marked_) return;
  MarkSubtree(obj);
  destroyObjects_.push_back(obj);
}

// Same scheme as for objects: the component stays readable until DestroyMarked, but its sequences
// and delayed calls stop here.
void Engine::Destroy(Component* c) {
  if (!c || c->marked_) return;
  c->marked_ = true;
  if (auto* s = SceneObject::As<Script>(c)) {
    scheduler_.StopAll(*s);
    scheduler_.CancelInvoke(*s);
  }
  destroyComponents_.push_back(c);
}

// Gathers parents before children and, on one object, in component order; this is the order in
// which the hooks run. With activeOnly an inactive object cuts off its whole subtree.
void Engine::CollectScripts(SceneObject* obj, std::vector<Script*>& out, bool activeOnly) const {
  if (activeOnly && !obj->activeInHierarchy_) return;
  if (obj->HasKind<Script>())
    for (auto& c : obj->components_)
      if (c->IsKind<Script>()) out.push_back(static_cast<Script*>(c.get()));
  for (auto& child : obj->children_) CollectScripts(child.get(), out, activeOnly);
}

namespace {
void CollectComponents(SceneObject* obj, std::vector<Component*>& out) {
  for (const auto& c : obj->Components()) out.push_back(c.get());
  for (const auto& child : obj->Children()) CollectComponents(child.get(), out);
}
// Counts obj itself as well, so an object with two childless children gives 3.
int CountObjects(const SceneObject* obj) {
  int n = 1;
  for (const auto& child : obj->Children()) n += CountObjects(child.get());
  return n;
}
}  // namespace

// Runs the last hooks of the subtrees and unregisters their components. The caller frees them.
void Engine::TearDown(const std::vector<SceneObject*>& roots) {
  ++hierarchyVersion_;
  std::vector<Script*> scripts;
  for (SceneObject* r : roots) CollectScripts(r, scripts, false);
  // Disable hooks run for all the subtrees before the first destroy hook. The raw pointers hold
  // meanwhile because Destroy called from a hook only queues.
  for (Script* s : scripts) DisableScript(*s);
  for (Script* s : scripts)
    if (s->created_) SafeCall(s, "destroy", [&] { s->OnDestroy(); });
  // Collected after the hooks, so that a component attached by one of them is unregistered too.
  std::vector<Component*> comps;
  for (SceneObject* r : roots) CollectComponents(r, comps);
  // The union of the kinds seen, which limits the sweep below to the lists concerned: a mask of
  // binary 101 sweeps lists 0 and 2.
  KindMask kinds = 0;
  for (Component* c : comps) {
    c->OnDetached();
    c->leaving_ = true;
    kinds |= c->kinds_;
    if (c->IsKind<Script>()) {
      auto* s = static_cast<Script*>(c);
      // Stopped again although marking did so already: the disable and destroy hooks may have
      // started new ones.
      scheduler_.StopAll(*s);
      scheduler_.CancelInvoke(*s);
    }
  }
  // One sweep per list the subtrees were on, by the flag: no search per component.
  auto leaving = [](const Component* c) { return c->leaving_; };
  std::erase_if(components_, leaving);
  std::erase_if(scripts_, leaving);
  for (auto* list : {&tickScripts_, &physicsTickScripts_, &guiScripts_}) std::erase_if(*list, leaving);
  for (int k = 0; k < MAX_KINDS; ++k)
    if (kinds & (KindMask{1} << k)) std::erase_if(kindLists_[static_cast<size_t>(k)], leaving);
  for (SceneObject* r : roots) objectCount_ -= CountObjects(r);
}

void Engine::DestroyNow(SceneObject* obj) {
  // Runs while the object is still linked to its parent, so its last hooks can walk the tree.
  // Ownership is taken out and released afterwards.
  TearDown({obj});
  std::unique_ptr<SceneObject> owned;
  if (SceneObject* p = obj->parent_) {
    auto& sib = p->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [&](const auto& c) { return c.get() == obj; });
    if (it != sib.end()) {
      owned = std::move(*it);
      sib.erase(it);
    }
  } else {
    owned = TakeRoot(obj);
  }
  owned.reset();
  ++hierarchyVersion_;  // the destroy hooks ran (and may have walked) before the objects went
}

void Engine::DestroyComponentNow(Component* c) {
  ++hierarchyVersion_;
  SceneObject* obj = c->object_;
  if (c->IsKind<Script>()) {
    auto* s = static_cast<Script*>(c);
    DisableScript(*s);
    if (s->created_) SafeCall(s, "destroy", [&] { s->OnDestroy(); });
  }
  c->OnDetached();
  // Must come before the component is freed, or the per-frame lists would keep a dangling pointer.
  Unlist(c);
  auto& list = obj->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == c; });
  if (it != list.end()) {
    std::unique_ptr<Component> owned = std::move(*it);
    list.erase(it);
    // The component is out of the object's list but still alive; it is freed when this block ends.
    obj->RefreshKinds();
  }
  ++hierarchyVersion_;
}

// Removes a single component by searching each list it may be on. TearDown uses the leaving_ flag
// instead, to avoid one search per component.
void Engine::Unlist(Component* c) {
  std::erase(components_, c);
  if (c->IsKind<Script>()) {
    auto* s = static_cast<Script*>(c);
    std::erase(scripts_, s);
    for (auto* list : {&tickScripts_, &physicsTickScripts_, &guiScripts_}) std::erase(*list, s);
  }
  for (int k = 0; k < MAX_KINDS; ++k)
    if (c->kinds_ & (KindMask{1} << k)) std::erase(kindLists_[static_cast<size_t>(k)], c);
}

void Engine::DestroyMarked() {
  // Destroy hooks may mark more; bounded so a script that destroys in its destroy hook forever
  // cannot hang the frame.
  for (int round = 0; round < 16 && (!destroyObjects_.empty() || !destroyComponents_.empty()); ++round) {
    // The queues are moved to locals because destroy hooks can add to them during the loops. What
    // they add is handled in the next round; whatever is left after 16 rounds stays queued for the
    // next destruction point.
    auto comps = std::move(destroyComponents_);
    destroyComponents_.clear();
    auto objs = std::move(destroyObjects_);
    destroyObjects_.clear();
    // Components go before objects. A handle is empty when its target was freed earlier in the
    // round, for example a queued child whose parent went first.
    for (auto& h : comps)
      if (Component* c = h.Get()) DestroyComponentNow(c);
    for (auto& h : objs)
      if (SceneObject* o = h.Get()) DestroyNow(o);
  }
}

// --- hooks -----------------------------------------------------------------------------------

void Engine::OnComponentAttached(Component& c) {
  // Attach order, counted up across the whole engine.
  c.serial_ = nextSerial_++;
  components_.push_back(&c);
  for (int k = 0; k < MAX_KINDS; ++k)
    if (c.kinds_ & (KindMask{1} << k)) kindLists_[static_cast<size_t>(k)].push_back(&c);
  // Keeps a script added to a dying object from getting its create and enable hooks below.
  if (c.object_->marked_) c.marked_ = true;
  c.OnAttached();
  if (!c.IsKind<Script>()) return;
  auto* s = static_cast<Script*>(&c);
  scripts_.push_back(s);
  // A type seen to leave a hook as it is leaves it so on every instance: such a script never
  // joins that hook's list.
  if (auto known = plainByType_.find(std::type_index(typeid(*s))); known != plainByType_.end())
    s->plainHooks_ |= known->second;
  if (s->Has(Script::PLAIN_TICK)) tickScripts_.push_back(s);
  if (s->Has(Script::PLAIN_PHYSICS_TICK)) physicsTickScripts_.push_back(s);
  if (s->Has(Script::PLAIN_GUI)) guiScripts_.push_back(s);
  // Hooks held back here come later: from RunCreateAndEnable after a build, or from
  // OnActivationChanged when the object becomes active.
  if (HooksDeferred() || !c.object_->ActiveInHierarchy() || c.marked_) return;
  CreateScript(*s);
  EnableScript(*s);
}

void Engine::CreateScript(Script& s) {
  if (s.created_ || s.marked_ || !s.object_->activeInHierarchy_) return;
  // Set before the call, so a create hook that toggles its own object does not get a second one.
  s.created_ = true;
  SafeCall(&s, "create", [&] { s.OnCreate(); });
}

// enableCalled_ pairs the hooks: OnEnable cannot run twice without an OnDisable between, and
// DisableScript does nothing unless OnEnable was called.
void Engine::EnableScript(Script& s) {
  if (!s.created_ || s.enableCalled_ || !s.Enabled() || s.marked_ || !s.object_->activeInHierarchy_) return;
  s.enableCalled_ = true;
  SafeCall(&s, "enable", [&] { s.OnEnable(); });
  // The script joins the start queue once. Enabled, disabled and enabled again before the start
  // point, it still gets one start, as startQueued_ is already set.
  if (!s.started_ && !s.startQueued_) {
    s.startQueued_ = true;
    startQueue_.push_back(&s);
  }
}

void Engine::DisableScript(Script& s) {
  if (!s.enableCalled_) return;
  s.enableCalled_ = false;
  SafeCall(&s, "disable", [&] { s.OnDisable(); });
}

void Engine::OnScriptEnabledChanged(Script& s) {
  // A script not yet created needs nothing here, because EnableScript reads the enabled flag when
  // its turn comes.
  if (HooksDeferred() || !s.object_->activeInHierarchy_ || !s.created_) return;
  if (s.Enabled())
    EnableScript(s);
  else
    DisableScript(s);
}

// The unnamed flag is not used: the current state of each object decides, since it may differ from
// the one that caused the call.
void Engine::OnActivationChanged(const std::vector<SceneObject*>& changed, bool) {
  if (HooksDeferred()) return;
  std::vector<Script*> scripts;
  for (SceneObject* o : changed)
    if (o->HasKind<Script>())
      for (auto& c : o->components_)
        if (c->IsKind<Script>()) scripts.push_back(static_cast<Script*>(c.get()));
  // Handles: a hook below may destroy or deactivate what comes after it.
  std::vector<Handle<Script>> handles(scripts.begin(), scripts.end());
  std::vector<Handle<Script>> activated, deactivated;
  for (auto& h : handles) {
    // No hook has run since the handles were made, so this one cannot be empty; in the loops below
    // it can.
    Script* s = h.Get();
    if (s->object_->activeInHierarchy_)
      activated.push_back(h);
    else
      deactivated.push_back(h);
  }
  for (auto& h : deactivated)
    if (Script* s = h.Get()) {
      DisableScript(*s);
      // Deactivating an object ends its scripts' sequences and delayed calls, whereas disabling
      // just the script through OnScriptEnabledChanged leaves them alone.
      scheduler_.StopAll(*s);
      scheduler_.CancelInvoke(*s);
    }
  // Two passes, so that the create hooks of the whole group have run before the first enable hook.
  for (auto& h : activated)
    if (Script* s = h.Get()) CreateScript(*s);
  for (auto& h : activated)
    if (Script* s = h.Get()) EnableScript(*s);
}

void Engine::RunCreateAndEnable(const std::vector<SceneObject*>& roots) {
  std::vector<Script*> scripts;
  // Scripts on inactive objects are left out; OnActivationChanged creates them once their object
  // becomes active.
  for (SceneObject* r : roots) CollectScripts(r, scripts, true);
  std::vector<Handle<Script>> handles(scripts.begin(), scripts.end());
  for (auto& h : handles)
    if (Script* s = h.Get()) CreateScript(*s);
  for (auto& h : handles)
    if (Script* s = h.Get()) EnableScript(*s);
}

void Engine::RunStartPoint() {
  // Start hooks may clone templates whose scripts are due at once: loop until nothing is.
  for (int round = 0; round < 64 && !startQueue_.empty(); ++round) {
    auto batch = std::move(startQueue_);
    startQueue_.clear();
    for (auto& h : batch) {
      Script* s = h.Get();
      if (!s) continue;
      // Cleared before the checks: a script that is disabled right now is dropped from the queue,
      // and its next EnableScript must be able to queue it again.
      s->startQueued_ = false;
      if (s->started_ || !s->created_ || !s->Enabled() || s->marked_ || !s->object_->activeInHierarchy_)
        continue;
      // Set before the call, so a start hook that disables and enables its script does not queue a
      // second start.
      s->started_ = true;
      SafeCall(s, "start", [&] { s->OnStart(); });
    }
  }
}

// The list may grow while the pass runs (a hook attaches a script): the new ones wait for the
// next pass. A script found plain is dropped at the end of the pass, not right after its call:
// the call may have torn it down, and the lists with it.
template <class Call>
void Engine::RunHookPass(std::vector<Script*>& list, uint8_t hook, const char* name, Call&& call) {
  // n fixes the pass to the scripts present at its beginning; the size test in the loop covers a
  // list that shrinks meanwhile.
  size_t n = list.size();
  bool sawPlain = false;
  for (size_t i = 0; i < n && i < list.size(); ++i) {
    Script* s = list[i];
    if (!s->Has(hook)) {
      sawPlain = true;
      // Recorded per dynamic type, with the bits of several hooks added up. OnComponentAttached
      // reads it, so later instances of the type skip this list from the start.
      plainByType_[std::type_index(typeid(*s))] |= hook;
      continue;
    }
    if (Eligible(s)) SafeCall(s, name, [&] { call(s); });
  }
  if (sawPlain) std::erase_if(list, [hook](const Script* s) { return !s->Has(hook); });
}

void Engine::RunPhysicsTicks() {
  RunHookPass(physicsTickScripts_, Script::PLAIN_PHYSICS_TICK, "physics tick",
              [](Script* s) { s->OnPhysicsTick(); });
}

void Engine::RunFrameTicks() {
  RunHookPass(tickScripts_, Script::PLAIN_TICK, "frame tick", [](Script* s) { s->OnTick(); });
}

void Engine::RunGuiPass() {
  // The modules bracket the pass: all of them begin before the first script draws and end after
  // the last.
  for (auto& m : modules_) m->OnGuiBegin();
  RunHookPass(guiScripts_, Script::PLAIN_GUI, "gui", [](Script* s) { s->OnGui(); });
  for (auto& m : modules_) m->OnGuiEnd();
}

void Engine::SetPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  // Queued, not delivered. A pause and a resume between two frames both reach the scripts, in that
  // order.
  pauseEvents_.push_back(paused);
  if (!paused) time_.NotifyResumed();
}

void Engine::DeliverPause() {
  if (pauseEvents_.empty()) return;
  // Taken out first, so a pause hook that calls SetPaused queues its event for the next delivery
  // and does not disturb this loop.
  auto events = std::move(pauseEvents_);
  pauseEvents_.clear();
  for (bool p : events) {
    // Leaving for the background is the last safe moment to save progress.
    if (p) prefs_->Flush();
    // Built anew for each event, because the hooks of the one before may have added or removed
    // scripts. Disabled scripts are included.
    std::vector<Handle<Script>> handles;
    for (Script* s : scripts_)
      if (s->created_ && !s->marked_ && s->object_->activeInHierarchy_) handles.push_back(s);
    for (auto& h : handles)
      if (Script* s = h.Get()) SafeCall(s, "pause", [&] { s->OnPause(p); });
  }
}

void Engine::CallHook(const Script* script, const char* hook, const std::function<void()>& fn) {
  SafeCall(script, hook, fn);
}

// Builds one line of text. A script of type Door failing in its start hook on object Gate gives:
// Door start on "Gate" failed: reason. Without a script it is, for instance: scene build failed:
// reason.
void Engine::ReportHookFailure(const Script* script, const char* hook, const std::string& what) {
  std::string text;
  if (script)
    text = script->TypeName() + " " + hook + " on \"" + script->Object().Name() + "\" failed: " + what;
  else
    text = std::string(hook) + " failed: " + what;
  log_.Exception(text);
  if (onFailure_) onFailure_(text);
}

namespace {
// Handles, because one receiver's hook may cause a later one to be gone before its turn.
std::vector<Handle<Script>> ScriptsOf(SceneObject& obj) {
  std::vector<Handle<Script>> out;
  if (!obj.HasKind<Script>()) return out;
  for (const auto& c : obj.Components())
    if (c->IsKind<Script>()) out.push_back(static_cast<Script*>(c.get()));
  return out;
}
// Looser than Eligible: a disabled or not yet started script still receives trigger, collision and
// named-method calls.
bool CanReceive(const Script* s) { return s && s->Created() && !s->IsMarkedForDestruction(); }
}  // namespace

void Engine::DeliverTriggerEnter(SceneObject& receiver, Collider& other) {
  if (!receiver.ActiveInHierarchy() || receiver.IsMarkedForDestruction()) return;
  for (auto& h : ScriptsOf(receiver))
    if (Script* s = h.Get(); CanReceive(s)) SafeCall(s, "trigger enter", [&] { s->OnTriggerEnter(other); });
}

void Engine::DeliverTriggerExit(SceneObject& receiver, Collider& other) {
  // The same gate as for enter, so a receiver that has been deactivated in the meantime gets no
  // exit call.
  if (!receiver.ActiveInHierarchy() || receiver.IsMarkedForDestruction()) return;
  for (auto& h : ScriptsOf(receiver))
    if (Script* s = h.Get(); CanReceive(s)) SafeCall(s, "trigger exit", [&] { s->OnTriggerExit(other); });
}

void Engine::DeliverCollisionEnter(SceneObject& receiver, const CollisionInfo& info) {
  if (!receiver.ActiveInHierarchy() || receiver.IsMarkedForDestruction()) return;
  for (auto& h : ScriptsOf(receiver))
    if (Script* s = h.Get(); CanReceive(s))
      SafeCall(s, "collision enter", [&] { s->OnCollisionEnter(info); });
}

// Returns how many scripts had the method and were called: three scripts, two of them with it,
// give 2. Unlike the deliveries above, it does not ask whether the object is active.
int Engine::CallMethodOnObject(SceneObject& obj, std::string_view method) {
  int n = 0;
  for (auto& h : ScriptsOf(obj)) {
    Script* s = h.Get();
    if (!CanReceive(s) || !s->HasMethod(method)) continue;
    ++n;
    SafeCall(s, "method", [&] { s->CallMethod(method); });
  }
  return n;
}

// --- scenes ----------------------------------------------------------------------------------

void Engine::RegisterScene(int index, SceneBuilder builder) { scenes_[index] = std::move(builder); }

void Engine::LoadScene(int index) {
  // Index 0 passes even when unregistered; DoLoad then unloads the current scene and builds
  // nothing.
  if (index != 0 && scenes_.find(index) == scenes_.end()) {
    log_.Error("Cannot load scene " + std::to_string(index) + ": no such scene is registered");
    return;
  }
  // Several requests in one frame give one load, of the last index asked for.
  pendingLoad_ = index;
}

void Engine::AddStartupHook(std::function<void(Engine&)> hook) { startupHooks_.push_back(std::move(hook)); }

void Engine::Boot() {
  booted_ = true;
  // Hooks run before the default is chosen, so one can register scene 0, or call LoadScene with
  // another index, which then takes its place.
  for (auto& hook : startupHooks_) SafeCall(nullptr, "start-up hook", [&] { hook(*this); });
  // Scene 0 is the game; a runtime without it (a test building objects by hand) keeps what it has.
  if (pendingLoad_ < 0 && scenes_.count(0)) pendingLoad_ = 0;
}

void Engine::DoLoad() {
  int index = pendingLoad_;
  // Cleared before any hook runs, so a LoadScene from a destroy hook, the builder or a create hook
  // is kept for the next frame.
  pendingLoad_ = -1;
  auto t0 = Clock::now();

  std::vector<std::unique_ptr<SceneObject>> old = std::move(sceneRoots_);
  sceneRoots_.clear();
  std::vector<SceneObject*> oldRaw;
  for (auto& r : old) {
    MarkSubtree(r.get());
    oldRaw.push_back(r.get());
  }
  // The old roots go in one call, so their last hooks run while the whole old scene still exists
  // in memory.
  TearDown(oldRaw);
  old.clear();
  ++hierarchyVersion_;
  // Marks made during the teardown refer to objects that are gone now.
  std::erase_if(destroyObjects_, [](const Handle<SceneObject>& h) { return !h; });
  // Modules hear of it after the old objects are freed and before the new ones are built, the
  // point at which to drop per-scene state.
  for (auto& m : modules_) m->OnSceneUnloaded();

  auto it = scenes_.find(index);
  // Deferred so that create hooks see the complete scene, whatever order the builder made it in.
  ++deferHooks_;
  if (it != scenes_.end() && it->second) SafeCall(nullptr, "scene build", [&] { it->second(*this); });
  --deferHooks_;
  activeScene_ = index;
  ++loadCount_;

  std::vector<SceneObject*> roots;
  for (auto& r : sceneRoots_) roots.push_back(r.get());
  RunCreateAndEnable(roots);
  // The time covers teardown, build, create and enable hooks. Start hooks run later in the frame
  // and are not in it.
  stats_.AddSceneLoad(index, SecondsSince(t0));
}

// --- the frame -------------------------------------------------------------------------------

void Engine::Frame(double unscaledDt) {
  if (shutDown_) return;
  if (!booted_) Boot();
  if (frozen_) {
    FrozenFrame();
    return;
  }
  // The phases run back to back, each timed as a lap from the end of the one before; the
  // scripts' share is the sum of its laps. A phase with nothing to do this frame is left out,
  // and two laps of one phase in a row are one: a clock read costs more than an empty phase.
  stats_.BeginFrame(pendingLoad_ >= 0 ? FramePhase::Scripts : FramePhase::Ui);
  // The number of fixed physics steps this frame has to run; with 0 the physics block is skipped.
  int steps = time_.BeginFrame(unscaledDt);
  if (pendingLoad_ >= 0) DoLoad();

  // Timed as the UI: what the modules do with the snapshot is the UI hit test.
  stats_.Lap(FramePhase::Ui);
  input_.Snapshot();
  for (auto& m : modules_) m->OnInputSnapshot();

  std::vector<std::function<void()>> callbacks = mainThread_.Take();
  // Callbacks come first, so scripts they create get their start hook at the start point just
  // below, in the same frame.
  if (!callbacks.empty() || !pauseEvents_.empty() || !startQueue_.empty()) {
    stats_.Lap(FramePhase::Scripts);
    for (auto& fn : callbacks) SafeCall(nullptr, "main-thread callback", fn);
    DeliverPause();
    RunStartPoint();
  }

  if (steps > 0) stats_.Lap(FramePhase::Physics);
  // Each step runs the scripts' physics ticks before the modules advance, so what a tick changes
  // counts in the same step.
  for (int i = 0; i < steps; ++i) {
    time_.SetInPhysics(true);
    RunPhysicsTicks();
    for (auto& m : modules_) m->OnPhysicsStep(Time::FIXED_STEP);
    time_.SetInPhysics(false);
    stats_.LapPhysicsStep();
  }

  // Scripts created by the physics callbacks start before anything else sees them.
  if (!startQueue_.empty()) {
    stats_.Lap(FramePhase::Scripts);
    RunStartPoint();
  }

  stats_.Lap(FramePhase::Ui);
  // Before the frame ticks, so a tick already sees what the UI events changed.
  for (auto& m : modules_) m->OnUiEvents();

  stats_.Lap(FramePhase::Scripts);
  // A script created from here on has its start hook in the next frame, and until then Eligible
  // keeps it from ticking.
  RunFrameTicks();

  stats_.Lap(FramePhase::Sequences);
  scheduler_.RunSequencePhase();
  scheduler_.RunDelayedCalls();

  stats_.Lap(FramePhase::Animation);
  for (auto& m : modules_) m->OnAnimate(time_.DeltaTime());

  if (DestructionPending()) {
    stats_.Lap(FramePhase::Scripts);
    // Ahead of rendering, so objects destroyed by the ticks, sequences or animation are not drawn
    // this frame.
    DestroyMarked();
  }

  stats_.Lap(FramePhase::Render);
  for (auto& m : modules_) m->OnRender();

  // The immediate-mode pass, the end-of-frame waits, then a second destruction point for what
  // they marked.
  stats_.Lap(FramePhase::Scripts);
  RunGuiPass();
  stats_.Lap(FramePhase::Sequences);
  scheduler_.RunEndOfFrame();
  stats_.Lap(FramePhase::Scripts);
  DestroyMarked();
  for (auto& m : modules_) m->OnEndFrame();

  stats_.EndFrame();
}

// The reduced frame: no scene load, main-thread callbacks, start hooks, physics, sequences,
// delayed calls or animation. Pending loads, queued callbacks and queued starts are kept until a
// normal frame.
void Engine::FrozenFrame() {
  stats_.BeginFrame();
  {
    FrameStats::Scope ui(stats_, FramePhase::Ui);
    time_.BeginFrozenFrame();
    input_.Snapshot();
    for (auto& m : modules_) m->OnInputSnapshot();
  }
  {
    // Leaving for the background flushes the store while frozen too.
    FrameStats::Scope scripts(stats_, FramePhase::Scripts);
    DeliverPause();
  }
  {
    FrameStats::Scope ui(stats_, FramePhase::Ui);
    for (auto& m : modules_) m->OnUiEvents();
  }
  {
    FrameStats::Scope scripts(stats_, FramePhase::Scripts);
    size_t n = scripts_.size();
    for (size_t i = 0; i < n && i < scripts_.size(); ++i) {
      Script* s = scripts_[i];
      // Just the scripts that ask for it tick here, and they must have been started before the
      // freeze.
      if (Eligible(s) && s->TicksWhileFrozen()) SafeCall(s, "frame tick", [&] { s->OnTick(); });
    }
    DestroyMarked();
  }
  {
    FrameStats::Scope render(stats_, FramePhase::Render);
    for (auto& m : modules_) m->OnRender();
  }
  {
    FrameStats::Scope scripts(stats_, FramePhase::Scripts);
    RunGuiPass();
    DestroyMarked();
    for (auto& m : modules_) m->OnEndFrame();
  }
  stats_.EndFrame();
}

// Tests pred after each frame, not before the first, so at least one frame runs when maxFrames is
// positive. With maxFrames 0 it returns false without calling pred.
bool Engine::RunUntil(const std::function<bool()>& pred, int maxFrames) {
  for (int i = 0; i < maxFrames; ++i) {
    Step();
    if (pred()) return true;
  }
  return false;
}

void Engine::Shutdown() {
  if (shutDown_) return;
  // Set first: it stops a nested call and turns later Frame calls into no-ops.
  shutDown_ = true;
  if (prefs_) prefs_->Flush();
  std::vector<std::unique_ptr<SceneObject>> all = std::move(sceneRoots_);
  sceneRoots_.clear();
  // Persistent roots are joined to the scene's, so a single TearDown covers both.
  for (auto& r : persistentRoots_) all.push_back(std::move(r));
  persistentRoots_.clear();
  std::vector<SceneObject*> raw;
  for (auto& r : all) {
    MarkSubtree(r.get());
    raw.push_back(r.get());
  }
  TearDown(raw);
  // Objects are freed while the scheduler and the modules still exist, because component code may
  // call into them up to its end.
  all.clear();
  ++hierarchyVersion_;
  destroyObjects_.clear();
  destroyComponents_.clear();
  startQueue_.clear();
  scheduler_.Clear();
  // Modules go last and from the back of the list, so one added later is freed before those it may
  // build on.
  moduleSlots_.clear();
  while (!modules_.empty()) modules_.pop_back();
}

}  // namespace engine
