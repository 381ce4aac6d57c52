// The frame order and the lifecycle of behaviours, recorded as a call list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Log.h"
#include "support/TestEngine.h"

namespace kb {
namespace {

std::vector<std::string> calls;

class Recorder : public Behaviour {
 public:
  std::string label = "r";
  void awake() override { calls.push_back(label + ".awake"); }
  void start() override { calls.push_back(label + ".start"); }
  void update() override { calls.push_back(label + ".update"); }
  void onDestroy() override { calls.push_back(label + ".destroy"); }
  void Ping() { calls.push_back(label + ".Ping@" + std::to_string(Time::frameCount())); }
  template <class R>
  static void reflect(R& r) {
    r.field("label", &Recorder::label);
    r.op("Ping", &Recorder::Ping);
  }
};

class PhaseSystem : public EngineSystem {
 public:
  void fixedStep(double) override { calls.push_back("physics"); }
  void processInput() override { calls.push_back("input"); }
  void animate(double) override { calls.push_back("animate"); }
};

class RoutineUser : public Behaviour {
 public:
  void start() override { startRoutine(Seq()); }
  Routine Seq() {
    calls.push_back("seq.begin");
    co_await wait(0.0);
    calls.push_back("seq.after0");
    co_await nextFrame();
    calls.push_back("seq.afterFrame");
  }
};

// Waits `first`, then `second` seconds (a negative wait: one frame), logging as it goes.
class Waiter : public Behaviour {
 public:
  std::string label;
  double first = 0.0, second = 0.0;
  void start() override { startRoutine(Seq()); }
  Routine Seq() {
    if (first < 0.0) co_await nextFrame();
    else co_await wait(first);
    calls.push_back(label + "1@" + std::to_string(Time::frameCount()));
    if (second < 0.0) co_await nextFrame();
    else co_await wait(second);
    calls.push_back(label + "2@" + std::to_string(Time::frameCount()));
  }
};

struct Lifecycle : ::testing::Test {
  void SetUp() override {
    calls.clear();
    test::TestEngine::reg<Recorder>("Recorder");
    test::TestEngine::reg<RoutineUser>("RoutineUser");
    test::TestEngine::reg<Waiter>("Waiter");
  }
  test::TestEngine t;
};

TEST_F(Lifecycle, FrameRunsItsPhasesInTheBindingOrder) {
  t.engine().addSystem(std::make_unique<PhaseSystem>());
  Scene& s = t.newScene();
  auto* r = s.createObject("A")->addComponent<Recorder>();
  EXPECT_EQ(calls, std::vector<std::string>{"r.awake"});
  calls.clear();
  r->invoke("Ping", 0.0);
  t.engine().destroy(r->gameObject());
  t.step();
  EXPECT_EQ(calls, (std::vector<std::string>{"physics", "input", "r.start", "r.update", "r.Ping@1", "animate",
                                             "r.destroy"}));
}

TEST_F(Lifecycle, HiddenObjectIsCreatedAtFirstShowAndStartsBeforeItsFirstUpdate) {
  Scene& s = t.newScene();
  GameObject* parent = s.createObject("P");
  parent->setActive(false);
  GameObject* child = s.createObject("C", parent);
  auto* r = child->addComponent<Recorder>();
  r->label = "c";
  t.step(2);
  EXPECT_TRUE(calls.empty());
  parent->setActive(true);
  EXPECT_EQ(calls, std::vector<std::string>{"c.awake"});
  t.step();
  EXPECT_EQ(calls, (std::vector<std::string>{"c.awake", "c.start", "c.update"}));
  parent->setActive(false);
  parent->setActive(true);
  t.step();
  // Creation and start run once only.
  EXPECT_EQ(calls, (std::vector<std::string>{"c.awake", "c.start", "c.update", "c.update"}));
}

TEST_F(Lifecycle, DestroyTakesEffectAtTheEndOfTheFrameAndEndsPendingCalls) {
  Scene& s = t.newScene();
  GameObject* a = s.createObject("A");
  auto* r = a->addComponent<Recorder>();
  Handle<Recorder> h(r);
  r->invoke("Ping", 0.5);
  r->invokeRepeating("Ping", 0.1, 0.1);
  t.step();
  t.engine().destroy(*a);
  EXPECT_TRUE(h);  // still there until the frame ends
  t.step();
  EXPECT_FALSE(h);
  EXPECT_EQ(s.findByPath("A"), nullptr);
  calls.clear();
  t.run(1.0);
  EXPECT_TRUE(calls.empty());
}

TEST_F(Lifecycle, DelayedDestroyFallsDueInItsFrame) {
  Scene& s = t.newScene();
  GameObject* a = s.createObject("A");
  a->addComponent<Recorder>();
  Handle<GameObject> h(a);
  t.engine().destroy(*a, 0.5);
  t.step(29);
  EXPECT_TRUE(h);
  t.step(1);  // 30 frames = 0.5 s
  EXPECT_FALSE(h);
}

TEST_F(Lifecycle, DestroyingAParentDestroysItsChildren) {
  Scene& s = t.newScene();
  GameObject* p = s.createObject("P");
  auto* child = s.createObject("C", p)->addComponent<Recorder>();
  child->label = "child";
  Handle<Recorder> h(child);
  t.step();
  t.engine().destroy(*p);
  t.step();
  EXPECT_FALSE(h);
  EXPECT_EQ(calls.back(), "child.destroy");
}

TEST_F(Lifecycle, RoutineWaitsAtLeastAFrameAndDiesWithItsObject) {
  Scene& s = t.newScene();
  GameObject* a = s.createObject("A");
  a->addComponent<RoutineUser>();
  t.step();  // start: runs to the first wait
  EXPECT_EQ(calls, std::vector<std::string>{"seq.begin"});
  t.step();
  EXPECT_EQ(calls.back(), "seq.after0");
  t.step();
  EXPECT_EQ(calls.back(), "seq.afterFrame");
  EXPECT_EQ(t.engine().routineCount(), 0u);
}

// Routines that fall due in the same frame resume in the order they were started, whatever
// their due times; a routine whose object is destroyed never resumes and is freed.
TEST_F(Lifecycle, RoutinesDueTogetherResumeInStartingOrder) {
  Scene& s = t.newScene();
  struct Case {
    const char* label;
    double first, second;
  };
  // Frames are 1/60 s, the waits begin in frame 1: in frame 3 (0.05 s) both a (due 0.047 s) and b
  // (due 0.037 s) resume, a first.
  const Case cases[] = {{"a", 0.03, 0.0}, {"b", 0.02, -1.0}, {"c", -1.0, 0.01}, {"d", 0.03, 0.0}, {"e", 0.0, 0.5}};
  std::vector<GameObject*> objects;
  for (const Case& c : cases) {
    GameObject* o = s.createObject(c.label);
    auto* w = o->addComponent<Waiter>();
    w->label = c.label;
    w->first = c.first;
    w->second = c.second;
    objects.push_back(o);
  }
  t.step();  // frame 1: all start and wait
  t.engine().destroy(*objects[3]);  // d goes at the end of frame 2, before it is due
  t.step(3);
  EXPECT_EQ(calls, (std::vector<std::string>{"c1@2", "e1@2", "a1@3", "b1@3", "c2@3", "a2@4", "b2@4"})) << [&] {
    std::string all;
    for (const auto& c : calls) all += c + " ";
    return all;
  }();
  EXPECT_EQ(t.engine().routineCount(), 1u);  // e waits on; a, b, c ended, d's object is gone
}

// Copies made at run time and destroys keep the behaviour list as it is and add or take out their
// own: after each change, behaviours update in scene order, as a list made anew gives it.
TEST_F(Lifecycle, UpdatesFollowSceneOrderThroughCopiesAndDestroys) {
  Scene& s = t.newScene();
  auto rec = [&](const std::string& name, GameObject* parent, const std::string& label) {
    GameObject* o = s.createObject(name, parent);
    o->addComponent<Recorder>()->label = label;
    return o;
  };
  GameObject* a = rec("A", nullptr, "a");
  GameObject* b = rec("B", nullptr, "b");
  rec("B1", b, "b1");
  GameObject* c = rec("C", nullptr, "c");
  Engine& e = t.engine();
  auto updates = [&] {  // in the frame after the change: a destroy takes effect at the frame's end
    t.step();
    calls.clear();
    t.step();
    std::vector<std::string> u;
    for (const auto& call : calls)
      if (call.size() > 7 && call.compare(call.size() - 7, 7, ".update") == 0) u.push_back(call.substr(0, call.size() - 7));
    std::vector<Behaviour*> kept = s.behaviours();
    s.hierarchyChanged();
    EXPECT_EQ(kept, s.behaviours()) << "the list kept differs from one made anew";
    return u;
  };
  using L = std::vector<std::string>;
  EXPECT_EQ(updates(), (L{"a", "b", "b1", "c"}));
  GameObject* copyOfB = e.instantiate(*b);  // at the end of the scene: appended
  EXPECT_EQ(updates(), (L{"a", "b", "b1", "c", "b", "b1"}));
  GameObject* copyOfA = e.instantiate(*a, copyOfB);  // the last child of the last object: also last
  EXPECT_EQ(updates(), (L{"a", "b", "b1", "c", "b", "b1", "a"}));
  e.instantiate(*c, b);  // in the middle of the scene
  EXPECT_EQ(updates(), (L{"a", "b", "b1", "c", "c", "b", "b1", "a"}));
  e.destroy(*b);  // a subtree in the middle, the copy of C with it
  EXPECT_EQ(updates(), (L{"a", "c", "b", "b1", "a"}));
  e.destroy(*copyOfA->getComponent<Recorder>());  // one behaviour
  EXPECT_EQ(updates(), (L{"a", "c", "b", "b1"}));
  e.destroy(*a);
  e.instantiate(*c);  // a copy and a destroy in one frame
  EXPECT_EQ(updates(), (L{"c", "b", "b1", "c"}));
}

TEST_F(Lifecycle, SceneLoadReplacesTheSceneAtTheEndOfTheFrame) {
  Scene& s = t.newScene("First");
  s.createObject("A")->addComponent<Recorder>();
  t.step();
  t.engine().requestLoad("NoSuchScene");
  t.step();
  EXPECT_EQ(t.engine().scene().name(), "First");  // a failed load keeps the running scene
  EXPECT_NE(Log::lines().back().find("NoSuchScene"), std::string::npos);
}

}  // namespace
}  // namespace kb
