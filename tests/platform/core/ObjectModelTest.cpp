// Handles, the static instance pattern, finding objects, transforms and copies.
#include <gtest/gtest.h>

#include "platform/core/Behaviour.h"
#include "platform/core/Reflect.h"
#include "support/TestEngine.h"

namespace kb {
namespace {

// Checks the object model through a small behaviour that claims a static handle when it wakes. The
// tests build scenes on the fixture's engine, then look at handle lifetime, lookup by path, name
// and tag, parented transforms and instantiated copies. The handle is static, so it outlives each
// test's engine and has to read empty once its scene is gone.
class Boss : public Behaviour {
 public:
  static Handle<Boss> instance;
  int hp = 10;
  Handle<GameObject> target;
  void awake() override {
    // First come, first served: a second live Boss leaves the handle alone, while one that wakes
    // after the old scene has gone finds it empty and takes it.
    if (!instance) instance = this;
  }
  template <class R>
  static void reflect(R& r) {
    r.field("hp", &Boss::hp);
    r.field("target", &Boss::target);
  }
};
Handle<Boss> Boss::instance;

struct ObjectModel : ::testing::Test {
  void SetUp() override { test::TestEngine::reg<Boss>("Boss"); }
  test::TestEngine t;
};

TEST_F(ObjectModel, InstanceIsClaimedOnlyWhenEmptyAndReadsEmptyAfterItsSceneGoes) {
  Scene& s = t.newScene("One");
  Boss* first = s.createObject("A")->addComponent<Boss>();
  Boss* second = s.createObject("B")->addComponent<Boss>();
  EXPECT_EQ(Boss::instance.get(), first);
  (void)second;
  t.newScene("Two");
  EXPECT_FALSE(Boss::instance);
  Boss* third = t.scene().createObject("C")->addComponent<Boss>();
  EXPECT_EQ(Boss::instance.get(), third);
}

TEST_F(ObjectModel, FindsByNamePathAndTagInSceneOrder) {
  Scene& s = t.newScene();
  GameObject* a = s.createObject("A");
  GameObject* b = s.createObject("B", a);
  GameObject* c = s.createObject("C");
  b->tag = "Player";
  c->tag = "Player";
  GameObject* hidden = s.createObject("H", a);
  hidden->tag = "Player";
  hidden->setActive(false);
  EXPECT_EQ(s.findByPath("A/B"), b);
  EXPECT_EQ(s.findByPath("A/H"), hidden);  // paths find hidden objects
  EXPECT_EQ(s.find("H"), nullptr);         // names find active ones only
  // The inactive H carries the tag too but is left out, so just B and C come back.
  EXPECT_EQ(s.findAllWithTag("Player"), (std::vector<GameObject*>{b, c}));
  EXPECT_EQ(b->path(), "A/B");
  EXPECT_EQ(b->parent(), a);
}

TEST_F(ObjectModel, WorldTransformsFollowParents) {
  Scene& s = t.newScene();
  GameObject* p = s.createObject("P");
  p->transform().localPosition = {1, 0, 0};
  p->transform().localRotation = fromEulerDegrees({0, 90, 0});
  GameObject* c = s.createObject("C", p);
  c->transform().localPosition = {0, 0, 1};
  // Turning 90 degrees about Y takes the child's local (0, 0, 1) to (1, 0, 0); adding the parent's
  // (1, 0, 0) gives (2, 0, 0).
  const Vec3 w = c->transform().position();
  EXPECT_NEAR(w.x, 2.0f, 1e-5);
  EXPECT_NEAR(w.z, 0.0f, 1e-5);
  c->transform().setPosition({5, 1, 5});
  EXPECT_NEAR(c->transform().position().y, 1.0f, 1e-5);
  const Vec3 f = lookRotation({1, 0, 0}) * kForward;
  EXPECT_NEAR(f.x, 1.0f, 1e-5);
}

TEST_F(ObjectModel, CopyKeepsFieldsAndPointsInnerReferencesIntoTheCopy) {
  Scene& s = t.newScene();
  GameObject* outside = s.createObject("Outside");
  GameObject* tmpl = s.createObject("T");
  GameObject* inner = s.createObject("Inner", tmpl);
  Boss* b = tmpl->addComponent<Boss>();
  b->hp = 7;
  b->target = inner;
  Boss* b2 = inner->addComponent<Boss>();
  // This target lies outside the copied tree, so the copy must go on pointing at the original
  // object, unlike b's target above.
  b2->target = outside;
  GameObject* copy = t.engine().instantiate(*tmpl);
  Boss* cb = copy->getComponent<Boss>();
  ASSERT_NE(cb, nullptr);
  EXPECT_EQ(cb->hp, 7);
  EXPECT_EQ(cb->target.get(), copy->child("Inner"));
  EXPECT_EQ(copy->child("Inner")->getComponent<Boss>()->target.get(), outside);
}

}  // namespace
}  // namespace kb
