// A whole bout between two rigged fighters, fought only through the on-screen controls: the walk
// control is held, the jab button tapped, and every blow lands through the physics contacts of
// fists with hit zones. Nothing calls a fighter's reaction directly.
#include <gtest/gtest.h>

#include <filesystem>

#include "bout/BoutTestScene.h"
#include "bout/hits/enemyCollision.h"
#include "bout/hits/playerCollision.h"
#include "bout/input/HoldControls.h"
#include "platform/anim/AnimAssets.h"
#include "platform/anim/RigPrefab.h"
#include "platform/core/Binding.h"
#include "platform/physics/CollisionLayers.h"
#include "platform/ui/Button.h"

namespace kb {
namespace {

// Searches depth first and returns the first exact match in child order; the root's own name is
// not tested. The result is null when nothing matches, and the callers here use it unchecked, so
// each bone name they ask for must exist in the rig.
GameObject* bone(GameObject& root, const std::string& name) {
  for (const auto& c : root.children()) {
    if (c->name == name) return c.get();
    if (GameObject* g = bone(*c, name)) return g;
  }
  return nullptr;
}

// The real rig, clips and player controller, and the opponent's controller kept beside this test.
Catalogue ringCatalogue() {
  Catalogue c(defaultAssetDir());
  // The path is taken from this source file's own location, so the test needs its source directory
  // in place when it runs.
  c.add("controllers", "opponent", std::filesystem::path(__FILE__).parent_path() / "opponent.json");
  return c;
}

// The tag goes on the bone and the layer on the collider: the tag tells which limb this is, the
// layer decides which volumes it is tested against.
Collider* volume(GameObject* at, const std::string& tag, const std::string& layer, float radius) {
  at->tag = tag;
  Collider* c = at->addComponent<Collider>();
  c->shape = "sphere";
  c->radius = radius;
  c->isTrigger = true;
  c->layer = layer;
  return c;
}

Collider* zone(GameObject* chest, const std::string& layer) {
  Collider* c = chest->addComponent<Collider>();
  c->shape = "box";
  c->size = Vec3(0.8f, 1.3f, 0.5f);  // chest and head
  c->center = Vec3(0.0f, 0.45f, 0.0f);
  c->isTrigger = true;
  c->layer = layer;
  return c;
}

struct Ring {
  // The engine is declared first, so it is built before the rigs and destroyed after them.
  test::TestEngine t{ringCatalogue()};
  test::PlayerRig p;
  test::OpponentRig<enemyController> o;
  test::RefereeRig ref;
  GameObject* walkForward = nullptr;
  GameObject* jab = nullptr;
  int nextPointer = 1;

  Ring() {
    test::registerBout();
    test::resetBoutStatics();
    AnimAssets::clear();
    installPhysicsSystem(t.engine());
    installUiSystem(t.engine());
    installAnimationSystem(t.engine());
    Scene& s = t.newScene("RiggedBout");
    auto* layers = s.createObject("Layers")->addComponent<CollisionLayers>();
    // Each side's limbs test only the other side's hit zone.
    layers->only = {"PlayerLimbs: EnemyZone", "EnemyLimbs: PlayerZone"};
    auto rig = AnimAssets::rig(t.engine().catalogue(), "fighter");

    p = test::addPlayer(s);
    // The bones have to exist before bone() can find the chest, head, fists and foot that carry
    // the volumes below.
    buildRigBones(s, *p.obj, *rig);
    p.anim->controller = "fighter";
    p.anim->rig = "fighter";
    GameObject* chest = bone(*p.obj, "chest");
    p.f->M = {zone(chest, "PlayerZone"), volume(bone(*p.obj, "head"), "Untagged", "PlayerZone", 0.25f)};
    chest->addComponent<playerCollision>();
    volume(bone(*p.obj, "lFist"), "playerHand", "PlayerLimbs", 0.15f);
    volume(bone(*p.obj, "rFist"), "playerRHand", "PlayerLimbs", 0.15f);
    volume(bone(*p.obj, "rFoot"), "RKick", "PlayerLimbs", 0.15f);

    o = test::addOpponent<enemyController>(s, p.obj, Vec3(0.0f, 0.0f, 4.0f));
    o.obj->transform().localRotation = fromEulerDegrees({0.0f, 180.0f, 0.0f});
    o.body->isKinematic = true;
    o.body->useGravity = false;
    buildRigBones(s, *o.obj, *rig, {{"shorts", Color(0.75f, 0.15f, 0.15f, 1.0f)}});
    o.anim->controller = "opponent";
    o.anim->rig = "fighter";
    GameObject* ochest = bone(*o.obj, "chest");
    zone(ochest, "EnemyZone");
    ochest->addComponent<enemyCollision>();
    volume(bone(*o.obj, "lFist"), "EnemyLHand", "EnemyLimbs", 0.15f);
    volume(bone(*o.obj, "rFist"), "EnemyRHand", "EnemyLimbs", 0.15f);
    volume(bone(*o.obj, "lFoot"), "Lkick", "EnemyLimbs", 0.15f);
    volume(bone(*o.obj, "rFoot"), "RKick", "EnemyLimbs", 0.15f);
    p.f->EnemyTarget = o.obj;

    ref = test::addReferee(s);

    walkForward = s.createObject("WalkForward");
    walkForward->addComponent<walkForwardController>();
    walkForward->addComponent<PressControl>();
    jab = s.createObject("Jab");
    // The binding names its operation by text, so a click reaches Lpunch on the player's
    // fighterController through reflection.
    jab->addComponent<Button>()->onClick.push_back(Binding{Handle<GameObject>(p.obj), "fighterController", "Lpunch", nullptr});
    t.step();
  }

