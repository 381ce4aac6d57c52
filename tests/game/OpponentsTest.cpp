// The four opponent kinds in real match scenes, fought only through the on-screen controls and
// the physics of limbs and hit zones: no opponent freezes, none can be beaten by walking into it,
// a swing is one blow, the referee's walk-back shows, and the career gets harder.
#include <algorithm>
#include <functional>
#include <map>
#include <numeric>

#include "GameFixture.h"
#include "bout/opponent/EnemyController4.h"
#include "bout/opponent/enemyController.h"
#include "bout/opponent/enemyController2.h"
#include "bout/opponent/enemyController3.h"
#include "platform/anim/Animator.h"
#include "platform/audio/AudioSystem.h"

namespace kb::test {
namespace {

constexpr double kDt = 1.0 / 60.0;

// A match scene driven by hand: holds and taps on the real controls, frames of the real loop.
class Ring : public GameTest {
 protected:
  void enter(const std::string& match) {
    std::string error;
    ASSERT_TRUE(engine->loadNow(match, &error)) << error;
    player = engine->scene().findByPath("Player");
    opponent = engine->scene().findByPath("Opponent");
    ASSERT_TRUE(player && opponent);
  }
  GameObject* control(const std::string& path) {
    GameObject* o = engine->scene().findByPath("HUD/Controls/" + path);
    EXPECT_NE(o, nullptr) << path;
    return o;
  }
  void hold(const std::string& path) {
    held[path] = pointer;
    engine->input().push(PointerDown{pointer++, Vec2{0.0f}, Handle<GameObject>(control(path))});
  }
  void release(const std::string& path) { engine->input().push(PointerUp{held[path]}); }
  void tap(const std::string& op) {
    for (const char* bar : {"HUD/Attacks/", "HUD/Controls/"})
      if (GameObject* o = engine->scene().findByPath(bar + op)) {
        engine->input().push(PointerDown{pointer, Vec2{0.0f}, Handle<GameObject>(o)});
        engine->input().push(PointerUp{pointer++});
        return;
      }
    ADD_FAILURE() << "no button " << op;
  }
  void run(double seconds, const std::function<void()>& eachFrame = {}) {
    for (int i = 0, n = static_cast<int>(seconds * 60.0); i < n; ++i) {
      engine->frame(kDt);
      if (eachFrame) eachFrame();
    }
  }
  float distance() const {
    Vec3 d = opponent->transform().position() - player->transform().position();
    d.y = 0.0f;
    return glm::length(d);
  }
  std::string state(GameObject* o) const { return o->getComponent<Animator>()->currentState(); }
  // Blows counted against each side as their hit sounds tell.
  std::pair<int, int> blowsHeard() {
    int landed = 0, taken = 0;
    for (const AudioEvent& e : engine->system<AudioSystem>()->takeEvents()) {
      if (e.event != "start") continue;
      landed += e.object == "Opponent/Sounds/hit2";
      taken += e.object == "Player/Sounds/hit2";
    }
    return {landed, taken};
  }

