/*
 * Runs script-owned coroutines and delayed method calls against the scaled clock and the frame
 * counter. A wait writes the innermost coroutine handle and its wake condition into the sequence's
 * SequenceRecord; the scheduler tests that condition in a later phase and resumes the handle.
 * records_ owns the records, while order_ holds raw pointers in the order they are to be visited.
 * Stopping only marks a record, and SweepIfIdle frees it once depth_ shows that no body is on the
 * call stack. Delayed calls live apart in calls_ and are matched by serial number.
 */
#include "engine/core/TimedSequence.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/Engine.h"

namespace engine {

namespace {
// Scaled-clock sums of many frame times carry tiny rounding errors; a wait of 0.5 s must not
// slip a frame because 30 frames of 1/60 added up to 0.49999999999.
constexpr double TIME_EPSILON = 1e-9;

// Start sets the record on the root promise and TimedSequence::await_suspend passes it to
// children, both before the body first runs. A body resumed by other means has none, and the throw
// surfaces inside that body.
SequenceRecord& RecordOf(TimedSequence::Handle h) {
  SequenceRecord* r = h.promise().record;
  if (!r) throw std::logic_error("a timed sequence was awaited outside the scheduler");
  return *r;
}
}  // namespace

std::coroutine_handle<> TimedSequence::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
  promise_type& p = h.promise();
  // parentWaiting is set only for a child that suspended at least once. A child that finishes
  // inline returns to the resume() call in TimedSequence::await_suspend instead, because its
  // parent is still in the middle of suspending there.
  if (p.parentWaiting) return p.parent;
  return std::noop_coroutine();
}

bool TimedSequence::await_suspend(Handle parent) {
  promise_type& child = h_.promise();
  // Parent and child share one record, so a wait inside the child parks the whole sequence and
  // stopping the record stops both.
  child.record = parent.promise().record;
  child.parent = parent;
  if (child.record) child.record->current = h_;
  h_.resume();
  if (h_.done()) {
    // The finished child must not stay the resume target, since the parent runs on from here.
    if (child.record) child.record->current = parent;
    return false;
  }
  child.parentWaiting = true;
  return true;
}

// Passes a child's exception up into the parent's body. If no level catches it, it ends in the
// root promise, where AfterRun reports it.
void TimedSequence::await_resume() {
  if (h_ && h_.promise().error) std::rethrow_exception(h_.promise().error);
}

void WaitFrame::await_suspend(TimedSequence::Handle h) const {
  SequenceRecord& r = RecordOf(h);
  r.current = h;
  r.wait = WaitKind::Frame;
  r.beginFrame = r.scheduler->Frame();
}

void WaitSeconds::await_suspend(TimedSequence::Handle h) const {
  SequenceRecord& r = RecordOf(h);
  r.current = h;
  r.wait = WaitKind::Seconds;
  r.beginFrame = r.scheduler->Frame();
  // Now() is constant during a frame, so waits begun in the same frame share a base: 0.5 s begun
  // at 2.0 wakes at 2.5. Zero or negative seconds still wait for the next frame, because Due also
  // compares beginFrame.
  r.wakeTime = r.scheduler->Now() + static_cast<double>(seconds);
}

void WaitUntil::await_suspend(TimedSequence::Handle h) {
  SequenceRecord& r = RecordOf(h);
  r.current = h;
  r.wait = WaitKind::Until;
  r.beginFrame = r.scheduler->Frame();
  // The condition is first tested in a later frame, even if it is already true now.
  r.pred = pred_;
}

void WaitEndOfFrame::await_suspend(TimedSequence::Handle h) const {
  SequenceRecord& r = RecordOf(h);
  r.current = h;
  r.wait = WaitKind::EndOfFrame;
  r.eofTicket = r.scheduler->EofTicket();
}

bool WaitForSequence::await_suspend(TimedSequence::Handle h) const {
  SequenceRecord& r = RecordOf(h);
  if (!r.scheduler->IsRunning(seq)) return false;  // already over: go straight on
  r.current = h;
  r.wait = WaitKind::Sequence;
  r.beginFrame = r.scheduler->Frame();
  r.awaited = seq.id;
  return true;
}

// --- Scheduler -------------------------------------------------------------------------------

SequenceScheduler::SequenceScheduler(Engine& engine) : engine_(engine) {}

SequenceScheduler::~SequenceScheduler() { Clear(); }

