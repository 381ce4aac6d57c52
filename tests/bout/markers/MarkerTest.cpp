// Impact markers: which limbs they answer, how long graphics show, and the effect copies.
#include <gtest/gtest.h>

#include "bout/markers/MarkerTypes.h"
#include "bout/markers/PlayerImpact.h"
#include "bout/markers/ShowImpact.h"
#include "platform/anim/AnimTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"
#include "support/TestEngine.h"

namespace kb {
namespace {

// Sends tagged limbs into the two impact markers and checks what they log, when their graphics
// hide and how many effect copies exist. marker() builds a marker wired to the shared effect,
// limb() supplies the collider that enters it, and effectCopies() counts live copies by name. Time
// moves only when a test steps the engine, which lets the timing tests stop on a chosen frame.
struct Markers : ::testing::Test {
  void SetUp() override {
    registerMarkerTypes();
    registerAnimTypes();
    registerAudioTypes();
    registerPhysicsTypes();
    Scene& s = t.newScene("Match1");
    auto tmpl = std::make_unique<GameObject>("Spark");  // a named resource, as "@Spark"
    tmpl->addComponent<ParticleSystem>()->duration = 0.25f;
    // The plain pointer is taken before the move, because the scene owns the template from the
    // next line on.
    effect = tmpl.get();
    s.addTemplate(std::move(tmpl));
    g1 = s.createObject("G1");
    g2 = s.createObject("G2");
    // Both graphics start hidden, so finding one active later shows that an impact raised it.
    g1->setActive(false);
    g2->setActive(false);
  }
  template <class M>
  M* marker(const std::string& name) {
    GameObject* o = t.scene().createObject(name);
    // Position and rotation are both away from their defaults, so a test can tell which of them an
    // effect copy takes over.
    o->transform().localPosition = {1, 2, 3};
    o->transform().localRotation = fromEulerDegrees({0, 45, 0});
    auto* anim = o->addComponent<Animator>();
    auto* m = o->addComponent<M>();
    m->anim = anim;
    m->SFX = effect;
    m->particles = effect->getComponent<ParticleSystem>();
    return m;
  }
  Collider& limb(const std::string& tag) {
    GameObject* o = t.scene().createObject("Limb" + tag);
    o->tag = tag;
    return *o->addComponent<Collider>();
  }
  int effectCopies() {
    int n = 0;
    t.scene().forEachObject([&](GameObject& o) { n += (o.name == "Spark"); });
    return n;
  }
  test::TestEngine t;
  GameObject* effect = nullptr;
  GameObject* g1 = nullptr;
  GameObject* g2 = nullptr;
};

// The two markers share only \"RKick\"; otherwise one answers the opponent's hands and the other
// the player's. An answer is seen as exactly one more log line, counted separately for each
// marker.
TEST_F(Markers, EachMarkerAnswersItsOwnLimbTagsOnly) {
  struct Case {
    const char* tag;
    bool player;
    bool show;
  } cases[] = {{"EnemyRHand", true, true}, {"EnemyLHand", true, false}, {"RKick", true, true},
               {"playerLHand", false, true}, {"playerRHand", false, true}, {"playerHand", false, false},
               {"Lkick", false, false}, {"enemyrhand", false, false}};
  auto* p = marker<PlayerImpact>("PM");
  auto* s = marker<ShowImpact>("SM");
  for (const auto& c : cases) {
    const std::size_t before = Log::written();
    p->onTriggerEnter(limb(c.tag));
    EXPECT_EQ(Log::written() - before, c.player ? 1u : 0u) << c.tag;
    const std::size_t mid = Log::written();
    s->onTriggerEnter(limb(c.tag));
    EXPECT_EQ(Log::written() - mid, c.show ? 1u : 0u) << c.tag;
  }
}

TEST_F(Markers, TwoImpactsHalfASecondApartHideTheGraphicsAtPointNineAndOnePointFour) {
  auto* m = marker<ShowImpact>("SM");
  m->pSystems = g1;
  m->pSystems2 = g2;
  t.step();  // start: the animator goes off
  Animator* anim = m->anim.get();
  EXPECT_FALSE(anim->enabled);
  // Start has switched the animator off, so it is switched on by hand; finding it off later then
  // cannot be a leftover from start.
  anim->enabled = true;
  m->onTriggerEnter(limb("playerRHand"));  // at 1/60 s
  EXPECT_TRUE(g1->activeSelf());
  EXPECT_EQ(Log::lines().back(), "Showingimpact");
  t.run(0.5);
  m->onTriggerEnter(limb("RKick"));  // at 0.5 + 1/60 s
  EXPECT_EQ(effectCopies(), 1);  // the first impact's copy went after 0.25 s; this is the second's
  // Ends one frame short of 0.9 s after the first impact, so the graphic must still show; the
  // single step that follows reaches the limit.
  t.run(0.4 - 1.0 / 60.0);
  EXPECT_TRUE(g1->activeSelf());
  t.step();  // 0.9 s after the first impact
  EXPECT_FALSE(g1->activeSelf());
  EXPECT_FALSE(g2->activeSelf());
  EXPECT_FALSE(anim->enabled);
  t.run(0.5);  // 1.4 s
  EXPECT_FALSE(g1->activeSelf());
}

TEST_F(Markers, CreationMakesOneEffectOnlyWhenAGraphicIsSetAndCopiesLiveForTheParticleDuration) {
  marker<PlayerImpact>("NoGraphics");
  EXPECT_EQ(effectCopies(), 0);
  auto* m = marker<PlayerImpact>("WithGraphic");
  m->pSystems2 = g2;
  // marker() fills in the fields after the component is added, too late for its creation, so
  // awake() is called again with the graphic in place.
  m->awake();  // as if created with the graphic set
  ASSERT_EQ(effectCopies(), 1);
  GameObject* copy = nullptr;
  t.scene().forEachObject([&](GameObject& o) {
    if (o.name == "Spark") copy = &o;
  });
  EXPECT_EQ(copy->transform().position(), (Vec3{1, 2, 3}));
  // The copy takes the marker's position but not its 45 degree turn: its rotation is the identity.
  EXPECT_EQ(copy->transform().rotation(), (Quat{1, 0, 0, 0}));
  m->onTriggerEnter(limb("EnemyLHand"));
  m->onTriggerEnter(limb("EnemyLHand"));
  // One copy from creation and one from each of the two impacts.
  EXPECT_EQ(effectCopies(), 3);
  t.run(0.25);
  EXPECT_EQ(effectCopies(), 1);  // the impact copies go after 0.25 s; the creation copy stays
}

}  // namespace
}  // namespace kb
