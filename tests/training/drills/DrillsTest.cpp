// Drills and props of the training scenes: the punching bag, taunt buttons, the barbell, the two
// disposal volumes, the looping effect and the effect placer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Binding.h"
#include "platform/physics/Collider.h"
#include "training/TrainingFixture.h"
#include "training/drills/DestroyBtn.h"
#include "training/drills/PunchingBagCtrl.h"
#include "training/drills/SFXCtrl.h"
#include "training/drills/SFXSpawner.h"
#include "training/drills/barbellSFX.h"
#include "training/drills/buzzerGarbage.h"
#include "training/drills/taunt.h"

namespace kb {
namespace {

// Each test gets its own engine and an empty scene. No physics system is installed, so the volume
// tests call onTriggerEnter directly with a collider made by thing().
struct Drills : ::testing::Test {
  void SetUp() override {
    test::registerForTraining();
    s = &t.newScene("Gym");
  }
  // An object with a collider, as something entering a volume.
  Collider* thing(const std::string& name, const std::string& tag = "Untagged") {
    GameObject* o = s->createObject(name);
    o->tag = tag;
    return o->addComponent<Collider>();
  }
  test::TestEngine t;
  Scene* s = nullptr;
};

float yawDegrees(const Quat& q) { return toEulerDegrees(q).y; }

// The turn is an eased one: each idle frame covers 0.3 of the angle that is left, and any other
// animator state leaves the rotation alone.
TEST_F(Drills, PunchingBagTurnsTowardItsTargetOnlyWhileTheFighterIsIdle) {
  GameObject* boxer = s->createObject("Boxer");
  Animator* boxerAnim = boxer->addComponent<Animator>();
  GameObject* target = s->createObject("Target");
  target->transform().setPosition({10.0f, 5.0f, 0.0f});  // to the right, and above: height is ignored
  GameObject* bag = s->createObject("Bag");
  auto* ctrl = bag->addComponent<PunchingBagCtrl>();
  ctrl->Boxer = boxer;
  ctrl->EnemyTarget = target;

  boxerAnim->setCurrentState("jab");
  t.run(1.0);
  // Exact comparison works because the rotation has not been written at all, so no rounding can
  // have crept in.
  EXPECT_EQ(bag->transform().rotation(), Quat(1.0f, 0.0f, 0.0f, 0.0f)) << "no turn while punching";

  boxerAnim->setCurrentState("Idle");
  t.step();
  // The target lies at a yaw of 90 degrees, so the first idle frame should reach 0.3 * 90 = 27
  // degrees.
  const Quat once = slerp(Quat(1.0f, 0.0f, 0.0f, 0.0f), lookRotation({1.0f, 0.0f, 0.0f}), 0.3f);
  EXPECT_NEAR(yawDegrees(bag->transform().rotation()), yawDegrees(once), 1e-3);
  // With 0.7 of the angle left after each frame, 61 frames leave 90 * 0.7^61 degrees, far below
  // the tolerance used here.
  t.step(60);
  const Vec3 facing = bag->transform().forward();
  EXPECT_NEAR(facing.x, 1.0f, 1e-4);
  EXPECT_NEAR(facing.y, 0.0f, 1e-4);
}

TEST_F(Drills, PunchingBagMoveGoesToThePlayerAndWatchesItFromThenOn) {
  GameObject* dummy = s->createObject("Dummy");
  Animator* dummyAnim = dummy->addComponent<Animator>();
  GameObject* player = s->createObject("Player");
  player->tag = "Player";
  Animator* playerAnim = player->addComponent<Animator>();
  playerAnim->recordCalls(true);
  GameObject* target = s->createObject("Target");
  // Behind the bag, so that a turn toward it could not be mistaken for the starting rotation.
  target->transform().setPosition({0.0f, 0.0f, -10.0f});
  GameObject* bag = s->createObject("Bag");
  auto* ctrl = bag->addComponent<PunchingBagCtrl>();
  ctrl->Boxer = dummy;
  ctrl->EnemyTarget = target;
  // Keeps the bag still during the first frame. The last check compares against the untouched
  // rotation and would fail if this frame had already turned it.
  dummyAnim->setCurrentState("jab");
  t.step();
  // The operation is called by name with a JSON argument. It sets the trigger on the object tagged
  // "Player" and also replaces the Boxer assigned above.
  callOperation(*ctrl, "makeMove", Json("roundKick"));
  EXPECT_EQ(playerAnim->recordedCalls(), std::vector<std::string>{"set:roundKick"});
  EXPECT_EQ(ctrl->Boxer.get(), player);
  // The two states are now opposite: the old boxer would let the bag turn, the player forbids it.
  // A bag still watching the dummy would therefore rotate during the next second.
  dummyAnim->setCurrentState("Idle");
  playerAnim->setCurrentState("roundKick");
  t.run(1.0);
  EXPECT_EQ(bag->transform().rotation(), Quat(1.0f, 0.0f, 0.0f, 0.0f)) << "the player's state now decides";
}

TEST_F(Drills, TauntPlaysOnTheKnightAndTheButtonGoesFourPointTwoSecondsAfterItsFirstUse) {
  GameObject* knight = s->createObject("Hero Knight");
  Animator* anim = knight->addComponent<Animator>();
  anim->recordCalls(true);
  // The knight is hidden before the button exists, so the taunt has to find an inactive object and
  // show it.
  knight->setActive(false);
  GameObject* button = s->createObject("TauntButton");
  auto* tb = button->addComponent<taunt>();
  tb->comboSFX = button->addComponent<AudioSource>();
  t.step();
  callOperation(*tb, "makeMove", Json("taunt1"));
  EXPECT_TRUE(knight->activeSelf()) << "the taunt shows the knight";
  EXPECT_FALSE(tb->comboSFX->isPlaying());
  t.run(2.0);
  // Both operations set the same trigger, but only makeMove2 plays the sound. This second use must
  // not restart the removal delay.
  callOperation(*tb, "makeMove2", Json("taunt1"));
  EXPECT_TRUE(tb->comboSFX->isPlaying());
  EXPECT_EQ(anim->recordedCalls(), (std::vector<std::string>{"set:taunt1", "set:taunt1"}));
  Handle<GameObject> gone(button);
  // 2.0 seconds have passed since the first use, so 2.2 remain of the 4.2. Stopping one frame
  // short pins the removal to the very next step.
  t.run(2.2 - 1.0 / 60);
  EXPECT_TRUE(gone);
  t.step();
  EXPECT_FALSE(gone);
  EXPECT_TRUE(knight->alive());
}

// The check looks at which tags exist in the scene, not at the collider that came in. The first
// four tags count as limbs, and "Untagged" is the counterexample.
TEST_F(Drills, BarbellSoundsWhileAnyPlayerLimbExists) {
  for (const char* tag : {"RKick", "playerRHand", "playerHand", "Lkick", "Untagged"}) {
    SCOPED_TRACE(tag);
    // A new scene per tag, since a limb left over from the previous pass would make the bar sound
    // in the "Untagged" case. The fixture pointer has to follow, because thing() creates its
    // objects through it.
    Scene& scene = t.newScene("Gym");
    s = &scene;
    GameObject* bar = s->createObject("Bar");
    auto* b = bar->addComponent<barbellSFX>();
    b->hitSFx = bar->addComponent<AudioSource>();
    GameObject* limb = s->createObject("Limb");
    limb->tag = tag;
    Collider* other = thing("Plate");  // what touches the bar does not matter
    const std::size_t mark = Log::written();
    b->onTriggerEnter(*other);
    const bool limbs = std::string(tag) != "Untagged";
    EXPECT_EQ(b->hitSFx->isPlaying(), limbs);
    EXPECT_EQ(test::logCount(mark, "BarBellHittingSFX"), limbs ? 1 : 0);
  }
}

TEST_F(Drills, BuzzerSoundsOnlyForTargetsAndRemovesNothing) {
  GameObject* bin = s->createObject("Bin");
  AudioSource* own = bin->addComponent<AudioSource>();
  auto* buzzer = bin->addComponent<buzzerGarbage>();
  t.step();  // takes its own audio source
  Collider* glove = thing("Glove", "playerHand");
  buzzer->onTriggerEnter(*glove);
  EXPECT_FALSE(own->isPlaying());
  Collider* target = thing("Target", "DanceBtns");
  buzzer->onTriggerEnter(*target);
  EXPECT_TRUE(own->isPlaying());
  // Destruction takes effect by the end of a frame, so without this step the two alive checks
  // would pass even if a removal had been requested.
  t.step();
  EXPECT_TRUE(target->alive());
  EXPECT_TRUE(glove->alive());
}

// The condition and the victim are different objects: a tagged target anywhere in the scene
// enables the volume, and what gets removed is the object that entered.
TEST_F(Drills, DestroyBtnRemovesWhateverEntersWhileATargetExists) {
  GameObject* bin = s->createObject("Bin");
  auto* d = bin->addComponent<DestroyBtn>();
  d->buzzSfx = bin->addComponent<AudioSource>();
  Collider* glove = thing("Glove", "playerHand");
  // Taken while the glove exists, because the collider pointer must not be used once the glove has
  // been removed.
  Handle<GameObject> gloveObj(&glove->gameObject());

  // No target in the scene: nothing happens.
  d->onTriggerEnter(*glove);
  t.step();
  EXPECT_TRUE(gloveObj);
  EXPECT_FALSE(d->buzzSfx->isPlaying());

  // A target somewhere in the scene: the glove itself goes.
  GameObject* target = s->createObject("Target");
  target->tag = "DanceBtns";
  d->onTriggerEnter(*glove);
  // The buzz starts inside the call itself, while the removal shows only after the following step.
  EXPECT_TRUE(d->buzzSfx->isPlaying());
  t.step();
  EXPECT_FALSE(gloveObj);
  EXPECT_TRUE(target->alive());
}

TEST_F(Drills, SFXSpawnerLoopsCopiesThatLiveDelayPlusTheParticleDuration) {
  GameObject* tmpl = s->createObject("Spark");
  tmpl->setActive(false);
  GameObject* spot = s->createObject("Spot");
  spot->transform().setPosition({3.0f, 1.0f, 2.0f});
  // Turned on purpose: the copies are expected at this position but with no rotation, so the
  // spot's own turn must not carry over to them.
  spot->transform().setRotation(fromEulerDegrees({0.0f, 90.0f, 0.0f}));
  auto* ps = spot->addComponent<ParticleSystem>();
  ps->duration = 0.5f;
  auto* sp = spot->addComponent<SFXSpawner>();
  sp->SFX = tmpl;
  sp->particles = ps;
  sp->spawnDelay = 1.0f;

  std::vector<int> madeAt;
  std::vector<Handle<GameObject>> copies;
  for (int f = 1; f <= 200; ++f) {
    const std::size_t before = s->root().children().size();
    t.step();
    // New copies are appended to the root, so those made in this frame start at the old size. That
    // holds as long as no copy is removed in a frame that makes one. Here copies appear at frames
    // 1, 62, 123 and 184, and each lives about 90 frames, so the first two go near frames 91 and
    // 152.
    for (std::size_t i = before; i < s->root().children().size(); ++i) {
      GameObject* c = s->root().children()[i].get();
      if (c->name != "Spark") continue;
      madeAt.push_back(f);
      copies.emplace_back(c);
      EXPECT_EQ(c->transform().position(), Vec3(3.0f, 1.0f, 2.0f));
      EXPECT_EQ(c->transform().rotation(), Quat(1.0f, 0.0f, 0.0f, 0.0f));
    }
  }
  // The first copy in the first frame, then one in the frame after each one-second wait ends.
  ASSERT_GE(madeAt.size(), 3u);
  EXPECT_EQ(madeAt[0], 1);
  EXPECT_EQ(madeAt[1], 62);
  EXPECT_EQ(madeAt[2], 123);
  // The first copy lives its wait plus the half-second of sparks.
  EXPECT_TRUE(copies.size() >= 3 && !copies[0] && !copies[1]);
  // The last copy is from frame 184, only 16 frames before the loop ends, so it must still be
  // there.
  EXPECT_TRUE(copies.back());
}

TEST_F(Drills, SFXCtrlPlacesItsEffectsAndNamesAMissingCoinEffect) {
  GameObject* coin = s->createObject("Coin");
  GameObject* boom = s->createObject("Boom");
  GameObject* ctrlObj = s->createObject("Effects");
  auto* ctrl = ctrlObj->addComponent<SFXCtrl>();
  // The shared instance is set as soon as the component is added, before a frame has run.
  EXPECT_EQ(SFXCtrl::instance.get(), ctrl);
  ctrl->sfx.sfx_coin_pickup = coin;
  ctrl->sfx.sfx_enemy_explosion = boom;

  const std::size_t mark = Log::written();
  // Copies are made within the call and appended to the root, so the old size is the index of the
  // first one and no step is needed.
  const std::size_t before = s->root().children().size();
  ctrl->ShowCoinSparkle({1.0f, 2.0f, 3.0f});
  ctrl->EnemyExplosion({4.0f, 5.0f, 6.0f});
  ctrl->ShowBulletSparkle({0.0f, 0.0f, 0.0f});  // no template: nothing, and no message
  ASSERT_EQ(s->root().children().size(), before + 2);
  EXPECT_EQ(s->root().children()[before]->name, "Coin");
  EXPECT_EQ(s->root().children()[before]->transform().position(), Vec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(s->root().children()[before + 1]->name, "Boom");
  EXPECT_EQ(s->root().children()[before + 1]->transform().position(), Vec3(4.0f, 5.0f, 6.0f));
  EXPECT_TRUE(Log::since(mark).empty());

  ctrl->sfx.sfx_coin_pickup = nullptr;
  // An unassigned coin effect is reported in the log, unlike the bullet effect above, and neither
  // makes an object.
  ctrl->ShowCoinSparkle({1.0f, 2.0f, 3.0f});
  EXPECT_EQ(test::logCount(mark, "you forgot to assign sfx coin pickup effect in the inspector"), 1);
  EXPECT_EQ(s->root().children().size(), before + 2);
}

// "@Coin" refers to an entry under resources. The fields end up pointing at the templates
// themselves, and a field left out of the file stays empty.
TEST_F(Drills, EffectRecordLoadsFromASceneFile) {
  Json doc = Json::parse(R"({
    "objects": [ { "name": "Effects", "components": [ { "type": "SFXCtrl",
      "sfx": { "sfx_coin_pickup": "@Coin", "sfx_enemy_explosion": "@Boom" } } ] } ],
    "resources": { "Coin": { "name": "Coin" }, "Boom": { "name": "Boom" } } })");
  Scene& scene = test::loadScene(t, "Gym", doc);
  auto* ctrl = test::componentAt<SFXCtrl>(scene, "Effects");
  ASSERT_NE(ctrl, nullptr);
  EXPECT_EQ(ctrl->sfx.sfx_coin_pickup.get(), scene.templateNamed("Coin"));
  EXPECT_EQ(ctrl->sfx.sfx_enemy_explosion.get(), scene.templateNamed("Boom"));
  EXPECT_FALSE(ctrl->sfx.sfx_bullet_pickup);
  ctrl->ShowCoinSparkle({0.0f, 1.0f, 0.0f});
  EXPECT_NE(scene.find("Coin"), nullptr);
}

}  // namespace
}  // namespace kb
