// Delayed calls and timed sequences against game time, pause (time scale 0) and cancelling.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "support/TestEngine.h"

namespace kb {
namespace {

class Counter;
std::vector<Counter*> tickOrder;
std::vector<std::string> frameOrder;

class Counter : public Behaviour {
 public:
  std::vector<double> at;
  void Tick() {
    at.push_back(Time::time());
    tickOrder.push_back(this);
    frameOrder.push_back("delayed call");
  }
  Routine Mark(double seconds) {
    co_await wait(seconds);
    frameOrder.push_back("timed sequence");
  }
  void Stop() { cancelInvoke(); }
  Routine Blink(std::vector<double>* out) {
    co_await wait(1.0);
    out->push_back(Time::time());
    co_await wait(0.5);
    out->push_back(Time::time());
  }
  template <class R>
  static void reflect(R& r) {
    r.op("Tick", &Counter::Tick);
    r.op("Stop", &Counter::Stop);
  }
};

struct Scheduling : ::testing::Test {
  void SetUp() override {
    test::TestEngine::reg<Counter>("Counter");
    c = t.newScene().createObject("C")->addComponent<Counter>();
  }
  test::TestEngine t;
  Counter* c = nullptr;
};

TEST_F(Scheduling, DelayedCallRunsInTheFrameItFallsDue) {
  c->invoke("Tick", 1.0);
  t.step(59);
  EXPECT_TRUE(c->at.empty());
  t.step(1);
  ASSERT_EQ(c->at.size(), 1u);
  EXPECT_NEAR(c->at[0], 1.0, 1e-9);
}

TEST_F(Scheduling, PauseStopsDelayedCallsAndWaitsUntilResumed) {
  std::vector<double> seq;
  c->invoke("Tick", 1.0);
  c->startRoutine(c->Blink(&seq));
  t.step(30);
  Time::setTimeScale(0.0);
  t.run(10.0);  // ten seconds of real time while paused
  EXPECT_TRUE(c->at.empty());
  EXPECT_TRUE(seq.empty());
  EXPECT_NEAR(Time::time(), 0.5, 1e-9);
  Time::setTimeScale(1.0);
  t.step(30);
  ASSERT_EQ(c->at.size(), 1u);
  ASSERT_EQ(seq.size(), 1u);
  t.step(30);
  ASSERT_EQ(seq.size(), 2u);
  EXPECT_NEAR(seq[1], 1.5, 1e-9);
}

TEST_F(Scheduling, RepeatingCallsKeepTheirIntervalUntilCancelled) {
  c->invokeRepeating("Tick", 2.5, 2.5);
  c->invoke("Stop", 8.0);
  t.run(20.0);
  ASSERT_EQ(c->at.size(), 3u);
  EXPECT_NEAR(c->at[0], 2.5, 1e-9);
  EXPECT_NEAR(c->at[1], 5.0, 1e-9);
  EXPECT_NEAR(c->at[2], 7.5, 1e-9);
}

TEST_F(Scheduling, CancelRemovesEveryPendingCallOfTheBehaviourOnly) {
  auto* other = t.scene().createObject("D")->addComponent<Counter>();
  c->invoke("Tick", 1.0);
  c->invokeRepeating("Tick", 0.5, 0.5);
  other->invoke("Tick", 1.0);
  c->cancelInvoke();
  c->invoke("Tick", 2.0);  // scheduled after the cancel: still runs
  t.run(3.0);
  EXPECT_EQ(c->at.size(), 1u);
  EXPECT_EQ(other->at.size(), 1u);
}

TEST_F(Scheduling, CallsDueTogetherRunInSchedulingOrder) {
  auto* other = t.scene().createObject("D")->addComponent<Counter>();
  tickOrder.clear();
  other->invoke("Tick", 1.0);
  c->invoke("Tick", 1.0);
  c->invoke("Tick", 0.5);
  t.run(1.0);
  EXPECT_EQ(tickOrder, (std::vector<Counter*>{c, other, c}));
}

// In a frame where both fall due, the delayed call runs before the timed sequence, even when the
// sequence was started first.
TEST_F(Scheduling, DelayedCallsRunBeforeTimedSequencesInTheSameFrame) {
  frameOrder.clear();
  c->startRoutine(c->Mark(1.0));
  c->invoke("Tick", 1.0);
  t.run(1.0);
  EXPECT_EQ(frameOrder, (std::vector<std::string>{"delayed call", "timed sequence"}));
}

// A repeating call is re-armed from its due time, not from the frame that ran it: with frames of
// 0.25 s and a period of 0.375 s it runs eight times in 3 s, in the first frame at or after each
// due time (0.375, 0.75, 1.125, ...); re-armed from the frame time it would drift to six.
TEST_F(Scheduling, ARepeatingCallKeepsItsPeriodWhenFramesDoNotDivideIt) {
  c->invokeRepeating("Tick", 0.375, 0.375);
  t.run(3.0, 0.25);
  EXPECT_EQ(c->at, (std::vector<double>{0.5, 0.75, 1.25, 1.5, 2.0, 2.25, 2.75, 3.0}));
}

}  // namespace
}  // namespace kb
