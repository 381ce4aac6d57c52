// Trigger entries: one per entry for every way a collider can move, none for colliders that are
// switched off or hidden, layers that keep pairs apart, and a fixed delivery order.
#include <gtest/gtest.h>

#include "PhysicsFixture.h"
#include "platform/core/Engine.h"

namespace kb::test {
namespace {

using Trigger = PhysicsTest;

enum class Mover { Kinematic, Animated, Dynamic };
struct MoverCase {
  const char* name;
  Mover mover;
  bool moverIsTrigger;
  friend void PrintTo(const MoverCase& c, std::ostream* os) { *os << c.name; }
};

class EveryMover : public PhysicsTest, public ::testing::WithParamInterface<MoverCase> {};

// The mover goes in, stays, leaves, and comes back for a single frame: two entries.
TEST_P(EveryMover, EntersOncePerEntry) {
  const MoverCase mc = GetParam();
  zone("Zone", Vec3(0.0f));
  GameObject* arm = object("Arm", Vec3(-3.0f, 0.0f, 0.0f));
  GameObject* fist = mc.mover == Mover::Animated ? object("Fist", Vec3(0.0f, 0.5f, 0.0f), arm) : arm;
  sphere(fist, 0.25f, mc.moverIsTrigger);
  fist->addComponent<EnterRecorder>();
  if (mc.mover == Mover::Kinematic) body(arm, true);
  if (mc.mover == Mover::Dynamic) body(arm, false);
  const float y = mc.mover == Mover::Animated ? -0.5f : 0.0f;  // the fist rides 0.5 above its arm

  auto place = [&](float x) { arm->transform().localPosition = Vec3(x, y, 0.0f); };
  std::vector<int> enteredAt;
  auto frame = [&](int i) {
    const std::size_t before = entries().size();
    t.step();
    for (std::size_t k = before; k < entries().size(); ++k)
      if (entries()[k] == "Zone<-Fist" || entries()[k] == "Zone<-Arm") enteredAt.push_back(i);
  };

  if (mc.mover == Mover::Dynamic) {
    // Pushed through by its velocity: 6 units/s is 0.1 per step, so it stays inside ~15 steps.
    auto* rb = arm->getComponent<RigidBody>();
    rb->velocity = Vec3(6.0f, 0.0f, 0.0f);
    for (int i = 0; i < 60; ++i) frame(i);  // x from -3 to +3
    EXPECT_GT(arm->transform().position().x, 2.0f);
    rb->velocity = Vec3(-6.0f, 0.0f, 0.0f);
    for (int i = 60; i < 120; ++i) frame(i);
    ASSERT_EQ(enteredAt.size(), 2u);
    EXPECT_NEAR(enteredAt[0], 22, 1);
    EXPECT_NEAR(enteredAt[1], 60 + 22, 1);
  } else {
    int i = 0;
    place(-3.0f);
    frame(i++);
    for (int k = 0; k < 5; ++k, ++i) {
      place(0.1f * static_cast<float>(k));
      frame(i);
    }
    place(3.0f);
    frame(i++);
    place(0.0f);
    frame(i++);
    place(-3.0f);
    frame(i++);
    EXPECT_EQ(enteredAt, (std::vector<int>{1, 7}));
  }
  // A trigger mover hears of the zone too; a solid one has nothing to hear with.
  const std::string back = std::string(mc.mover == Mover::Animated ? "Fist" : "Arm") + "<-Zone";
  EXPECT_EQ(std::count(entries().begin(), entries().end(), back), mc.moverIsTrigger ? 2 : 0);
}

INSTANTIATE_TEST_SUITE_P(Movers, EveryMover,
                         ::testing::Values(MoverCase{"KinematicSolid", Mover::Kinematic, false},
                                           MoverCase{"KinematicTrigger", Mover::Kinematic, true},
                                           MoverCase{"AnimatedSolid", Mover::Animated, false},
                                           MoverCase{"AnimatedTrigger", Mover::Animated, true},
                                           MoverCase{"DynamicSolid", Mover::Dynamic, false},
                                           MoverCase{"DynamicTrigger", Mover::Dynamic, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Whatever is switched off or hidden takes no part; the control row shows the pair does meet.
struct SilenceCase {
  const char* name;
  void (*silence)(GameObject& zone, GameObject& fist);
  int expected;
  friend void PrintTo(const SilenceCase& c, std::ostream* os) { *os << c.name; }
};

class Silenced : public PhysicsTest, public ::testing::WithParamInterface<SilenceCase> {};

TEST_P(Silenced, NoEnterFromOrIntoSwitchedOffOrHiddenVolumes) {
  GameObject* z = zone("Zone", Vec3(0.0f));
  GameObject* fist = object("Fist", Vec3(-3.0f, 0.0f, 0.0f));
  sphere(fist, 0.25f, true);
  GetParam().silence(*z, *fist);
  t.step();
  for (float x = -1.0f; x <= 1.0f; x += 0.1f) {
    fist->transform().localPosition.x = x;
    t.step();
  }
  EXPECT_EQ(std::count(entries().begin(), entries().end(), "Zone<-Fist"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Silenced,
    ::testing::Values(
        SilenceCase{"Control", [](GameObject&, GameObject&) {}, 1},
        SilenceCase{"OtherSwitchedOff", [](GameObject&, GameObject& f) { f.getComponent<Collider>()->setEnabled(false); }, 0},
        SilenceCase{"TriggerSwitchedOff", [](GameObject& z, GameObject&) { z.getComponent<Collider>()->setEnabled(false); }, 0},
        SilenceCase{"OtherHidden", [](GameObject&, GameObject& f) { f.setActive(false); }, 0},
        SilenceCase{"TriggerHidden", [](GameObject& z, GameObject&) { z.setActive(false); }, 0},
        SilenceCase{"ListenerDisabled", [](GameObject& z, GameObject&) { z.getComponent<EnterRecorder>()->enabled = false; }, 0},
        SilenceCase{"ParentOfOtherHidden",
                    [](GameObject&, GameObject& f) {
                      // Under a hidden parent the fist is hidden in the hierarchy.
                      GameObject* holder = f.scene()->createObject("Holder");
                      holder->setActive(false);
                      f.setParent(holder);
                    },
                    0},
        SilenceCase{"SwitchedOffByField", [](GameObject&, GameObject& f) {
                      // The console and scene files write the field, not setEnabled.
                      struct NoRefs : RefContext {
                        GameObject* resolve(const std::string&) override { return nullptr; }
                      } refs;
                      Collider* c = f.getComponent<Collider>();
                      c->type()->field("enabled")->set(c, Json(false), refs);
                    }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A zone whose entry switches the entering collider off at once (as a landed blow does).
class SwitchOffWhatEnters : public Behaviour {
 public:
  void onTriggerEnter(Collider& other) override {
    entries().push_back(gameObject().name + "<-" + other.gameObject().name);
    other.setEnabled(false);
  }
};

// A fist entering two zones in one step: once the first zone's event has switched the fist off,
// the second zone hears nothing of it; the control row shows both meet it otherwise.
TEST_F(Trigger, AnEntryIsNotDeliveredOnceAnEarlierEventOfTheStepSwitchedTheOtherOff) {
  TestEngine::reg<SwitchOffWhatEnters>("SwitchOffWhatEnters");
  for (const bool switchOff : {false, true}) {
    SCOPED_TRACE(switchOff ? "switched off" : "control");
    entries().clear();
    scene = &t.newScene("Physics");
    GameObject* first = object("First", Vec3(0.0f));
    box(first, Vec3(0.8f), true);
    if (switchOff)
      first->addComponent<SwitchOffWhatEnters>();
    else
      first->addComponent<EnterRecorder>();
    zone("Second", Vec3(0.9f, 0.0f, 0.0f), Vec3(0.8f));
    GameObject* fist = object("Fist", Vec3(-3.0f, 0.0f, 0.0f));
    sphere(fist, 0.25f, true);
    t.step();
    fist->transform().localPosition.x = 0.45f;  // inside both at once
    t.step(3);
    const std::vector<std::string> expected =
        switchOff ? std::vector<std::string>{"First<-Fist"} : std::vector<std::string>{"First<-Fist", "Second<-Fist"};
    EXPECT_EQ(entries(), expected);
  }
}

TEST_F(Trigger, SwitchedBackOnWhileInsideEntersAnew) {
  Collider* z = zone("Zone", Vec3(0.0f))->getComponent<Collider>();
  GameObject* fist = object("Fist", Vec3(0.0f));
  Collider* c = sphere(fist, 0.25f);
  t.step(3);
  EXPECT_EQ(entries(), (std::vector<std::string>{"Zone<-Fist"}));
  EXPECT_TRUE(physics().inside(*z, *c));
  EXPECT_FALSE(physics().inside(*c, *z));  // a solid collider holds nothing
  // Off and on again within one frame still counts as leaving.
  c->setEnabled(false);
  c->setEnabled(true);
  t.step(2);
  fist->setActive(false);
  EXPECT_FALSE(physics().inside(*z, *c));  // hidden: it left at once
  t.step();
  fist->setActive(true);
  t.step(2);
  EXPECT_EQ(entries(), (std::vector<std::string>{"Zone<-Fist", "Zone<-Fist", "Zone<-Fist"}));
}

// A striking limb enters each zone once while it stays switched on, however often its swing takes
// it in and out; switched off and on again (the next swing) it may enter once more.
TEST_F(Trigger, AColliderThatEntersOnceCountsOncePerSwitchOn) {
  zone("Zone", Vec3(0.0f));
  zone("Other", Vec3(0.0f, 5.0f, 0.0f));
  GameObject* fist = object("Fist", Vec3(-3.0f, 0.0f, 0.0f));
  Collider* c = sphere(fist, 0.25f);
  c->entersOnce = true;
  auto swing = [&](float y) {
    for (float x : {0.0f, 3.0f, 0.0f, -3.0f}) {
      fist->transform().localPosition = Vec3(x, y, 0.0f);
      t.step();
    }
  };
  swing(0.0f);
  swing(0.0f);
  EXPECT_EQ(entries(), (std::vector<std::string>{"Zone<-Fist"}));
  swing(5.0f);  // another zone is a zone of its own
  EXPECT_EQ(entries(), (std::vector<std::string>{"Zone<-Fist", "Other<-Fist"}));
  c->setEnabled(false);
  t.step();
  c->setEnabled(true);
  swing(0.0f);
  swing(0.0f);
  EXPECT_EQ(entries(), (std::vector<std::string>{"Zone<-Fist", "Other<-Fist", "Zone<-Fist"}));
}

TEST_F(Trigger, EnterOrderFollowsRegistrationNotNames) {
  // Created in this order: Zone B, Zone A, then the movers Y, X, all overlapping in one step.
  zone("ZoneB", Vec3(0.0f), Vec3(0.5f, 1.0f, 1.0f));
  zone("ZoneA", Vec3(0.6f, 0.0f, 0.0f), Vec3(0.5f, 1.0f, 1.0f));  // 0.1 apart from ZoneB
  GameObject* y = object("Y", Vec3(5.0f));
  GameObject* x = object("X", Vec3(5.0f));
  sphere(y, 0.2f);
  sphere(x, 0.2f);
  t.step();
  EXPECT_TRUE(entries().empty());
  y->transform().localPosition = Vec3(0.3f, 0.0f, 0.0f);  // both reach into both zones
  x->transform().localPosition = Vec3(0.3f, 0.1f, 0.0f);
  t.step();
  EXPECT_EQ(entries(), (std::vector<std::string>{"ZoneB<-Y", "ZoneB<-X", "ZoneA<-Y", "ZoneA<-X"}));
}

TEST_F(Trigger, EnterEventsArriveInsideThePhysicsStepBeforeUpdates) {
  struct SeenInUpdate : Behaviour {
    std::size_t seen = 0;
    void update() override { seen = entries().size(); }
  };
  zone("Zone", Vec3(0.0f));
  auto* watcher = object("Watcher", Vec3(50.0f))->addComponent<SeenInUpdate>();
  GameObject* fist = object("Fist", Vec3(-3.0f, 0.0f, 0.0f));
  sphere(fist, 0.25f);
  t.step();
  fist->transform().localPosition.x = 0.0f;
  t.step();
  EXPECT_EQ(watcher->seen, 1u);
}

TEST_F(Trigger, ExactShapesDecideNotTheirBoundingBoxes) {
  // Sphere against a box corner: inside the box's bounding box, yet apart until truly touching.
  zone("Zone", Vec3(0.0f), Vec3(2.0f));
  GameObject* ball = object("Ball", Vec3(1.5f, 1.5f, 0.0f));
  sphere(ball, 0.6f);  // corner at (1,1): distance 0.707 > 0.6
  t.step(2);
  EXPECT_TRUE(entries().empty());
  ball->transform().localPosition = Vec3(1.4f, 1.4f, 0.0f);  // distance 0.566 < 0.6
  t.step();
  EXPECT_EQ(entries(), (std::vector<std::string>{"Zone<-Ball"}));

  // A capsule lying along X reaches with its cap, a rotated box with its corner.
  GameObject* rod = object("Rod", Vec3(-2.2f, 0.0f, 0.0f));
  auto* c = rod->addComponent<Collider>();
  c->shape = "capsule";
  c->radius = 0.25f;
  c->height = 2.0f;
  c->direction = 0;  // reaches x = -1.2 .. -3.2: apart
  GameObject* diamond = object("Diamond", Vec3(0.0f, -1.8f, 0.0f));
  diamond->transform().localRotation = glm::angleAxis(glm::radians(45.0f), kForward);  // corner 0.707 up
  box(diamond, Vec3(1.0f));  // top corner at -1.093: apart from the zone's bottom at -1
  t.step(2);
  EXPECT_EQ(entries().size(), 1u);
  rod->transform().localPosition.x = -1.9f;             // cap reaches -0.9
  diamond->transform().localPosition.y = -1.6f;         // corner at -0.893
  t.step();
  EXPECT_EQ(entries(), (std::vector<std::string>{"Zone<-Ball", "Zone<-Rod", "Zone<-Diamond"}));
}

TEST_F(Trigger, ScaledVolumesFollowTheirObjects) {
  zone("Zone", Vec3(0.0f));
  GameObject* holder = object("Holder", Vec3(2.0f, 0.0f, 0.0f));
  holder->transform().localScale = Vec3(2.0f);
  GameObject* ball = object("Ball", Vec3(0.0f), holder);
  sphere(ball, 0.4f);  // radius 0.8 at x = 2: apart (zone ends at 0.5)
  t.step();
  EXPECT_TRUE(entries().empty());
  holder->transform().localScale = Vec3(4.0f);  // radius 1.6: reaches 0.4
  t.step();
  EXPECT_EQ(entries(), (std::vector<std::string>{"Zone<-Ball"}));
}

TEST_F(Trigger, ADestroyedVolumeLeavesNoDanglingPair) {
  struct Remover : Behaviour {
    void onTriggerEnter(Collider& other) override { kb::destroy(&other.gameObject()); }
  };
  GameObject* bin = zone("Bin", Vec3(0.0f));
  bin->addComponent<Remover>();
  for (int i = 0; i < 3; ++i) sphere(object("Litter", Vec3(0.1f * static_cast<float>(i))), 0.2f);
  t.step(3);
  EXPECT_EQ(entries().size(), 3u);
  EXPECT_EQ(physics().colliderCount(), 1u);
  sphere(object("More", Vec3(0.0f)), 0.2f);
  t.step(2);
  EXPECT_EQ(entries().back(), "Bin<-More");
}

// ---- layers --------------------------------------------------------------------------------

struct LayerCase {
  const char* name;
  std::vector<std::string> ignore, only;
  bool meets;
  friend void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.name; }
};

class Layers : public PhysicsTest, public ::testing::WithParamInterface<LayerCase> {};

TEST_P(Layers, RulesKeepPairsApart) {
  auto* rules = object("Rules", Vec3(100.0f))->addComponent<CollisionLayers>();
  rules->ignore = GetParam().ignore;
  rules->only = GetParam().only;
  zone("Zone", Vec3(0.0f), Vec3(1.0f), "PlayerZone");
  GameObject* fist = object("Fist", Vec3(-3.0f, 0.0f, 0.0f));
  sphere(fist, 0.25f, true, "PlayerLimbs");
  t.step();
  fist->transform().localPosition.x = 0.0f;
  t.step(2);
  EXPECT_EQ(std::count(entries().begin(), entries().end(), "Zone<-Fist"), GetParam().meets ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rules, Layers,
    ::testing::Values(LayerCase{"NoRules", {}, {}, true}, LayerCase{"Ignored", {"PlayerLimbs, PlayerZone"}, {}, false},
                      LayerCase{"IgnoredEitherWayRound", {"PlayerZone,PlayerLimbs"}, {}, false},
                      LayerCase{"OtherPairIgnored", {"PlayerLimbs, EnemyLimbs"}, {}, true},
                      LayerCase{"OnlyOthers", {}, {"PlayerLimbs: EnemyZone, Markers"}, false},
                      LayerCase{"OnlyIncludesIt", {}, {"PlayerLimbs: EnemyZone, PlayerZone"}, true},
                      LayerCase{"OnlyOnTheZoneSide", {}, {"PlayerZone: EnemyLimbs"}, false},
                      LayerCase{"UnreadableRuleLeftOut", {"PlayerLimbs"}, {"PlayerLimbs EnemyZone"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Trigger, LayerRulesMayChangeWhileRunning) {
  auto* rules = object("Rules", Vec3(100.0f))->addComponent<CollisionLayers>();
  rules->ignore = {"Limbs, Zone"};
  zone("Zone", Vec3(0.0f), Vec3(1.0f), "Zone");
  sphere(object("Fist", Vec3(0.0f)), 0.25f, false, "Limbs");
  t.step(2);
  EXPECT_TRUE(entries().empty());
  rules->ignore.clear();
  t.step(2);
  EXPECT_EQ(entries(), (std::vector<std::string>{"Zone<-Fist"}));
  rules->ignore = {"Zone, Limbs"};  // kept apart again: the fist has left
  t.step(2);
  kb::destroy(&rules->gameObject());  // with the rules gone every layer meets again
  t.step(3);
  EXPECT_EQ(entries(), (std::vector<std::string>{"Zone<-Fist", "Zone<-Fist"}));
}

TEST_F(Trigger, AFightersOwnLimbsNeverStrikeItsOwnZone) {
  // The fighter's body carries its hit zone and, on a bone, its fist: one body, no contact.
  GameObject* fighter = object("Fighter", Vec3(0.0f));
  body(fighter, false)->setConstraints(FreezeAll);
  GameObject* zoneObj = object("OwnZone", Vec3(0.0f, 1.0f, 0.0f), fighter);
  box(zoneObj, Vec3(1.0f), true);
  zoneObj->addComponent<EnterRecorder>();
  sphere(object("OwnFist", Vec3(0.0f, 1.0f, 0.3f), fighter), 0.2f, true);
  // The other fighter's fist, no body of its own, does strike.
  sphere(object("OtherFist", Vec3(0.0f, 1.0f, 0.45f)), 0.2f, true);
  t.step(3);
  EXPECT_EQ(entries(), (std::vector<std::string>{"OwnZone<-OtherFist"}));
}

TEST(CollisionLayerRules, MeetsIsSymmetricAndDefaultsToMeeting) {
  CollisionLayers l;
  l.ignore = {" A , B "};
  l.only = {"C: D"};
  EXPECT_FALSE(l.meets("A", "B"));
  EXPECT_FALSE(l.meets("B", "A"));
  EXPECT_TRUE(l.meets("A", "A"));
  EXPECT_TRUE(l.meets("C", "D"));
  EXPECT_TRUE(l.meets("D", "C"));
  EXPECT_FALSE(l.meets("C", "C"));
  EXPECT_FALSE(l.meets("A", "C"));
  EXPECT_FALSE(l.meets("C", "A"));
  EXPECT_TRUE(l.meets("A", "D"));
  l.only = {"C D"};
  EXPECT_EQ(l.unreadableRules().size(), 1u);
  EXPECT_TRUE(l.meets("C", "C"));
}

}  // namespace
}  // namespace kb::test

namespace kb::test {
namespace {

TEST_F(Trigger, ASceneChangeLeavesNothingBehindAndTheNextSceneWorks) {
  zone("Zone", Vec3(0.0f));
  sphere(object("Fist", Vec3(0.0f)), 0.2f);
  t.step();
  EXPECT_EQ(physics().colliderCount(), 2u);
  scene = &t.newScene("Next");
  EXPECT_EQ(physics().colliderCount(), 0u);
  zone("Zone2", Vec3(0.0f));
  sphere(object("Fist2", Vec3(0.0f)), 0.2f);
  t.step();
  EXPECT_EQ(entries(), (std::vector<std::string>{"Zone<-Fist", "Zone2<-Fist2"}));
}

TEST(PhysicsInstall, ComponentsAlreadyInTheSceneJoinTheWorld) {
  entries().clear();
  registerPhysicsTypes();
  TestEngine t;
  Scene& s = t.newScene("Early");
  GameObject* z = s.createObject("Zone");
  z->addComponent<Collider>()->isTrigger = true;
  z->addComponent<EnterRecorder>();
  s.createObject("Fist")->addComponent<Collider>();
  installPhysicsSystem(t.engine());
  installPhysicsSystem(t.engine());  // a second install changes nothing
  t.step();
  EXPECT_EQ(t.engine().system<PhysicsSystem>()->colliderCount(), 2u);
  EXPECT_EQ(entries(), (std::vector<std::string>{"Zone<-Fist"}));
}

}  // namespace
}  // namespace kb::test
