// Training rounds played as a player plays them: into the hub, into the round, tapping the targets
// as they drift by, and back out to see the best score.
#include "content/ContentFixture.h"
#include "platform/anim/Animator.h"
#include "platform/core/Scene.h"

namespace kb {
namespace {

struct TrainingRound : test::ContentTest {
  // The path of the oldest target on screen, or "". Every target has the same name, so a path
  // always names the oldest one; that is the one a console click on it reaches.
  std::string targetToTap() {
    GameObject* spawner = engine->scene().findByPath("HUD/Targets");
    if (!spawner || spawner->children().empty()) return "";
    GameObject* t = spawner->children().front().get();
    if (t->destroyRequested()) return "";
    return t->path();
  }
  int scoreLabel() { return std::stoi(get("HUD/TrainScore/Score#Label", "text").get<std::string>()); }
};

TEST_F(TrainingRound, AFullStrikeRoundPlayedByTappingTargetsLeavesABestScore) {
  load("MainMenu");
  frames(1);
  click("text=Training");
  until("MainMeu", 0.5);
  step(4.2);  // the warm-up panel gives way to the hub's buttons
  click("text=Strike round");
  until("TrainingIntro", 0.5);
  until("Training", 3.5);
  EXPECT_EQ(get("HUD/Timer#Label", "text"), "Time :30");

  int taps = 0, expected = 0;
  Handle<GameObject> tapped;  // empty once the tapped target is gone, even if its memory is reused
  for (int frame = 0; frame < 31 * 60; ++frame) {
    const std::string t = targetToTap();
    // Tap each target once, as soon as it shows, until the whistle.
    if (!t.empty() && engine->scene().findByPath(t) != tapped.get() &&
        get("Controller#GameController", "gameFinished") == false) {
      tapped.reset(engine->scene().findByPath(t));
      expected += get(t + "#pointButton", "point").get<int>();
      click(t);
      ++taps;
    }
    frames(1);
  }
  EXPECT_EQ(get("Controller#GameController", "gameFinished"), true);
  // One target every 2.5 s from the start of the round: eleven fit into its 30 seconds (a twelfth
  // may fall on the whistle's frame).
  EXPECT_GE(taps, 11);
  EXPECT_LE(taps, 12);
  EXPECT_GT(expected, 0);
  EXPECT_EQ(scoreLabel(), expected);
  Json s = store();
  EXPECT_EQ(s["0"]["text"], std::to_string(expected)) << s.dump();
  EXPECT_EQ(s["HighScore"]["text"], std::to_string(expected));
  EXPECT_EQ(get("HUD/Best/Value#Label", "text"), std::to_string(expected)) << "the HUD shows the round's score";
  EXPECT_EQ(get("HUD/TrainScore", "active"), false);
  EXPECT_EQ(get("HUD/RoundOver", "active"), true);
  // The fighter's controller knows every move a target may ask for: none is left waiting.
  for (const Json& trigger : get("Gym/Fighter#Animator", "triggers"))
    for (const char* move : {"roundKick", "jabcross", "hook", "combo"}) EXPECT_NE(trigger, move);
  EXPECT_EQ(unexpectedLog(), std::vector<std::string>{});

  click("text=Leave");
  until("MainMeu", 0.5);
  frames(1);
  EXPECT_EQ(get("Hub/Main/Best/Value#Label", "text"), std::to_string(expected));
}

TEST_F(TrainingRound, MissedTargetsFallIntoTheBinWithABuzz) {
  load("Training");
  step(2.6);
  const std::string first = targetToTap();
  ASSERT_FALSE(first.empty());
  ask({{"cmd", "audio"}});
  step(6.0);
  Json sounds = ask({{"cmd", "audio"}})["events"];
  bool buzzed = false, binned = false;
  for (const Json& e : sounds) {
    buzzed = buzzed || (e["object"] == "HUD/BuzzerLine" && e["event"] == "start");
    binned = binned || (e["object"] == "HUD/Bin" && e["event"] == "start");
  }
  EXPECT_TRUE(buzzed);
  EXPECT_TRUE(binned);
  // Targets come every 2.5 s and each is gone about five seconds later: never more than three.
  EXPECT_LE(engine->scene().findByPath("HUD/Targets")->children().size(), 3u);
  EXPECT_EQ(scoreLabel(), 0);
}

TEST_F(TrainingRound, DrillAndTauntButtonsMoveTheFighterAndTheKnight) {
  load("Training");
  frames(1);
  Animator* fighter = engine->scene().findByPath("Gym/Fighter")->getComponent<Animator>();
  ASSERT_NE(fighter, nullptr);
  click("text=Hook");
  frames(2);
  EXPECT_EQ(fighter->currentState(), "hook");

  EXPECT_EQ(get("Gym/Hero Knight", "active"), false);
  click("text=Taunt");
  frames(2);
  EXPECT_EQ(get("Gym/Hero Knight", "active"), true) << "the knight steps in when called";
  EXPECT_EQ(get("Gym/Hero Knight#Animator", "state"), "taunt");
  ask({{"cmd", "audio"}});
  click("text=Flex!");
  frames(1);
  bool chimed = false;
  const Json flexSounds = ask({{"cmd", "audio"}})["events"];
  for (const Json& e : flexSounds) chimed = chimed || e["clip"] == "combo";
  EXPECT_TRUE(chimed);
  step(4.3);
  Json found = ask({{"cmd", "find"}, {"target", "text=Taunt"}}, true);
  EXPECT_TRUE(found["ok"] == false || found["objects"].empty()) << "a taunt button is used once: " << found.dump();
}

TEST_F(TrainingRound, ACurlTargetCurlsAtTheBarAndScoresHeavily) {
  load("CurlTraining");
  step(2.6);
  const std::string t = targetToTap();
  ASSERT_FALSE(t.empty());
  const int points = get(t + "#pointButton9", "point").get<int>();
  EXPECT_GE(points, 500);
  ask({{"cmd", "audio"}});
  click(t);
  step(1.0);
  EXPECT_EQ(get("HUD/TrainScore/Score#Label", "text"), std::to_string(points));
  EXPECT_EQ(store()["score"]["int"], 100);
  bool clank = false;
  const Json sounds = ask({{"cmd", "audio"}})["events"];
  for (const Json& e : sounds) clank = clank || (e["clip"] == "clank" && e["event"] == "start");
  EXPECT_TRUE(clank) << "the fists meet the bar at the top of the curl";
}

}  // namespace
}  // namespace kb
