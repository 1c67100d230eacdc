/*
 * Checks coroutine sequences, delayed calls and the rules for stopping them by comparing logs. The
 * bodies in Owner append notes stamped with the frame count, such as "step1@2", so one comparison
 * covers both the order and the frame of each resumption. SeqTest gives each test a fresh engine
 * with 0.02 s frames and one Owner. StartSequence runs a body at once up to its first real wait,
 * and Step then drives the frames in which waits end.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"

using namespace engine;

namespace {

struct Owner : Script {
  std::vector<std::string> log;
  int64_t Frame() { return GetEngine().GetTime().FrameCount(); }
  void Note(const std::string& s) { log.push_back(s + "@" + std::to_string(Frame())); }

  TimedSequence Frames(int n) {
    for (int i = 0; i < n; ++i) {
      Note("step" + std::to_string(i));
      co_await WaitFrame{};
    }
    Note("done");
  }
  TimedSequence Seconds(float s) {
    Note("begin");
    co_await WaitSeconds(s);
    Note("woke");
  }
  SequenceHandle other;
  TimedSequence EnableBar() {
    Note("enable-begin");
    // Starting DisableBar runs it at once, and its first step stops us while we are on the stack.
    StartSequence(DisableBar(), "DisableBar");
    // Still logged: a coroutine that is executing cannot be cut short from outside, so the stop
    // takes effect at the next co_await.
    Note("enable-after-stop");
    co_await WaitFrame{};
    Note("enable-resumed");  // must never happen
  }
  TimedSequence DisableBar() {
    StopSequence(std::string_view("EnableBar"));
    Note("disable-stopped-enable");
    co_await WaitFrame{};
    Note("disable-resumed");
  }
  // With n = 0 the loop never suspends, so the child ends inside the call that started it.
  TimedSequence Child(int n) {
    Note("child-begin");
    for (int i = 0; i < n; ++i) co_await WaitFrame{};
    Note("child-end");
  }
  TimedSequence Parent(int n) {
    Note("parent-begin");
    co_await Child(n);
    Note("parent-after-child");
  }
  TimedSequence EndOfFrame() {
    co_await WaitEndOfFrame{};
    Note("eof");
  }
  TimedSequence Failing() {
    // Waiting first makes the throw happen while the engine resumes the sequence in a frame, not
    // inside StartSequence.
    co_await WaitFrame{};
    throw std::runtime_error("sequence failed");
  }
  void Ping() { Note("ping"); }
  void OnCreate() override {
    // Invoke finds the method by this string, so it must match the name the delayed-call test
    // passes.
    RegisterMethod("Ping", [this] { Ping(); });
  }
};

struct SeqTest : ::testing::Test {
  Engine e;
  Owner* o = nullptr;
  void SetUp() override {
    e.SetFixedDt(0.02);
    o = e.CreateObject("Owner")->AddComponent<Owner>();
  }
};

}  // namespace

TEST_F(SeqTest, StartRunsToTheFirstWaitAndFramesResumeInLaterFrames) {
  e.Step();  // frame 1
  o->StartSequence(o->Frames(2));
  EXPECT_EQ(o->log, (std::vector<std::string>{"step0@1"}));
  e.Step(3);
  EXPECT_EQ(o->log, (std::vector<std::string>{"step0@1", "step1@2", "done@3"}));
}

TEST_F(SeqTest, SecondsAreScaledAndNeverEndInTheFrameTheyBegan) {
  e.Step();
  e.GetTime().SetTimeScale(0.25f);
  // A new scale reaches the delta time only with the next frame, hence this extra step before the
  // sequence starts.
  e.Step();  // frame 2: dt now 0.005
  o->StartSequence(o->Seconds(0.5f));
  // 0.5 s at a quarter speed and 0.02 s frames: 100 frames.
  EXPECT_FALSE(e.RunUntil([&] { return o->log.size() == 2; }, 99));
  // Started in frame 2, the wait takes 0.5 / 0.005 = 100 frames and ends in frame 102; the 99
  // frames above stop just short of it.
  e.Step();
  EXPECT_EQ(o->log.back(), "woke@102");
  // A zero wait still yields once.
  o->log.clear();
  o->StartSequence(o->Seconds(0.0f));
  EXPECT_EQ(o->log.size(), 1u);
  e.Step();
  EXPECT_EQ(o->log.back(), "woke@103");
}

TEST_F(SeqTest, TimeScaleZeroFreezesSecondsButNotFrames) {
  e.GetTime().SetTimeScale(0.0f);
  e.Step();
  o->StartSequence(o->Seconds(0.1f));
  o->StartSequence(o->Frames(1));
  // Scaled time stands still, so Seconds stays at its first note through all 50 frames, while
  // Frames counts frames and ends in frame 2.
  e.Step(50);
  EXPECT_EQ(o->log, (std::vector<std::string>{"begin@1", "step0@1", "done@2"}));
}

TEST_F(SeqTest, ASequenceStoppedByTheSequenceItStartedNeverResumes) {
  e.Step();
  SequenceHandle h = o->StartSequence(o->EnableBar(), "EnableBar");
  // Already false when StartSequence returns, because DisableBar stopped it by name during the
  // nested start.
  EXPECT_FALSE(e.Sequences().IsRunning(h));
  e.Step(3);
  EXPECT_EQ(o->log, (std::vector<std::string>{"enable-begin@1", "disable-stopped-enable@1",
                                              "enable-after-stop@1", "disable-resumed@2"}));
  EXPECT_EQ(e.Sequences().LiveCount(), 0u);
}

TEST_F(SeqTest, DeactivatedOwnerStopsForGoodAndReactivationDoesNotRestart) {
  e.Step();
  o->StartSequence(o->Frames(5), "F");
  o->Object().SetActive(false);
  EXPECT_FALSE(o->IsSequenceRunning("F"));
  o->Object().SetActive(true);
  e.Step(6);
  EXPECT_EQ(o->log, (std::vector<std::string>{"step0@1"}));
  // Disabling the script alone does not stop its sequences.
  o->StartSequence(o->Frames(2), "G");
  o->SetEnabled(false);
  // G starts in frame 7 (1 + 6 steps), and its two waits end in frame 9 although the script is
  // disabled.
  e.Step(3);
  EXPECT_EQ(o->log.back(), "done@9");
}

TEST_F(SeqTest, StartingOnAnInactiveObjectIsRefusedWithALogLine) {
  e.GetLog().SetCapture(true);
  o->Object().SetActive(false);
  // A refused start returns a handle that tests false, and the body must not run even to its first
  // note.
  EXPECT_FALSE(o->StartSequence(o->Frames(1), "X"));
  EXPECT_TRUE(o->log.empty());
  EXPECT_TRUE(e.GetLog().Contains("Cannot start timed sequence \"X\""));
}

TEST_F(SeqTest, ChildSequencesRunInlineAndTheParentGoesOnWhenTheChildEnds) {
  e.Step();
  o->StartSequence(o->Parent(0));
  EXPECT_EQ(o->log, (std::vector<std::string>{"parent-begin@1", "child-begin@1", "child-end@1",
                                              "parent-after-child@1"}));
  o->log.clear();
  o->StartSequence(o->Parent(2));
  // The child's waits end in frames 2 and 3, and the parent goes on in frame 3 itself: the
  // hand-over costs no extra frame.
  e.Step(3);
  EXPECT_EQ(o->log, (std::vector<std::string>{"parent-begin@1", "child-begin@1", "child-end@3",
                                              "parent-after-child@3"}));
}

TEST_F(SeqTest, StoppingAParentDestroysTheAwaitedChild) {
  e.Step();
  SequenceHandle h = o->StartSequence(o->Parent(5));
  // After this frame the parent is suspended on the child and the child is in its second wait;
  // stopping the parent's handle must end both, so "child-end" never appears.
  e.Step();
  o->StopSequence(h);
  e.Step(10);
  EXPECT_EQ(o->log, (std::vector<std::string>{"parent-begin@1", "child-begin@1"}));
  EXPECT_EQ(e.Sequences().LiveCount(), 0u);
}

TEST_F(SeqTest, EndOfFrameWaitsResumeInTheSameFrame) {
  struct Starter : Script {
    Owner* o;
    void OnTick() override {
      // The start comes from within the tick of frame 2, so the note must carry 2 and not 3.
      if (GetEngine().GetTime().FrameCount() == 2) o->StartSequence(o->EndOfFrame());
    }
  };
  e.CreateObject("S")->AddComponent<Starter>()->o = o;
  e.Step(2);
  EXPECT_EQ(o->log, (std::vector<std::string>{"eof@2"}));
}

TEST_F(SeqTest, WaitingForAnotherSequence) {
  struct Waiter : Script {
    Owner* o;
    std::vector<std::string> log;
    TimedSequence Body(SequenceHandle h) {
      auto w = WaitForSequence(h);
      co_await w;
      log.push_back("after@" + std::to_string(GetEngine().GetTime().FrameCount()));
    }
  };
  auto* w = e.CreateObject("W")->AddComponent<Waiter>();
  e.Step();
  SequenceHandle h = o->StartSequence(o->Frames(2));
  w->StartSequence(w->Body(h));
  e.Step(4);
  // Frames(2) ends in frame 3, and the waiter goes on one frame later.
  EXPECT_EQ(w->log, (std::vector<std::string>{"after@4"}));
  // An awaited sequence that already ended lets the waiter go on at once.
  SequenceHandle done = o->StartSequence(o->Frames(0));
  w->StartSequence(w->Body(done));
  EXPECT_EQ(w->log.back(), "after@5");
}

TEST_F(SeqTest, AFailingSequenceIsLoggedAndEnds) {
  e.GetLog().SetCapture(true);
  e.Step();
  o->StartSequence(o->Failing(), "Failing");
  // The first frame resumes into the throw; the second shows that the failed sequence is not
  // resumed and logged again.
  e.Step(2);
  EXPECT_EQ(e.GetLog().CapturedTexts(LogType::Exception).size(), 1u);
  EXPECT_TRUE(e.GetLog().Contains("sequence failed"));
  EXPECT_EQ(e.Sequences().LiveCount(), 0u);
}

TEST_F(SeqTest, DelayedCallAfterThreeScaledSeconds) {
  e.Step();
  o->Invoke("Ping", 3.0f);
  o->Invoke("Ping", 3.0f);  // calls queue independently
  EXPECT_TRUE(o->IsInvoking("Ping"));
  // 3 s of 0.02 s frames: due at t = 3.02, frame 151.
  e.Step(149);
  EXPECT_TRUE(o->log.empty());
  e.Step();
  EXPECT_EQ(o->log, (std::vector<std::string>{"ping@151", "ping@151"}));
  o->Invoke("Ping", 1.0f);
  o->CancelInvoke("Ping");
  // One second is 50 frames, so 60 would be enough for the cancelled call to show up.
  e.Step(60);
  EXPECT_EQ(o->log.size(), 2u);
  o->Invoke("Ping", 0.1f);
  o->Object().SetActive(false);  // cancelled with the deactivation
  o->Object().SetActive(true);
  // 0.1 s is 5 frames, so a call that survived the deactivation would fire within these 10.
  e.Step(10);
  EXPECT_EQ(o->log.size(), 2u);
}

TEST_F(SeqTest, InterleavedSequencesResumeInOrderOfLastResumption) {
  struct Two : Script {
    std::vector<std::string> log;
    TimedSequence A() {
      for (int i = 0; i < 3; ++i) {
        log.push_back("A");
        co_await WaitFrame{};
      }
    }
    TimedSequence B() {
      for (int i = 0; i < 3; ++i) {
        log.push_back("B");
        co_await WaitFrame{};
      }
    }
  };
  auto* t = e.CreateObject("T")->AddComponent<Two>();
  e.Step();
  // B starts first and therefore leads in each later frame: the order follows the starts and
  // resumptions, not the order of declaration.
  t->StartSequence(t->B());
  t->StartSequence(t->A());
  e.Step(3);
  EXPECT_EQ(t->log, (std::vector<std::string>{"B", "A", "B", "A", "B", "A"}));
}

// g++ 12 destroys some co_await temporaries twice; the project's rule is to name them first.
// This probe keeps the rule honest under whichever compiler builds the tests.
namespace {
int liveTokens = 0;
// Counts constructions minus destructions. The declared copy constructor suppresses the implicit
// move, so moving a capture or parameter counts as a copy too. Once all sequences have ended, a
// leak leaves the count above zero and a double destruction leaves it below.
struct Token {
  Token() { ++liveTokens; }
  Token(const Token&) { ++liveTokens; }
  ~Token() { --liveTokens; }
};
struct Prober : Script {
  int done = 0;
  TimedSequence WithNamedAwaiter() {
    Token t;
    // The predicate holds its own copy of the Token, so destroying the awaiter twice would show in
    // the count.
    auto w = WaitUntil([t, this] { return done > 0; });
    co_await w;
    ++done;
  }
  // The by-value parameter is copied into the child's coroutine frame, which must keep it through
  // the wait and release it once.
  TimedSequence ChildTakingArg(Token t) { co_await WaitFrame{}; }
  TimedSequence WithTemporaryArgument() { co_await ChildTakingArg(Token()); }
};
}  // namespace

TEST_F(SeqTest, AwaiterTemporariesAreDestroyedExactlyOnce) {
  liveTokens = 0;
  auto* p = e.CreateObject("P")->AddComponent<Prober>();
  e.Step();
  p->StartSequence(p->WithNamedAwaiter());
  p->StartSequence(p->WithTemporaryArgument());
  e.Step(2);
  // Until here the predicate was false; now the waiting sequence can go on and raise done from 1
  // to 2.
  p->done = 1;
  e.Step(2);
  EXPECT_EQ(p->done, 2);
  EXPECT_EQ(liveTokens, 0);
}

TEST_F(SeqTest, ManyChildSequencesThatFinishAtOnceDoNotGrowTheStack) {
  struct Deep : Script {
    int n = 0;
    TimedSequence Leaf() {
      ++n;
      co_return;
    }
    TimedSequence Loop() {
      // Leaf ends without suspending, so all 200000 awaits happen within one StartSequence call.
      // If each finished child left a resume call on the stack, this loop would overflow it.
      for (int i = 0; i < 200000; ++i) co_await Leaf();
    }
  };
  auto* d = e.CreateObject("D")->AddComponent<Deep>();
  e.Step();
  d->StartSequence(d->Loop());
  EXPECT_EQ(d->n, 200000);
}