// At time scale 0 this clock stands still while Frame() keeps counting, so WaitSeconds holds but
// WaitFrame goes on.
double SequenceScheduler::Now() const { return engine_.GetTime().TimeSinceStartPrecise(); }
int64_t SequenceScheduler::Frame() const { return engine_.GetTime().FrameCount(); }

// May return a record that is stopped but not yet swept, so callers check stopped themselves.
SequenceRecord* SequenceScheduler::Find(uint64_t id) const {
  for (const auto& r : records_)
    if (r->id == id) return r.get();
  return nullptr;
}

SequenceHandle SequenceScheduler::Start(Script& owner, TimedSequence seq, std::string name) {
  if (!seq.Valid()) return {};
  SceneObject& obj = owner.Object();
  if (!obj.ActiveInHierarchy() || obj.IsMarkedForDestruction() || owner.IsMarkedForDestruction()) {
    engine_.GetLog().Error("Cannot start timed sequence \"" + name + "\" on " + owner.TypeName() + " of \"" +
                           obj.Name() + "\": the object is inactive or being destroyed");
    return {};
  }
  auto rec = std::make_unique<SequenceRecord>();
  SequenceRecord* r = rec.get();
  r->id = nextId_++;
  r->scheduler = this;
  r->owner = &owner;
  // The token outlives the script, which lets AfterRun check that the raw owner pointer is still
  // usable.
  r->ownerLife = owner.Life();
  r->name = std::move(name);
  r->root = std::move(seq);
  r->root.Raw().promise().record = r;
  r->current = r->root.Raw();
  records_.push_back(std::move(rec));
  order_.push_back(r);
  // Copied first because Resume may sweep the record away if the body ends before its first wait.
  // The caller then gets a non-zero handle that reads as not running.
  uint64_t id = r->id;
  Resume(r);
  return SequenceHandle{id};
}

void SequenceScheduler::Resume(SequenceRecord* r) {
  ++depth_;
  // Cleared before resuming, since the body records its next wait during resume().
  r->wait = WaitKind::None;
  r->pred = nullptr;
  r->current.resume();
  --depth_;
  AfterRun(r);
  // May free r, so callers must not touch it after Resume unless they hold depth_ raised
  // themselves.
  SweepIfIdle();
}

void SequenceScheduler::AfterRun(SequenceRecord* r) {
  if (!r->root.Done()) return;
  std::exception_ptr err = r->root.Raw().promise().error;
  r->stopped = true;
  sweepPending_ = true;
  if (err) {
    std::string what = "unknown exception";
    try {
      std::rethrow_exception(err);
    } catch (const std::exception& e) {
      what = e.what();
    } catch (...) {
    }
    const Script* owner = (r->ownerLife && r->ownerLife->alive) ? r->owner : nullptr;
    std::string hook = "timed sequence " + (r->name.empty() ? std::string("(unnamed)") : r->name);
    engine_.ReportHookFailure(owner, hook.c_str(), what);
  }
}

void SequenceScheduler::SweepIfIdle() {
  if (depth_ > 0 || !sweepPending_) return;
  sweepPending_ = false;
  // Dead records are moved out first and destroyed last: order_ is filtered by reading r->stopped,
  // which needs them still alive.
  std::vector<std::unique_ptr<SequenceRecord>> dead;
  for (auto& r : records_)
    if (r->stopped) dead.push_back(std::move(r));
  if (dead.empty()) return;
  std::erase_if(records_, [](const auto& r) { return !r; });
  std::erase_if(order_, [](SequenceRecord* r) { return r->stopped; });
  // Frames are destroyed here, with the depth raised so that anything their locals' destructors
  // stop or start does not sweep underneath us.
  ++depth_;
  // A sequence stopped by these destructors sets sweepPending_ again and is collected by a later
  // sweep.
  dead.clear();
  --depth_;
}

// With no body running, this destroys the coroutine frame at once. A body that stops itself runs
// on to its next suspension and is never resumed from there.
void SequenceScheduler::Stop(SequenceHandle h) {
  if (!h) return;
  if (SequenceRecord* r = Find(h.id); r && !r->stopped) {
    r->stopped = true;
    sweepPending_ = true;
    SweepIfIdle();
  }
}

// An empty name matches only unnamed sequences here, whereas in RunningCount it matches all of the
// owner's.
void SequenceScheduler::Stop(Script& owner, std::string_view name) {
  bool any = false;
  for (auto& r : records_)
    if (r->owner == &owner && !r->stopped && r->name == name) {
      r->stopped = true;
      any = true;
    }
  if (any) {
    // The sweep waits until the loop is over because it erases from records_.
    sweepPending_ = true;
    SweepIfIdle();
  }
}

