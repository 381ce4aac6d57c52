// Whole bouts in the real match scenes, one per opponent class: the bot wins, a player who does
// nothing loses, some blow takes health at least every 30 s, and both fighters stay between the
// ropes. Blows land only through the contacts of limbs with hit zones.
#include <cstdio>

#include "GameFixture.h"

namespace kb::test {
namespace {

struct Case {
  const char* scene;
  const char* opponent;
};

// The first match of each opponent class in the career.
const Case kCases[] = {{"Match1", "enemyController"},
                       {"Match5", "enemyController3"},
                       {"Match9", "enemyController2"},
                       {"Match13", "EnemyController4"}};

constexpr float kRopes = 5.0f;  // the canvas is 10 x 10, centred on the origin

class Bouts : public GameTest, public ::testing::WithParamInterface<Case> {};

void expectFair(const BoutReport& b) {
  EXPECT_LT(b.longestQuiet, 30.0) << b.scene << ": no blow landed for " << b.longestQuiet << " s";
  EXPECT_LT(b.farthestFromCentre, kRopes) << b.scene << ": a fighter got through the ropes";
}

TEST_P(Bouts, TheBotWins) {
  const Case c = GetParam();
  ASSERT_EQ(play(c.scene, false), 0) << printed.str();
  ASSERT_EQ(autoplay->bouts().size(), 1u) << printed.str();
  const BoutReport& b = autoplay->bouts()[0];
  EXPECT_EQ(b.opponent, c.opponent);
  EXPECT_TRUE(b.won);
  EXPECT_EQ(b.knockdownsGiven, 2);
  EXPECT_GE(b.blowsLanded, 2 * 19) << "two knockdowns, each from full health";
  EXPECT_GE(b.impacts, b.blowsLanded / 2) << "the markers on the heads flash where blows land";
  expectFair(b);
  std::printf("[bot]     %s %s won in %.1f s, knockdowns %d-%d, blows %d-%d\n", c.scene, c.opponent, b.seconds,
              b.knockdownsGiven, b.knockdownsTaken, b.blowsLanded, b.blowsTaken);
}

TEST_P(Bouts, APassivePlayerLoses) {
  const Case c = GetParam();
  ASSERT_EQ(play(c.scene, true, 1, 200.0), 0) << printed.str();
  ASSERT_GE(autoplay->bouts().size(), 1u) << printed.str();
  const BoutReport& b = autoplay->bouts()[0];
  EXPECT_EQ(b.opponent, c.opponent);
  EXPECT_FALSE(b.won);
  EXPECT_EQ(b.knockdownsTaken, 2);
  EXPECT_EQ(b.knockdownsGiven, 0);
  EXPECT_EQ(b.blowsLanded, 0) << "an idle guard never reaches the opponent";
  expectFair(b);
  std::printf("[passive] %s %s lost in %.1f s\n", c.scene, c.opponent, b.seconds);
}

// The opponent's end panel: both buttons zero the bout first, so the retried match starts at
// nil all instead of carrying the lost bout's points.
TEST_F(GameTest, RetryAfterALostBoutStartsTheMatchAfresh) {
  ASSERT_EQ(play("Match1", true, 1, 200.0), 0) << printed.str();
  ASSERT_TRUE(engine->scene().findByPath("LosePanel")->activeInHierarchy());
  GameObject* retry = engine->scene().findByPath("LosePanel/Retry");
  ASSERT_NE(retry, nullptr);
  engine->input().push(PointerDown{99, Vec2{0.0f}, Handle<GameObject>(retry)});
  engine->input().push(PointerUp{99});
  const Scene* lost = &engine->scene();
  engine->frame(1.0 / 60.0);
  engine->frame(1.0 / 60.0);
  ASSERT_NE(&engine->scene(), lost) << "the match is loaded again";
  EXPECT_EQ(engine->scene().name(), "Match1");
  EXPECT_EQ(GameContollers::playerScore, 0);
  EXPECT_TRUE(GameContollers::allowMovement);
  ASSERT_NE(GameContollers::instance.get(), nullptr);
  EXPECT_EQ(GameContollers::instance->enemyScore, 0);
  EXPECT_FALSE(engine->scene().findByPath("LosePanel")->activeSelf());
}

// The pause panel's way out: leaving a paused bout opens the career list with the clock running,
// and the knockdown already scored does not carry into the next bout.
TEST_F(GameTest, LeavingAPausedMatchOpensTheCareerWithTheClockRunning) {
  ASSERT_TRUE(engine->loadNow("Match1"));
  for (int i = 0; i < 60; ++i) engine->frame(1.0 / 60.0);
  GameContollers::playerScore = 1;
  auto tap = [&](const char* path) {
    GameObject* o = engine->scene().findByPath(path);
    ASSERT_NE(o, nullptr) << path;
    ASSERT_TRUE(o->activeInHierarchy()) << path;
    engine->input().push(PointerDown{99, Vec2{0.0f}, Handle<GameObject>(o)});
    engine->input().push(PointerUp{99});
    engine->frame(1.0 / 60.0);
  };
  tap("HUD/Pause");
  ASSERT_EQ(engine->time().timeScale, 0.0);
  tap("HUD/PausePanel/Leave");
  engine->frame(1.0 / 60.0);
  EXPECT_EQ(engine->scene().name(), "World1");
  EXPECT_EQ(engine->time().timeScale, 1.0);
  EXPECT_FALSE(PausePanel::Ispause);
  EXPECT_EQ(GameContollers::playerScore, 0);
}

// Walking back, stepping aside and pivoting for a long time ends at the ropes, not beyond them.
TEST_F(GameTest, TheRopesHoldTheFighters) {
  std::string error;
  ASSERT_TRUE(engine->loadNow("Match1", &error)) << error;
  GameObject* player = engine->scene().findByPath("Player");
  GameObject* opponent = engine->scene().findByPath("Opponent");
  float farthest = 0.0f;
  int pointer = 1;
  for (const char* control : {"HUD/Controls/walkBackController", "HUD/Controls/moveRight", "HUD/Controls/LeftPivot",
                              "HUD/Controls/Moveleft", "HUD/Controls/walkBackController"}) {
    GameObject* c = engine->scene().findByPath(control);
    ASSERT_NE(c, nullptr) << control;
    engine->input().push(PointerDown{pointer, Vec2{0.0f}, Handle<GameObject>(c)});
    for (int i = 0; i < 60 * 12; ++i) {
      engine->frame(1.0 / 60.0);
      for (GameObject* o : {player, opponent}) {
        const Vec3 p = o->transform().position();
        farthest = std::max({farthest, std::abs(p.x), std::abs(p.z)});
      }
    }
    engine->input().push(PointerUp{pointer++});
  }
  EXPECT_LT(farthest, kRopes);
  EXPECT_GT(farthest, kRopes - 1.5f) << "the walk reached the ropes";
}

INSTANTIATE_TEST_SUITE_P(EachOpponentClass, Bouts, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.opponent); });

}  // namespace
}  // namespace kb::test
