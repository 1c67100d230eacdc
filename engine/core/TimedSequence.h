#pragma once

// Timed sequences: C++20 coroutines owned by a script.
//
//   TimedSequence Fade() {
//     co_await WaitSeconds(0.5f);          // scaled seconds: slows with the time scale
//     auto faded = WaitUntil([this] { return alpha <= 0.0f; });
//     co_await faded;                      // named: g++ 12 mis-destroys awaiter temporaries
//   }
//   StartSequence(Fade(), "Fade");
//
// Starting runs the body at once up to its first wait. Waits resume in the sequence phase of
// a later frame (end-of-frame waits at the end of the same frame). A sequence stops when it is
// stopped, or when its owner's object is deactivated or destroyed; it never resumes after that.
// Awaiting another TimedSequence runs it as a child in the same frame and continues when it ends.

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Handle.h"

namespace engine {

class Script;
class SequenceScheduler;
struct SequenceRecord;

class TimedSequence {
 public:
  struct promise_type {
    SequenceRecord* record = nullptr;
    std::coroutine_handle<> parent;
    bool parentWaiting = false;
    std::exception_ptr error;

    TimedSequence get_return_object() {
      return TimedSequence(std::coroutine_handle<promise_type>::from_promise(*this));
    }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }
  };
  using Handle = std::coroutine_handle<promise_type>;

  TimedSequence() = default;
  explicit TimedSequence(Handle h) : h_(h) {}
  TimedSequence(TimedSequence&& o) noexcept : h_(std::exchange(o.h_, {})) {}
  TimedSequence& operator=(TimedSequence&& o) noexcept {
    if (this != &o) {
      Reset();
      h_ = std::exchange(o.h_, {});
    }
    return *this;
  }
  TimedSequence(const TimedSequence&) = delete;
  TimedSequence& operator=(const TimedSequence&) = delete;
  ~TimedSequence() { Reset(); }

  bool Valid() const { return static_cast<bool>(h_); }
  bool Done() const { return !h_ || h_.done(); }
  Handle Raw() const { return h_; }

  // Awaiting a child sequence. The child runs inline at once; if it finishes without
  // suspending the parent goes straight on (no symmetric transfer: at -O0 that grows the
  // stack), otherwise the child hands control back to the parent from its final suspend.
  bool await_ready() const noexcept { return Done(); }
  bool await_suspend(Handle parent);
  void await_resume();

 private:
  void Reset() {
    if (h_) h_.destroy();
    h_ = {};
  }
  Handle h_;
};

// Identifies a running sequence; stays valid (and reads as not running) after it ended.
struct SequenceHandle {
  uint64_t id = 0;
  explicit operator bool() const { return id != 0; }
  bool operator==(const SequenceHandle&) const = default;
};

// --- Waits -----------------------------------------------------------------------------------

struct WaitFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(TimedSequence::Handle h) const;
  void await_resume() const noexcept {}
};

struct WaitSeconds {
  explicit WaitSeconds(float s) : seconds(s) {}
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(TimedSequence::Handle h) const;
  void await_resume() const noexcept {}
};

class WaitUntil {
 public:
  explicit WaitUntil(std::function<bool()> pred) : pred_(std::move(pred)) {}
  bool await_ready() const noexcept { return false; }
  void await_suspend(TimedSequence::Handle h);
  void await_resume() const noexcept {}

 private:
  std::function<bool()> pred_;
};

struct WaitEndOfFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(TimedSequence::Handle h) const;
  void await_resume() const noexcept {}
};

// Waits for a sequence started elsewhere (by handle) to end. Goes on at once if it already has.
struct WaitForSequence {
  explicit WaitForSequence(SequenceHandle s) : seq(s) {}
  SequenceHandle seq;
  bool await_ready() const noexcept { return !seq; }
  bool await_suspend(TimedSequence::Handle h) const;
  void await_resume() const noexcept {}
};

// --- Scheduler -------------------------------------------------------------------------------

enum class WaitKind { None, Frame, Seconds, Until, EndOfFrame, Sequence };

struct SequenceRecord {
  uint64_t id = 0;
  SequenceScheduler* scheduler = nullptr;
  Script* owner = nullptr;
  std::shared_ptr<LifeToken> ownerLife;
  std::string name;
  TimedSequence root;
  std::coroutine_handle<> current;
  WaitKind wait = WaitKind::None;
  int64_t beginFrame = 0;
  double wakeTime = 0.0;
  uint64_t eofTicket = 0;
  std::function<bool()> pred;
  uint64_t awaited = 0;
  bool stopped = false;
};

struct DelayedCall {
  uint64_t serial = 0;
  Script* owner = nullptr;
  std::shared_ptr<LifeToken> ownerLife;
  std::string method;
  double due = 0.0;
  bool cancelled = false;
};

class Time;
class Engine;

class SequenceScheduler {
 public:
  explicit SequenceScheduler(Engine& engine);
  ~SequenceScheduler();

  // Runs the body up to its first wait inside this call. Refused (logged) when the owner's
  // object is not active in the hierarchy.
  SequenceHandle Start(Script& owner, TimedSequence seq, std::string name = {});
  void Stop(SequenceHandle h);
  void Stop(Script& owner, std::string_view name);
  void StopAll(Script& owner);
  bool IsRunning(SequenceHandle h) const;
  int RunningCount(const Script& owner, std::string_view name = {}) const;
  std::vector<std::string> RunningNames(const Script& owner) const;
  size_t LiveCount() const;

  // Delayed calls of a script's registered method by name.
  void Invoke(Script& owner, std::string method, float seconds);
  void CancelInvoke(Script& owner, std::string_view method = {});
  bool IsInvoking(const Script& owner, std::string_view method = {}) const;
  int PendingInvokeCount(const Script& owner, std::string_view method = {}) const;

  // Frame phases.
  void RunSequencePhase();
  void RunDelayedCalls();
  void RunEndOfFrame();
  // Drops everything (engine shutdown).
  void Clear();

  // Used by the waits.
  double Now() const;
  int64_t Frame() const;
  uint64_t EofTicket() const { return eofPass_; }
  SequenceRecord* Find(uint64_t id) const;

 private:
  void Resume(SequenceRecord* r);
  void AfterRun(SequenceRecord* r);
  void SweepIfIdle();
  bool Due(const SequenceRecord* r) const;

  Engine& engine_;
  uint64_t nextId_ = 1;
  uint64_t nextCallSerial_ = 1;
  uint64_t eofPass_ = 1;
  int depth_ = 0;  // sequence bodies on the call stack
  bool sweepPending_ = false;
  std::vector<std::unique_ptr<SequenceRecord>> records_;
  std::vector<SequenceRecord*> order_;          // order of last resumption or start
  std::vector<SequenceRecord*> phaseSnapshot_;  // spare buffers of the sequence phase
  std::vector<SequenceRecord*> phaseKept_;
  std::vector<DelayedCall> calls_;
};

}  // namespace engine
