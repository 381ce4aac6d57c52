// The hit zones: which tags are blows of which kind, the log lines, the wall turns, and calls
// skipped when the scene holds no fighter of the zone's class.
#include <gtest/gtest.h>

#include "bout/BoutTestScene.h"
#include "bout/hits/enemyCollision.h"
#include "bout/hits/playerCollision.h"

namespace kb {
namespace {

using Names = std::vector<std::string>;

// Sends limbs with different tags into hit zones and reduces the effect to health lost, a turn
// trigger and the log lines. For opponents, strike() builds a new scene for one tag and one kind,
// and expectOutcome() compares the result with the table. The player tests build their scenes in
// place and vary the animator state too. Static bout state is reset before each scene, so the
// cases do not depend on their order.
struct Outcome {
  int healthLost;
  bool turned;
  Names log;
};

// The tag itself is logged last. Kind 3 leaves that line out, which is why its rows spell out
// their two lines instead of using this helper.
Names headLog(const std::string& tag) { return {"You hit enemy LHand", "You hit enemy Rkick", tag}; }
Names bodyLog(const std::string& tag) { return {"You hit enemy with RHand", "You hit enemy Rkick", tag}; }

struct ZoneCase {
  const char* tag;
  // The kinds need separate columns because they differ: \"Player\" is a blow to kinds 2 and 4
  // only, and kind 3 does not turn at the walls.
  Outcome kind1, kind2, kind3, kind4;
};

// A limb with `tag` enters the zone of an opponent of kind `Kind`.
template <class Kind, class Zone>
Outcome strike(const std::string& tag) {
  // A new engine per call means health starts at 100 and no turn trigger is left from an earlier
  // tag.
  test::registerBout();
  test::resetBoutStatics();
  test::TestEngine t;
  Scene& s = t.newScene("Match1");
  test::PlayerRig p = test::addPlayer(s, Vec3(3.0f, 0.0f, 0.0f));
  auto o = test::addOpponent<Kind>(s, p.obj, Vec3(0.0f));
  o.anim->setCurrentState("hook");  // busy: blows count all the same
  GameObject* zone = s.createObject("HitZone", o.obj);
  zone->addComponent<Collider>()->isTrigger = true;
  Zone* z = zone->addComponent<Zone>();
  GameObject* limb = s.createObject("Limb");
  limb->tag = tag;
  Collider* c = limb->addComponent<Collider>();
  // Lets start-up finish before the contact. The zone's handler is then called directly, so the
  // result does not depend on where the two colliders stand.
  t.step();
  // Cleared after the step, so lines written during start-up do not count towards the outcome.
  Log::clear();
  z->onTriggerEnter(*c);
  // Health left is turned into health lost: 96 left gives 4, and 97 after a kick gives 3.
  return {100 - o.k->enemyHealth, o.anim->isTriggerSet("turn"), Log::lines()};
}

void expectOutcome(const Outcome& got, const Outcome& want, const char* kind) {
  SCOPED_TRACE(kind);
  EXPECT_EQ(got.healthLost, want.healthLost);
  EXPECT_EQ(got.turned, want.turned);
  EXPECT_EQ(got.log, want.log);
}

// Tags match exactly, including case: \"playerHand\" costs 4 while \"playerhand\" does nothing.
// \"playerRHand\" is a blow but \"playerLHand\" is not.
TEST(OpponentHitZones, TagsInTheirOrderForEachKind) {
  const Outcome none{0, false, {}};
  const Outcome turn{0, true, {}};
  const ZoneCase cases[] = {
      {"playerHand", {4, false, headLog("playerHand")}, {4, false, headLog("playerHand")},
       {4, false, {"You hit enemy LHand", "You hit enemy Rkick"}}, {4, false, headLog("playerHand")}},
      {"playerRHand", {4, false, headLog("playerRHand")}, {4, false, headLog("playerRHand")},
       {4, false, {"You hit enemy LHand", "You hit enemy Rkick"}}, {4, false, headLog("playerRHand")}},
      {"Player", none, {4, false, headLog("Player")}, none, {4, false, headLog("Player")}},
      {"RKick", {3, false, bodyLog("RKick")}, {3, false, bodyLog("RKick")},
       {3, false, {"You hit enemy with RHand", "You hit enemy Rkick"}}, {3, false, bodyLog("RKick")}},
      {"Frontwall", turn, turn, none, turn},
      {"BackWall", turn, turn, none, turn},
      {"playerLHand", none, none, none, none},
      {"playerhand", none, none, none, none},
      {"Lkick", none, none, none, none},
      {"EnemyRHand", none, none, none, none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    expectOutcome(strike<enemyController, enemyCollision>(c.tag), c.kind1, "enemyCollision");
    expectOutcome(strike<enemyController2, enemyCollision2>(c.tag), c.kind2, "enemyCollision2");
    expectOutcome(strike<enemyController3, enemyCollision3>(c.tag), c.kind3, "enemyCollision3");
    expectOutcome(strike<EnemyController4, enemyCollision4>(c.tag), c.kind4, "enemyCollision4");
  }
}

// The tag \"Player\" is chosen because kind 2's zone treats it as a blow. The log is therefore
// written in full while the kind 1 opponent keeps its 100.
TEST(OpponentHitZones, WithoutItsOpponentAZoneStillLogs) {
  test::registerBout();
  test::resetBoutStatics();
  test::TestEngine t;
  Scene& s = t.newScene("Match1");
  auto o = test::addOpponent<enemyController>(s, nullptr, Vec3(0.0f));  // a kind 1 opponent only
  auto* zone2 = s.createObject("Zone2")->addComponent<enemyCollision2>();
  GameObject* limb = s.createObject("Limb");
  limb->tag = "Player";
  Collider* c = limb->addComponent<Collider>();
  t.step();
  Log::clear();
  zone2->onTriggerEnter(*c);
  EXPECT_EQ(Log::lines(), headLog("Player"));
  EXPECT_EQ(o.k->enemyHealth, 100) << "kind 1 is not addressed by kind 2's zone";
  // A kind 1 opponent does turn when its own zone meets this tag, so an unset trigger shows that
  // the other zone did not reach it.
  limb->tag = "Frontwall";
  zone2->onTriggerEnter(*c);
  EXPECT_FALSE(o.anim->isTriggerSet("turn"));
}

struct PlayerZoneCase {
  const char* tag;
  int healthLost;
  Names log;
};

// The zone logs by tag alone, while the damage depends on the fighter's state. \"Lkick\" costs 5
// in Idle and nothing in block, with the same line logged both times.
TEST(PlayerHitZone, OpponentsLimbsAreBlowsToThePlayer) {
  const PlayerZoneCase cases[] = {
      {"EnemyRHand", 4, {"EnemyHityou"}}, {"EnemyLHand", 4, {"EnemyHityou"}}, {"RKick", 4, {"EnemyHityou"}},
      {"Lkick", 5, {"You hit enemy Lkick"}}, {"playerHand", 0, {}},         {"Frontwall", 0, {}},
      {"enemyRHand", 0, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tag);
    for (const char* state : {"Idle", "block"}) {
      SCOPED_TRACE(state);
      // Rebuilt for each state as well as each tag, so the damage from the Idle pass is not
      // counted again in the block pass.
      test::registerBout();
      test::resetBoutStatics();
      test::TestEngine t;
      Scene& s = t.newScene("Match1");
      test::PlayerRig p = test::addPlayer(s);
      auto* zone = s.createObject("PlayerZone", p.obj)->addComponent<playerCollision>();
      GameObject* limb = s.createObject("Limb");
      limb->tag = c.tag;
      Collider* col = limb->addComponent<Collider>();
      t.step();
      p.anim->setCurrentState(state);
      Log::clear();
      zone->onTriggerEnter(*col);
      const bool idle = std::string(state) == "Idle";
      EXPECT_EQ(100 - p.f->Health, idle ? c.healthLost : 0);
      EXPECT_EQ(Log::lines(), c.log) << "logged whether or not the blow counted";
    }
  }
}

// No player is added to the scene, so the handler has to get past the missing fighter after
// writing its line.
TEST(PlayerHitZone, WithoutAPlayerFighterOnlyTheLogRemains) {
  test::registerBout();
  test::resetBoutStatics();
  test::TestEngine t;
  Scene& s = t.newScene("Match1");
  auto* zone = s.createObject("PlayerZone")->addComponent<playerCollision>();
  GameObject* limb = s.createObject("Limb");
  limb->tag = "Lkick";
  Collider* col = limb->addComponent<Collider>();
  t.step();
  Log::clear();
  zone->onTriggerEnter(*col);
  EXPECT_EQ(Log::lines(), Names{"You hit enemy Lkick"});
}

}  // namespace
}  // namespace kb