  GameObject* player = nullptr;
  GameObject* opponent = nullptr;
  std::map<std::string, int> held;
  int pointer = 1;
};

// Kind 2 asks for its walk in every frame once its bout has run ten seconds. A player who steps
// out of reach after that and then stands still is walked up to and struck, not walked at.
TEST_F(Ring, KindTwoWalkingInAfterTenSecondsStillStrikesAndReacts) {
  enter("Match9");
  run(10.5);
  hold("walkBackController");
  run(1.5);
  release("walkBackController");
  blowsHeard();
  double inWalk = 0.0;
  run(15.0, [&] { inWalk += state(opponent) == "forward" ? kDt : 0.0; });
  EXPECT_GT(blowsHeard().second, 0) << "the opponent reached a player standing still and struck";
  EXPECT_LT(inWalk, 5.0) << "the opponent kept walking on the spot";
}

// Kind 3 steps back from a player in body contact; with the ropes behind it, it fights instead of
// retreating on the spot.
TEST_F(Ring, KindThreeAtTheRopesFightsInsteadOfRetreatingOnTheSpot) {
  enter("Match5");
  hold("walkForwardController");
  run(8.0);
  release("walkForwardController");
  run(0.5);
  ASSERT_GT(opponent->transform().position().z, 3.0f) << "the player walked it to the ropes";
  blowsHeard();
  int frames = 0, retreating = 0;
  run(20.0, [&] {
    ++frames;
    retreating += state(opponent) == "back";
  });
  const int taken = blowsHeard().second;
  EXPECT_LT(retreating, frames / 2) << "frames in the walk-back: " << retreating << " of " << frames;
  EXPECT_GT(taken, 0) << "a player standing in its reach is struck";
}

// One tap is one blow: a swing's limb counts once in a hit zone however often the pose carries it
// in and out, at body contact and at the usual range.
TEST_F(Ring, OneSwingIsOneBlow) {
  struct Case {
    const char* attack;
    float range;  // centre to centre, where the player stops and strikes
  };
  for (const Case c : {Case{"Lpunch", 1.4f}, Case{"Rpunch", 1.4f}, Case{"roundKick", 1.4f}, Case{"Lpunch", 2.1f}}) {
    SCOPED_TRACE(std::string(c.attack) + " from " + std::to_string(c.range));
    resetBoutStatics();
    engine = createGameEngine();
    enter("Match1");
    hold("walkForwardController");
    for (int i = 0; i < 600 && distance() > c.range; ++i) run(kDt);
    release("walkForwardController");
    // The opponent holds still while the referee freezes the bout; the player's attacks still go.
    GameContollers::allowMovement = false;
    run(1.0);
    blowsHeard();
    tap(c.attack);
    run(1.2);
    EXPECT_LE(blowsHeard().first, 1);
  }
}

// The opponent's hit zone counts a striking limb, never a fighter walking into it.
TEST_F(GameTest, HoldingWalkForwardWinsNothing) {
  for (int match : {1, 5, 9, 13}) {
    const BoutReport b = report("forward", match, match).at(0);
    EXPECT_FALSE(b.won) << "match " << match;
    EXPECT_EQ(b.blowsLanded, 0) << "match " << match << ": walking landed blows";
    resetBoutStatics();
    ProgressStore::openInMemory();
    engine = createGameEngine();
  }
}

// After a knockdown that does not end the bout the referee sends kind 1 back to its corner: it gets
// up into the walk-back.
TEST_F(Ring, KindOneWalksBackAfterItsFirstKnockdown) {
  enter("Match1");
  run(0.5);
  ASSERT_NE(enemyController::instance.get(), nullptr);
  enemyController::instance->enemyHealth = 10;  // the next blow knocks it down
  bool down = false, walkedBack = false;
  double downAt = 0.0;
  for (int i = 0; i < 60 * 30 && !walkedBack; ++i) {
    if (!down && i % 20 == 0 && state(player) == "Idle") tap("Lpunch");
    if (!down && distance() > 2.1f) hold("walkForwardController"), release("walkForwardController");
    run(kDt);
    if (!down && state(opponent) == "knockedout") down = true, downAt = engine->time().time;
    if (down && state(opponent) == "back") walkedBack = true;
  }
  ASSERT_TRUE(down) << "a jab knocked the opponent down";
  EXPECT_TRUE(walkedBack) << "the referee's walk-back never showed";
  EXPECT_EQ(GameContollers::playerScore, 1);
  EXPECT_LT(engine->time().time - downAt, 4.0);
}

// The career gets harder: a player who only taps jab wins the first matches but at most half of
// those against kind 2, and the bot, which wins them all, takes more blows at the end.
TEST_F(GameTest, TheCareerGetsHarder) {
  const auto& jab = report("jab", 1, 12);
  ASSERT_EQ(jab.size(), 12u);
  EXPECT_TRUE(jab[0].won) << "the first opponent falls to jabs";
  EXPECT_LE(std::count_if(jab.begin() + 8, jab.end(), [](const BoutReport& b) { return b.won; }), 2)
      << printed.str();
  EXPECT_GT(std::accumulate(jab.begin(), jab.begin() + 4, 0, [](int n, const BoutReport& b) { return n + b.blowsTaken; }), 0)
      << "jabs do not keep kind 1 from ever striking back";
  resetBoutStatics();
  ProgressStore::openInMemory();
  engine = createGameEngine();
  printed.str("");
  const auto& bot = report("bot", 1, 16);
  ASSERT_EQ(bot.size(), 16u);
  double early = 0.0, late = 0.0, gap = 0.0, still = 0.0;
  for (int i = 0; i < 16; ++i) {
    EXPECT_TRUE(bot[i].won) << printed.str();
    if (i < 4) early += bot[i].blowsTaken / 4.0;
    if (i >= 12) late += bot[i].blowsTaken / 4.0;
    gap = std::max(gap, bot[i].longestQuiet);
    still = std::max(still, bot[i].longestInState);
  }
  EXPECT_GE(late, 2.0 * early) << printed.str();
  EXPECT_GE(late, 4.0);
  EXPECT_LT(gap, 20.0);
  EXPECT_LE(still, 10.0);
}

}  // namespace
}  // namespace kb::test