void SequenceScheduler::StopAll(Script& owner) {
  bool any = false;
  for (auto& r : records_)
    if (r->owner == &owner && !r->stopped) {
      r->stopped = true;
      any = true;
    }
  if (any) {
    sweepPending_ = true;
    SweepIfIdle();
  }
}

bool SequenceScheduler::IsRunning(SequenceHandle h) const {
  SequenceRecord* r = h ? Find(h.id) : nullptr;
  return r && !r->stopped;
}

int SequenceScheduler::RunningCount(const Script& owner, std::string_view name) const {
  int n = 0;
  for (const auto& r : records_)
    if (r->owner == &owner && !r->stopped && (name.empty() || r->name == name)) ++n;
  return n;
}

std::vector<std::string> SequenceScheduler::RunningNames(const Script& owner) const {
  std::vector<std::string> out;
  for (const auto& r : records_)
    if (r->owner == &owner && !r->stopped) out.push_back(r->name);
  return out;
}

size_t SequenceScheduler::LiveCount() const {
  size_t n = 0;
  for (const auto& r : records_)
    if (!r->stopped) ++n;
  return n;
}

bool SequenceScheduler::Due(const SequenceRecord* r) const {
  switch (r->wait) {
    // Strictly later: a wait begun in frame 10 is due in frame 11 at the earliest, even if the
    // phase reaches it again in frame 10.
    case WaitKind::Frame: return Frame() > r->beginFrame;
    case WaitKind::Seconds: return Frame() > r->beginFrame && Now() + TIME_EPSILON >= r->wakeTime;
    case WaitKind::Until: return Frame() > r->beginFrame && r->pred && r->pred();
    // Ids are not reused, so an awaited record that has been swept also counts as over.
    case WaitKind::Sequence: return Frame() > r->beginFrame && !IsRunning(SequenceHandle{r->awaited});
    case WaitKind::EndOfFrame:
    case WaitKind::None: return false;
  }
  return false;
}

void SequenceScheduler::RunSequencePhase() {
  // Order of last resumption or start: the records resumed or started in this phase move to the
  // back, in the order that happened. Sequences started here first resume in a later frame.
  // The three lists trade their buffers from frame to frame: no allocation once they have grown.
  std::vector<SequenceRecord*> snapshot = std::move(phaseSnapshot_);
  snapshot.swap(order_);  // order_ takes the empty buffer
  std::vector<SequenceRecord*> kept = std::move(phaseKept_);
  kept.clear();
  kept.reserve(snapshot.size());
  ++depth_;  // stops inside the phase only mark; the sweep runs once at the end
  for (SequenceRecord* r : snapshot) {
    if (r->stopped) continue;
    bool due = false;
    bool failed = false;
    try {
      due = Due(r);
    } catch (const std::exception& e) {
      failed = true;
      engine_.ReportHookFailure(r->owner, "timed sequence condition", e.what());
    }
    if (failed) {
      // A throwing condition ends its sequence. The record joins neither list, but records_ keeps
      // it until the sweep.
      r->stopped = true;
      sweepPending_ = true;
      continue;
    }
    if (!due) {
      kept.push_back(r);
      continue;
    }
    // Added before resuming so that it precedes whatever its body starts. With A, B, C in order, A
    // and C due and A starting D, order_ gathers A, D, C and the final order is B, A, D, C.
    order_.push_back(r);
    Resume(r);
  }
  --depth_;
  kept.insert(kept.end(), order_.begin(), order_.end());
  order_.swap(kept);
  kept.clear();
  phaseKept_ = std::move(kept);
  snapshot.clear();
  phaseSnapshot_ = std::move(snapshot);
  sweepPending_ = true;
  SweepIfIdle();
}

void SequenceScheduler::RunEndOfFrame() {
  // The counter moves on before any body runs. Waits begun earlier hold ticket 1 when pass is 1
  // and are due; one begun during this pass takes ticket 2 and is left for the next.
  uint64_t pass = eofPass_++;
  bool any = false;
  for (SequenceRecord* r : order_)
    if (!r->stopped && r->wait == WaitKind::EndOfFrame && r->eofTicket <= pass) any = true;
  if (!any) return;
  std::vector<SequenceRecord*> snapshot = std::move(order_);
  // A moved-from vector has no guaranteed contents, and resumed or newly started records are
  // appended to it below.
  order_.clear();
  std::vector<SequenceRecord*> kept;
  ++depth_;
  for (SequenceRecord* r : snapshot) {
    if (r->stopped) continue;
    if (r->wait == WaitKind::EndOfFrame && r->eofTicket <= pass) {
      order_.push_back(r);
      Resume(r);
    } else {
      kept.push_back(r);
    }
  }
  --depth_;
  kept.insert(kept.end(), order_.begin(), order_.end());
  order_ = std::move(kept);
  sweepPending_ = true;
  SweepIfIdle();
}

