// The referee through whole bouts: what is shown, heard and replayed, and when, for every way a
// bout can go; and the same bouts in scenes holding one opponent kind each.
#include <gtest/gtest.h>

#include <algorithm>

#include "bout/BoutTestScene.h"

namespace kb {
namespace {

using test::Recorder;
using Events = std::vector<Recorder::Event>;

// Events in time order, and in text order within one moment.
Events sorted(Events e) {
  std::sort(e.begin(), e.end(), [](const auto& a, const auto& b) {
    return a.t < b.t - 1e-6 || (std::abs(a.t - b.t) < 1e-6 && a.what < b.what);
  });
  return e;
}

template <class Kind = enemyController>
struct Match {
  test::TestEngine t;
  test::PlayerRig p;
  test::OpponentRig<Kind> o;
  test::RefereeRig ref;
  Recorder rec;

  explicit Match(bool fresh = true, const char* scene = "Match1") {
    test::registerBout();
    if (fresh) test::resetBoutStatics();
    build(scene);
  }
  void build(const char* scene) {
    Scene& s = t.newScene(scene);
    p = test::addPlayer(s, Vec3(3.0f, 0.0f, 0.0f));
    o = test::addOpponent<Kind>(s, p.obj, Vec3(0.0f));
    o.anim->setCurrentState("hook");  // the first kind stays busy and makes no choices of its own
    ref = test::addReferee(s);
    t.step();
    rec = Recorder();
    for (int i = 0; i < 4; ++i) rec.watchShown("P" + std::to_string(i), ref.points[i]);
    rec.watchShown("PM1", ref.pm1);
    rec.watchShown("PM2", ref.pm2);
    rec.watchShown("PM3", ref.pm3);
    rec.watchShown("pause", ref.pauseBtn);
    rec.watchShown("throwPunchMute", ref.throwPunchMute);
    rec.watchShown("won panel", p.levelComplete);
    rec.watchShown("lost panel", o.endPanel);
    rec.watchSound("ready1", ref.ready1);
    rec.watchSound("ready2", ref.ready2);
    rec.watchSound("youlose", ref.youlose);
    rec.watchSound("youWin", ref.youWin);
    rec.watch("allowMovement", [] { return GameContollers::allowMovement ? "true" : "false"; });
    GameContollers* g = ref.g;
    rec.watch("score", [g] {
      return std::to_string(GameContollers::playerScore) + "-" + std::to_string(g->enemyScore);
    });
    Collider* m0 = p.m0;
    rec.watch("colliders", [m0] { return m0->enabled() ? "on" : "off"; });
    Kind* k = o.k;
    rec.watch("enemyHealth", [k] { return std::to_string(k->enemyHealth); });
  }
  void at(double time) { rec.runUntil(t, time); }
  // The last blow of a knockdown, through the fighters' own reaction operations.
  void opponentDown() {
    o.k->enemyHealth = 12;
    o.k->enemyReact();
    rec.sample();
  }
  void playerDown() {
    p.f->Health = 12;
    p.f->react();
    rec.sample();
  }
  void opponentDownAt(double time) {
    at(time);
    opponentDown();
  }
  void playerDownAt(double time) {
    at(time);
    playerDown();
  }
  // The opponent down at 1 s, the player at `time`: one point each.
  void oneAllAt(double time) {
    opponentDownAt(1.0);
    playerDownAt(time);
  }
  Events events() const { return sorted(rec.events()); }
};

// What the first knockdown at t0 leads to when the bout goes on.
Events firstKnockdown(double t0, const char* point, bool opponentWasDown) {
  Events e = {{t0, std::string(point) + " shown"}, {t0, "PM1 shown"},        {t0 + 2, "replay"},
              {t0 + 2, "pause hidden"},            {t0 + 2, "ready1 plays"}, {t0 + 3.5, "PM1 hidden"},
              {t0 + 8, "pause shown"}};
  if (opponentWasDown) {
    e.push_back({t0, "allowMovement false"});
    e.push_back({t0, "score 1-0"});
    e.push_back({t0 + 2, "allowMovement true"});
  } else {
    e.push_back({t0, "score 0-1"});
    e.push_back({t0, "colliders off"});
    e.push_back({t0 + 10.5, "colliders on"});
  }
  return e;
}

// The player's knockdown at t0 that levels the bout at one point each.
Events levellingKnockdown(double t0) {
  return {{t0, "P2 shown"},     {t0, "PM3 shown"},        {t0, "score 1-1"},       {t0, "colliders off"},
          {t0 + 2, "replay"},   {t0 + 2, "pause hidden"}, {t0 + 2, "ready2 plays"}, {t0 + 8, "pause shown"},
          {t0 + 10.5, "colliders on"}};
}

// The opponent's deciding knockdown at t0: the scores go back to 0-0 at once, the point markers go
// with the replay, then the win.
Events winningKnockdown(double t0) {
  return {{t0, "P1 shown"},           {t0, "score 0-0"},           {t0 + 1.5, "P0 hidden"},
          {t0 + 1.5, "P1 hidden"},    {t0 + 1.5, "replay"},        {t0 + 3, "youWin plays"},
          {t0 + 3, "won panel shown"}, {t0 + 3, "throwPunchMute hidden"}};
}

// The player's deciding knockdown at t0, leaving the opponent two points to the player's `mine`.
Events losingKnockdown(double t0, int mine, double panelAt) {
  return {{t0, "P3 shown"},
          {t0, "score " + std::to_string(mine) + "-2"},
          {t0, "colliders off"},
          {panelAt, "lost panel shown"},
          {t0 + 4.9, "youlose plays"},
          {t0 + 4.9, "throwPunchMute hidden"}};
}

Events join(std::initializer_list<Events> parts) {
  Events out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return sorted(out);
}

TEST(RefereeBout, WonTwoToNothing) {
  Match m;
  m.opponentDownAt(1.0);
  m.opponentDownAt(12.0);
  // Scores read 0-0 at once, before anything of the win shows.
  EXPECT_EQ(GameContollers::playerScore, 0);
  EXPECT_EQ(m.ref.g->enemyScore, 0);
  EXPECT_TRUE(m.ref.points[0]->activeSelf() && m.ref.points[1]->activeSelf());
  m.at(20.0);
  EXPECT_EQ(m.events(), join({firstKnockdown(1.0, "P0", true), winningKnockdown(12), {{12, "PM2 shown"}}}))
      << m.rec.dump();
  for (GameObject* music : m.p.music) EXPECT_FALSE(music->activeSelf());
  EXPECT_TRUE(GameContollers::allowMovement);
}

TEST(RefereeBout, WonTwoToOne) {
  Match m;
  m.oneAllAt(12.0);
  m.opponentDownAt(24.0);
  m.at(30.0);
  EXPECT_EQ(m.events(), join({firstKnockdown(1.0, "P0", true), levellingKnockdown(12), winningKnockdown(24),
                              {{25.5, "P2 hidden"}}}))
      << m.rec.dump();
}

TEST(RefereeBout, LostNothingToTwo) {
  Match m;
  m.playerDownAt(1.0);
  m.playerDownAt(12.0);
  m.at(25.0);
  EXPECT_EQ(m.events(), join({firstKnockdown(1.0, "P2", false), losingKnockdown(12, 0, 16.9)})) << m.rec.dump();
  EXPECT_FALSE(m.o.enemyOff->activeSelf());
  for (GameObject* music : m.o.music) EXPECT_FALSE(music->activeSelf());
  EXPECT_FALSE(m.ref.hit1->activeSelf());
  EXPECT_FALSE(m.ref.hit2->activeSelf());
  EXPECT_FALSE(m.p.levelComplete->activeSelf());
}

TEST(RefereeBout, LostOneToTwo) {
  Match m;
  m.oneAllAt(12.0);
  m.playerDownAt(24.0);
  m.at(35.0);
  EXPECT_EQ(m.events(), join({firstKnockdown(1.0, "P0", true), levellingKnockdown(12), losingKnockdown(24, 1, 28.9),
                              {{28.9, "PM3 hidden"}}}))
      << m.rec.dump();
}

// Retry after a lost bout hides every point marker, the opponent's second among them.
TEST(RefereeBout, RetryAfterALostBoutHidesAllFourPointMarkers) {
  Match m;
  m.oneAllAt(12.0);
  m.playerDownAt(24.0);
  m.at(30.0);
  ASSERT_TRUE(m.ref.points[3]->activeSelf());
  m.ref.g->doReset();
  m.at(35.0);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(m.ref.points[i]->activeSelf()) << "point marker " << i;
}

TEST(RefereeBout, TwoKnockdownsUnderTwoSecondsApartBothReplayAndBothResetHealth) {
  Match m;
  m.opponentDownAt(1.0);
  m.playerDownAt(2.0);  // while movement is still frozen
  m.at(3.5);
  m.o.k->enemyReact();  // between the two resets
  m.rec.sample();
  m.at(14.0);
  EXPECT_EQ(m.events(), sorted({{1, "P0 shown"},
                                {1, "PM1 shown"},
                                {1, "allowMovement false"},
                                {1, "score 1-0"},
                                {2, "P2 shown"},
                                {2, "PM3 shown"},
                                {2, "score 1-1"},
                                {2, "colliders off"},
                                {3, "replay"},
                                {3, "pause hidden"},
                                {3, "ready1 plays"},
                                {3, "allowMovement true"},
                                {3.5, "enemyHealth 96"},
                                {4, "replay"},
                                {4, "ready2 plays"},
                                {4, "enemyHealth 100"},
                                {4.5, "PM1 hidden"},
                                {9, "pause shown"},
                                {11.5, "colliders on"}}))
      << m.rec.dump();
}

// A decided bout stays decided: knockdowns after the deciding one score nothing, show nothing and
// schedule nothing, whichever side goes down.
TEST(RefereeBout, AKnockdownAfterALostBoutShowsAndSchedulesNothing) {
  Match m;
  m.playerDownAt(1.0);
  m.playerDownAt(12.0);
  m.at(20.0);
  const std::size_t calls = m.t.engine().scheduler().pending();
  const std::size_t sequences = m.t.engine().routineCount();
  const std::size_t before = m.rec.events().size();
  m.playerDown();
  EXPECT_EQ(m.ref.g->enemyScore, 2);
  EXPECT_EQ(m.t.engine().scheduler().pending(), calls);
  EXPECT_EQ(m.t.engine().routineCount(), sequences);
  m.ref.g->scorePlayer();
  m.ref.g->onScreenPoints();
  m.ref.g->rounds();
  EXPECT_EQ(GameContollers::playerScore, 0);
  EXPECT_EQ(m.t.engine().scheduler().pending(), calls);
  m.at(30.0);
  EXPECT_EQ(Events(m.rec.events().begin() + before, m.rec.events().end()), Events{}) << m.rec.dump();
}

// Leaving the match scene ends the bout: the next scene's first knockdown is the first point of a
// new bout, not the second of the lost one.
TEST(RefereeBout, APointIsNotCarriedIntoTheNextScene) {
  Match m;
  m.oneAllAt(12.0);
  m.playerDownAt(24.0);  // lost one to two
  m.at(30.0);
  ASSERT_EQ(GameContollers::playerScore, 1);
  m.build("Match2");
  EXPECT_EQ(GameContollers::playerScore, 0);
  EXPECT_EQ(GameContollers::round, 0);
  EXPECT_TRUE(GameContollers::allowMovement);
  EXPECT_EQ(m.ref.g->enemyScore, 0);
  m.opponentDownAt(31.0);
  m.at(36.0);
  const Events e = m.events();
  EXPECT_NE(std::find(e.begin(), e.end(), Recorder::Event{31, "P0 shown"}), e.end()) << m.rec.dump();
  EXPECT_EQ(std::find(e.begin(), e.end(), Recorder::Event{34, "won panel shown"}), e.end()) << m.rec.dump();
}

TEST(RefereeBout, APlainResetBetweenScenesStartsTheBoutAfresh) {
  Match m;
  GameContollers::playerScore = 1;  // left over from a lost bout
  m.ref.points[2]->setActive(true);
  m.rec.sample();
  m.at(1.0);
  m.ref.g->doReset();
  EXPECT_EQ(GameContollers::playerScore, 0);
  m.opponentDownAt(2.0);
  m.at(5.5);
  const Events e = m.events();
  EXPECT_NE(std::find(e.begin(), e.end(), Recorder::Event{2, "P0 shown"}), e.end()) << m.rec.dump();
  EXPECT_NE(std::find(e.begin(), e.end(), Recorder::Event{5, "P2 hidden"}), e.end()) << "markers hidden 4 s after doReset";
  EXPECT_NE(std::find(e.begin(), e.end(), Recorder::Event{5, "P0 hidden"}), e.end());
  EXPECT_EQ(m.ref.g->enemyScore, 0);
}

// A scene with a single opponent kind: the referee's calls to the others are skipped and the rest
// of each operation runs.
template <class Kind>
void loseAgainst(double panelAt, const char* kindName) {
  SCOPED_TRACE(kindName);
  Match<Kind> m;
  m.playerDownAt(1.0);
  m.at(2.5);
  m.o.k->enemyReact();
  m.rec.sample();
  m.playerDownAt(12.0);
  m.at(20.0);
  EXPECT_EQ(m.events(), join({firstKnockdown(1.0, "P2", false), losingKnockdown(12, 0, panelAt),
                              {{2.5, "enemyHealth 96"}, {3, "enemyHealth 100"}}}))
      << m.rec.dump();
  EXPECT_FALSE(m.ref.hit1->activeSelf());
}

TEST(RefereeBout, EachOpponentKindAloneInItsScene) {
  loseAgainst<enemyController>(16.9, "enemyController");
  loseAgainst<enemyController2>(15.9, "enemyController2");  // losePlayerCtrl reaches kind 2 first
  loseAgainst<enemyController3>(16.9, "enemyController3");
  loseAgainst<EnemyController4>(16.9, "EnemyController4");
}

TEST(RefereeBout, OnlyTheFirstKindIsSentBack) {
  {
    Match<enemyController> m;
    m.playerDownAt(1.0);
    EXPECT_TRUE(m.o.anim->isTriggerSet("back"));
  }
  Match<EnemyController4> m;
  m.at(1.0);
  m.o.anim->recordCalls(true);
  m.playerDown();
  m.at(3.5);
  for (const auto& call : m.o.anim->recordedCalls()) EXPECT_NE(call, "set:back");
  m.o.k->DestroyEndGame2();
  EXPECT_TRUE(m.o.anim->isTriggerSet("win"));
}

TEST(RefereeBout, ReplayRequestsReachTheConnectedService) {
  Match m;
  std::vector<double> served;
  ReplayRequests::hook = [&served](double) { served.push_back(Time::time()); };
  m.opponentDownAt(1.0);
  m.at(4.0);
  ASSERT_EQ(served.size(), 1u);
  EXPECT_NEAR(served[0], 3.0, 1e-6);
  ReplayRequests::hook = nullptr;
}

}  // namespace
}  // namespace kb