  // Pointer events as the frontend or the console sends them.
  int press(GameObject* control) {
    // Ids start at 1 and are not reused, which leaves 0 free to mean "no pointer" in the test's
    // walking variable.
    const int id = nextPointer++;
    t.engine().input().push(PointerDown{id, Vec2{0.0f}, Handle<GameObject>(control)});
    return id;
  }
  void release(int id) { t.engine().input().push(PointerUp{id}); }
  // press() is evaluated first as the argument of release(), so the down event is queued before
  // the up event, both ahead of the next step.
  void tap(GameObject* control) { release(press(control)); }

  // Measured on the ground plane: height is dropped, so a difference in the roots' y does not
  // count as distance.
  float distance() const {
    Vec3 d = o.obj->transform().position() - p.obj->transform().position();
    d.y = 0.0f;
    return glm::length(d);
  }
};

TEST(RiggedBout, ThePlayerWinsThroughTheControlsAndTheContacts) {
  Ring r;
  int walking = 0;  // the pointer holding the walk control, 0 when none
  std::size_t headBlows = 0, playerBlows = 0;
  // Marks the log after the ring's set-up, so that only lines written during the bout are counted
  // below.
  const std::size_t mark = Log::written();
  bool won = false;
  // At 60 frames a second the limit is 10800 frames, three minutes of game time; a bout not won by
  // then fails the assertion after the loop.
  for (int frame = 0; frame < 60 * 180 && !won; ++frame) {
    const bool far = r.distance() > 1.9f;
    // The control is pressed once on leaving range and held; the stored id is what lets the
    // release match that press.
    if (far && !walking) walking = r.press(r.walkForward);
    if (!far && walking) {
      r.release(walking);
      walking = 0;
    }
    // Tapping waits for "Idle", so a jab is not asked for while the previous one or a reaction is
    // still playing.
    if (!far && r.p.anim->currentState() == "Idle") r.tap(r.jab);
    r.t.step();
    won = r.p.levelComplete->activeSelf();
  }
  for (const auto& line : Log::since(mark)) {
    headBlows += line == "You hit enemy LHand";
    playerBlows += line == "EnemyHityou" || line == "You hit enemy Lkick";
  }
  ASSERT_TRUE(won) << "after " << Time::time() << " s: score " << GameContollers::playerScore << "-"
                   << r.ref.g->enemyScore << ", opponent health " << r.o.k->enemyHealth << ", player health "
                   << r.p.f->Health << ", head blows " << headBlows << ", blows taken " << playerBlows
                   << ", distance " << r.distance();
  // A head blow costs 4, so 22 leave 12 and the 23rd brings 8, a knockdown. Health is restored in
  // between, hence 2 * 23 = 46 for the two points.
  EXPECT_GE(headBlows, 46u) << "two knockdowns of 23 blows each, all through contacts";
  EXPECT_GE(playerBlows, 1u) << "the opponent's limbs reached the player's hit zone too";
  EXPECT_EQ(GameContollers::playerScore, 0) << "the win zeroed the bout";
  EXPECT_TRUE(GameContollers::allowMovement);
  EXPECT_GE(ReplayRequests::requests().size(), 2u);
  for (GameObject* m : r.p.music) EXPECT_FALSE(m->activeSelf());
}

}  // namespace
}  // namespace kb