void SequenceScheduler::Invoke(Script& owner, std::string method, float seconds) {
  if (!owner.Object().ActiveInHierarchy() || owner.IsMarkedForDestruction()) {
    engine_.GetLog().Warning("Delayed call \"" + method + "\" on " + owner.TypeName() + " of \"" +
                             owner.Object().Name() + "\" ignored: the object is inactive or being destroyed");
    return;
  }
  DelayedCall c;
  c.serial = nextCallSerial_++;
  c.owner = &owner;
  c.ownerLife = owner.Life();
  c.method = std::move(method);
  // Zero or negative seconds make the call due at the next RunDelayedCalls. A call added while
  // that is running waits for the following one, as its due list is already taken.
  c.due = Now() + static_cast<double>(seconds);
  calls_.push_back(std::move(c));
}

// Only marks the calls, because a delayed method may cancel others while RunDelayedCalls is
// working through them.
void SequenceScheduler::CancelInvoke(Script& owner, std::string_view method) {
  for (auto& c : calls_)
    if (c.owner == &owner && (method.empty() || c.method == method)) c.cancelled = true;
}

bool SequenceScheduler::IsInvoking(const Script& owner, std::string_view method) const {
  return PendingInvokeCount(owner, method) > 0;
}

int SequenceScheduler::PendingInvokeCount(const Script& owner, std::string_view method) const {
  int n = 0;
  for (const auto& c : calls_)
    if (!c.cancelled && c.owner == &owner && (method.empty() || c.method == method)) ++n;
  return n;
}

void SequenceScheduler::RunDelayedCalls() {
  double now = Now();
  struct DueCall {
    double due;
    uint64_t serial;
  };
  std::vector<DueCall> due;
  for (const auto& c : calls_)
    if (!c.cancelled && c.due <= now + TIME_EPSILON) due.push_back({c.due, c.serial});
  if (due.empty()) return;
  // Earliest due time first, then order of request: calls due at 1.2 and 1.0 that both come up at
  // 1.25 run as 1.0, 1.2.
  std::sort(due.begin(), due.end(), [](const DueCall& a, const DueCall& b) {
    return a.due != b.due ? a.due < b.due : a.serial < b.serial;
  });
  for (const DueCall& d : due) {
    // Looked up afresh by serial, since a method run earlier in this loop may have grown calls_ or
    // cancelled this call.
    auto it = std::find_if(calls_.begin(), calls_.end(),
                           [&](const DelayedCall& c) { return c.serial == d.serial; });
    if (it == calls_.end() || it->cancelled) continue;
    // Marked before the call, so the method does not see itself as pending and can schedule itself
    // again.
    it->cancelled = true;  // consumed
    Script* owner = (it->ownerLife && it->ownerLife->alive) ? it->owner : nullptr;
    // Copied because the method may call Invoke and reallocate calls_, leaving the iterator
    // dangling.
    std::string method = it->method;
    // A call whose owner is gone or inactive at its due time is dropped, not postponed.
    if (!owner || owner->IsMarkedForDestruction() || !owner->Object().ActiveInHierarchy()) continue;
    // Starts true so that a method that throws before the assignment is not also reported as
    // missing.
    bool found = true;
    engine_.SafeCall(owner, "delayed call", [&] { found = owner->CallMethod(method); });
    if (!found)
      engine_.GetLog().Warning("Delayed call: " + owner->TypeName() + " has no method \"" + method + "\"");
  }
  std::erase_if(calls_, [](const DelayedCall& c) { return c.cancelled; });
}

void SequenceScheduler::Clear() {
  ++depth_;
  // Moved out before destruction, so destructors of coroutine locals that stop or query sequences
  // find an empty list rather than one being torn down.
  std::vector<std::unique_ptr<SequenceRecord>> dead = std::move(records_);
  records_.clear();
  order_.clear();
  calls_.clear();
  dead.clear();
  --depth_;
}

}  // namespace engine
