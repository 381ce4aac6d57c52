// Hit zones under the physics world: a fist held inside strikes once, and again only after it
// has left and come back; a switched-off player zone takes nothing.
#include <gtest/gtest.h>

#include "bout/BoutTestScene.h"
#include "bout/hits/enemyCollision.h"
#include "bout/hits/playerCollision.h"

namespace kb {
namespace {

// Makes the object itself the striking volume: a test later moves the object's localPosition and
// the sphere goes with it.
Collider* sphere(GameObject* o, const std::string& tag, Vec3 at) {
  o->tag = tag;
  o->transform().localPosition = at;
  Collider* c = o->addComponent<Collider>();
  c->shape = "sphere";
  c->radius = 0.2f;
  c->isTrigger = true;
  return c;
}

TEST(HitContacts, AFistHeldInsideStrikesOnceUntilItLeaves) {
  test::registerBout();
  test::resetBoutStatics();
  test::TestEngine t;
  installPhysicsSystem(t.engine());
  Scene& s = t.newScene("Match1");
  test::PlayerRig p = test::addPlayer(s, Vec3(0.0f, 0.0f, -5.0f));
  auto o = test::addOpponent<enemyController>(s, p.obj, Vec3(0.0f));
  // A state other than "Idle" keeps this opponent from choosing moves or turning, so its own
  // behaviour does not disturb the count of blows.
  o.anim->setCurrentState("hook");
  GameObject* zone = s.createObject("Zone", o.obj);
  Collider* z = zone->addComponent<Collider>();
  z->isTrigger = true;
  zone->addComponent<enemyCollision>();
  GameObject* fist = s.createObject("Fist");
  sphere(fist, "playerHand", Vec3(3.0f, 0.0f, 0.0f));
  // One frame with the fist three units away, so that the move to 0.2 is an entry and not a
  // contact present from the start.
  t.step();
  fist->transform().localPosition = Vec3(0.2f, 0.0f, 0.0f);
  t.run(1.0);
  EXPECT_EQ(o.k->enemyHealth, 96) << "one blow for one entry";
  // The fist must spend frames outside before it returns: 100 - 4 = 96 after the first entry, then
  // 96 - 4 = 92 after the second.
  fist->transform().localPosition = Vec3(3.0f, 0.0f, 0.0f);
  t.step(2);
  fist->transform().localPosition = Vec3(0.0f, 0.2f, 0.0f);
  t.step(2);
  EXPECT_EQ(o.k->enemyHealth, 92) << "a new entry strikes again";
}

TEST(HitContacts, ThePlayersZoneSwitchedOffAtAKnockdownTakesNoBlows) {
  test::registerBout();
  test::resetBoutStatics();
  test::TestEngine t;
  installPhysicsSystem(t.engine());
  Scene& s = t.newScene("Match1");
  test::PlayerRig p = test::addPlayer(s);
  p.m0->isTrigger = true;  // the body collider is the player's hit zone
  p.m0->gameObject().addComponent<playerCollision>();
  GameObject* fist = s.createObject("EnemyFist");
  sphere(fist, "EnemyRHand", Vec3(3.0f, 0.0f, 0.0f));
  t.step();
  p.f->SetAllMeshColliders(false);
  fist->transform().localPosition = Vec3(0.0f);
  t.step(3);
  EXPECT_EQ(p.f->Health, 100);
  // Out again while the zone is still off, so the blow after WaitForMe comes from a fresh entry
  // and costs 4 of the 100.
  fist->transform().localPosition = Vec3(3.0f, 0.0f, 0.0f);
  t.step(2);
  p.f->WaitForMe();
  fist->transform().localPosition = Vec3(0.0f);
  t.step(3);
  EXPECT_EQ(p.f->Health, 96);
}

}  // namespace
}  // namespace kb
