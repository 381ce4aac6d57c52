// The 30-second training round: countdown label, end-of-round steps, best score storage, and the
// controller's idle life in the menu scenes.
#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <vector>

#include "platform/audio/AudioEvent.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Binding.h"
#include "platform/store/TempDir.h"
#include "platform/ui/Button.h"
#include "training/TrainingFixture.h"
#include "training/round/GameController.h"
#include "training/round/HsText.h"
#include "training/round/HsText2.h"
#include "platform/store/ScoreText.h"
#include "support/ScoreTextCases.h"
#include "training/targets/pointButton.h"
#include "training/targets/spawnerScript.h"

namespace kb {
namespace {

// ProgressStore and Random are shared by the whole process. Clearing one and seeding the other
// before each test keeps stored scores and random picks from depending on the tests that ran
// earlier.
struct Round : ::testing::Test {
  void SetUp() override {
    test::registerForTraining();
    ProgressStore::deleteAll();
    Random::seed(2024);
  }
  // The cached pointers belong to the scene just loaded. They dangle once another scene replaces
  // it, so use them only while this one is running. The label pointers are filled even when the
  // matching spawner is left out, because the HUD contains every label.
  Scene& load(const test::TrainingLayout& layout, const std::string& name = "Training") {
    Scene& s = test::loadScene(t, name, test::trainingSceneJson(layout));
    gc = test::componentAt<GameController>(s, "Controller");
    timer = test::componentAt<Label>(s, "HUD/Timer");
    best = test::componentAt<Label>(s, "HUD/Best");
    score = test::componentAt<Label>(s, "HUD/Score");
    strikeScore = test::componentAt<Label>(s, "HUD/StrikeScore");
    curlScore = test::componentAt<Label>(s, "HUD/CurlScore");
    music = test::componentAt<AudioSource>(s, "Controller");
    trainScore = s.findByPath("HUD/TrainScore");
    return s;
  }
  // Frames until the round has ended; the number of the end frame.
  int runToEnd(int limit = 2000) {
    for (int f = 1; f <= limit; ++f) {
      t.step();
      if (gc->gameFinished) return f;
    }
    // 2000 frames are a little over 33 seconds, enough for a 30-second round. Callers check for a
    // result above 0 so that a round that did not end is not mistaken for one that did.
    return -1;
  }

  test::TestEngine t;
  GameController* gc = nullptr;
  Label *timer = nullptr, *best = nullptr, *score = nullptr, *strikeScore = nullptr, *curlScore = nullptr;
  AudioSource* music = nullptr;
  GameObject* trainScore = nullptr;
};

TEST_F(Round, WholeRoundAtSixtyFramesASecond) {
  // The best score is kept as text under the key "0". It has to be stored before loading, because
  // the controller already reads and repairs the key then.
  ProgressStore::setString("0", "500");
  Scene& s = load({});
  music->play();
  GameObject* spawnerObj = s.findByPath("Targets");
  auto* spawner = spawnerObj->getComponent<spawnerScript>();
  Animator* fighter = test::componentAt<Animator>(s, "Fighter");
  fighter->recordCalls(true);

  std::vector<int> spawnFrames;
  std::map<int, std::string> labelAt;
  std::size_t lastChildren = 0;
  int endFrame = -1;
  float leftBeforeEnd = 0.0f;
  bool pressedThree = false;
  const std::size_t mark = Log::written();
  for (int f = 1; f <= 1800 + 300 && endFrame < 0; ++f) {
    // Read before the step, to prove later that the time was not yet below zero when the final
    // frame began.
    const float before = gc->timeLeft();
    t.step();
    labelAt[f] = timer->text;
    const std::size_t n = spawnerObj->children().size();
    // A growing child count marks a spawn. Without a physics system here, targets leave only when
    // one is pressed.
    if (n > lastChildren) spawnFrames.push_back(f);
    lastChildren = n;
    if (gc->gameFinished) {
      endFrame = f;
      leftBeforeEnd = before;
      break;
    }
    // Let three targets stack up, press the middle one; afterwards press each new target as
    // soon as it shows its points.
    auto& kids = spawnerObj->children();
    // The press waits one frame after the spawn, because a target sets its points and dance only
    // once it has started.
    if (!pressedThree && kids.size() == 3 && f == spawnFrames.back() + 1) {
      GameObject* middle = kids[1].get();
      auto* target = middle->getComponent<pointButton>();
      const int before = scoreFromText(strikeScore->text);
      middle->getComponent<Button>()->click();
      EXPECT_EQ(scoreFromText(strikeScore->text), before + target->point);
      EXPECT_EQ(fighter->recordedCalls().back(), "set:" + target->dance);
      // The cleared targets are gone only after another frame. The loop counter and the label
      // record are advanced by hand along with it; otherwise the later spawn frames would be
      // recorded one too low.
      t.step();
      ++f;
      labelAt[f] = timer->text;
      EXPECT_TRUE(spawnerObj->children().empty()) << "a press clears every target";
      lastChildren = 0;
      pressedThree = true;
    } else if (pressedThree && kids.size() == 1 && f == spawnFrames.back() + 1) {
      kids[0]->getComponent<Button>()->click();
    }
  }
  ASSERT_TRUE(pressedThree);

  // Targets at 2.5 s, 5 s, ... after the spawner's start in the first frame, none after the end.
  ASSERT_EQ(spawnFrames.size(), 11u);
  for (std::size_t k = 0; k < spawnFrames.size(); ++k) EXPECT_EQ(spawnFrames[k], 1 + 150 * static_cast<int>(k + 1));

  // The label shows whole seconds, cut off rather than rounded, with two digits.
  EXPECT_EQ(labelAt[36], "Time :29");    // 29.4 s left
  EXPECT_EQ(labelAt[1488], "Time :05");  // 5.2 s left
  EXPECT_EQ(labelAt[1782], "Time :00");  // 0.3 s left

  // The round ends on the frame that takes the time below zero, and not before.
  ASSERT_GT(endFrame, 0);
  // The time left is a float reduced by a sixtieth of a second per frame. Rounding decides whether
  // 1800 such steps end just below zero or need one more, so both frames are accepted.
  EXPECT_TRUE(endFrame == 1800 || endFrame == 1801) << endFrame;
  EXPECT_GE(leftBeforeEnd, 0.0f);
  EXPECT_LT(gc->timeLeft(), 0.0f);
  EXPECT_EQ(timer->text, "Time : 0");
  EXPECT_FALSE(trainScore->activeSelf());
  EXPECT_FALSE(music->isPlaying());
  EXPECT_TRUE(test::logHas(mark, "stoppedMusic"));
  EXPECT_TRUE(test::logHas(mark, "TrainingComplete"));

  // The first end frame compares the stored best with itself; the second stores the round's score.
  const std::string roundScore = strikeScore->text;
  // One press clears the first three targets and the other eight are pressed singly, which makes
  // nine. 9 * 75 = 675 is above the stored 500, so the round is sure to set a new best.
  ASSERT_GT(scoreFromText(roundScore), 500) << "nine presses of at least 75 each";
  EXPECT_EQ(ProgressStore::getString("0"), "500");
  EXPECT_EQ(best->text, roundScore);
  EXPECT_EQ(score->text, roundScore);
  t.step();
  EXPECT_EQ(ProgressStore::getString("0"), roundScore);
  EXPECT_EQ(ProgressStore::getString("HighScore"), roundScore);

  // The end steps go on every frame; no target is placed any more.
  const std::size_t onScreen = spawnerObj->children().size();
  // Ten seconds would bring four more targets if the spawner were still working.
  t.run(10.0);
  EXPECT_EQ(spawnerObj->children().size(), onScreen);
  EXPECT_EQ(timer->text, "Time : 0");
  // This flag stays true after the end, so it cannot tell whether the round is over; gameFinished
  // can.
  EXPECT_TRUE(spawner->isGamePlaying);
  EXPECT_FALSE(trainScore->activeSelf());
}

struct BestCase {
  const char* stored;  // nullptr: the key is absent
  const char* round;
  const char* bestAfter;
  bool highScoreWritten;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BestCase. It also handles the null pointer, which must not be streamed as a string.
void PrintTo(const BestCase& c, std::ostream* os) {
  *os << "stored " << (c.stored ? c.stored : "(absent)") << ", round " << c.round;
}

class BestScore : public Round, public ::testing::WithParamInterface<BestCase> {};

TEST_P(BestScore, IsStoredOnlyWhenTheRoundBeatsIt) {
  const BestCase c = GetParam();
  if (c.stored) ProgressStore::setString("0", c.stored);
  load({});
  // The spawner has started before the label is overwritten, and nothing is pressed afterwards, so
  // this text is still there at the end.
  t.step();
  strikeScore->text = c.round;  // the round's score, as the presses left it
  ASSERT_GT(runToEnd(), 0);
  // The best score is stored on the second end frame, so stopping at the first would read the old
  // value.
  t.run(1.0);
  EXPECT_EQ(ProgressStore::getString("0"), c.bestAfter);
  // SetUp emptied the store, so the key can exist only if this round wrote it.
  EXPECT_EQ(ProgressStore::hasKey("HighScore"), c.highScoreWritten);
  if (c.highScoreWritten) {
    EXPECT_EQ(ProgressStore::getString("HighScore"), c.round);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, BestScore,
                         ::testing::Values(BestCase{"0", "0", "0", false},          // nothing scored
                                           BestCase{"1250", "1250", "1250", false},  // equal is not better
                                           BestCase{"2500", "75", "2500", false},    // worse
                                           BestCase{"500", "1250", "1250", true},    // better
                                           BestCase{nullptr, "125", "125", true},    // first launch
                                           BestCase{"best", "250", "250", true},     // damaged key reads 0
                                           BestCase{"300", "lots", "300", false}));  // damaged label reads 0

TEST_F(Round, FirstLaunchRepairsTheBestScoreKeyBeforeShowingIt) {
  ASSERT_FALSE(ProgressStore::hasKey("0"));
  load({});
  // The repair happens during loading, before the first frame, which is why this check comes ahead
  // of the step.
  EXPECT_EQ(ProgressStore::getString("0"), "0");
  t.step();
  EXPECT_EQ(best->text, "0");
  EXPECT_EQ(score->text, "0");
  EXPECT_EQ(GameController::GamePreferences::getSave(), "0");
  EXPECT_EQ(GameController::GamePreferences::getsaved2(), "0");
}

TEST_F(Round, CurlOnlySceneRunsTheWholeRound) {
  ProgressStore::setString("0", "700");
  Scene& s = load({.strike = false, .curl = true, .curlStart = "1000"});
  // Nothing is pressed, so the curl score stays at 1000 and beats the stored 700.
  const int end = runToEnd();
  EXPECT_TRUE(end == 1800 || end == 1801) << end;
  // hsText takes the curl score, score keeps the stored best it showed from the start.
  EXPECT_EQ(best->text, "1000");
  EXPECT_EQ(score->text, "700");
  t.step();
  EXPECT_EQ(ProgressStore::getString("0"), "1000");
  const std::size_t onScreen = s.findByPath("Targets9")->children().size();
  EXPECT_EQ(onScreen, 11u);
  t.run(5.0);
  EXPECT_EQ(s.findByPath("Targets9")->children().size(), onScreen);
}

// With both spawners present, hsText shows the curl score and score shows the strike score. The
// stored best is taken from the curl side.
TEST_F(Round, WithBothSpawnersTheLabelsSplitTheScores) {
  load({.strike = true, .curl = true, .strikeStart = "300", .curlStart = "2500"});
  ASSERT_GT(runToEnd(), 0);
  t.step();
  EXPECT_EQ(best->text, "2500");
  EXPECT_EQ(score->text, "300");
  EXPECT_EQ(ProgressStore::getString("0"), "2500");
}

TEST_F(Round, ExactlyZeroLeftDoesNotEndTheRound) {
  load({});
  // Halves are exact in binary, so 60 * 0.5 takes the 30 seconds to precisely 0 with no rounding.
  // The round ends only below zero, which takes one more frame.
  t.step(60, 0.5);  // half-second frames land on 0 exactly
  EXPECT_EQ(gc->timeLeft(), 0.0f);
  EXPECT_FALSE(gc->gameFinished);
  EXPECT_EQ(timer->text, "Time :00");
  t.step(1, 0.5);
  EXPECT_TRUE(gc->gameFinished);
  EXPECT_EQ(timer->text, "Time : 0");
}

// The countdown depends on a spawner being in the scene. Without one the label stays at the full
// 30 seconds, even after 40 have gone by.
TEST_F(Round, NoSpawnerNoCount) {
  load({.strike = false});
  t.run(40.0);
  EXPECT_FALSE(gc->gameFinished);
  EXPECT_EQ(timer->text, "Time :30");
}

TEST_F(Round, PauseFreezesTheCountdown) {
  load({});
  t.run(2.0);
  const float left = gc->timeLeft();
  Time::setTimeScale(0.0);
  t.run(60.0);
  EXPECT_EQ(gc->timeLeft(), left);
  EXPECT_FALSE(gc->gameFinished);
  // The time scale is global, so it has to be put back both for the rest of this round and for the
  // tests that follow.
  Time::setTimeScale(1.0);
  EXPECT_GT(runToEnd(), 0);
}

TEST_F(Round, TrainScoreIsHiddenAgainTwoSecondsAfterEachEndFrame) {
  load({});
  ASSERT_GT(runToEnd(), 0);
  trainScore->setActive(true);  // shown again by something else; the end steps hide it at once
  t.step();
  EXPECT_FALSE(trainScore->activeSelf());
}

// The scene's name alone switches the countdown off here: the layout is the same as in a round,
// spawner included. The names must match what the controller looks for, letter by letter.
class MenuScene : public Round, public ::testing::WithParamInterface<const char*> {};

// The clicks played at a point since the last look.
std::vector<AudioEvent> clicksAtPoint() {
  std::vector<AudioEvent> out;
  // takeEvents empties the queue, so each call reports only what was played since the previous
  // one. An audio system has to be installed first, or there is no current one to ask.
  for (const auto& e : AudioSystem::current()->takeEvents())
    if (e.atPoint && e.event == "start" && e.clip == "click") out.push_back(e);
  return out;
}

TEST_P(MenuScene, CountdownIsIdleAndTheButtonsWork) {
  ProgressStore::setString("0", "900");
  installAudioSystem(t.engine());
  Scene& s = load({}, GetParam());
  // Away from the origin, so that the position check below proves the click is played where the
  // controller stands.
  gc->transform().setPosition({1.0f, 2.0f, 3.0f});
  const std::size_t mark = Log::written();
  // Longer than a whole round, so a countdown running by mistake would have finished.
  t.run(40.0);
  EXPECT_EQ(timer->text, "untouched");
  EXPECT_FALSE(gc->gameFinished);
  EXPECT_FALSE(test::logHas(mark, "TrainingComplete"));
  EXPECT_EQ(gc->timeLeft(), GameController::kRoundSeconds);
  EXPECT_EQ(best->text, "900");

  GameObject* panel = s.findByPath("HUD/HsPanel");
  // Discards the clicks played so far, so that the count below belongs to showHighScore alone.
  clicksAtPoint();
  callOperation(*gc, "showHighScore", Json());
  EXPECT_TRUE(panel->activeSelf());
  auto clicks = clicksAtPoint();
  ASSERT_EQ(clicks.size(), 1u);
  EXPECT_EQ(clicks[0].position, Vec3(1.0f, 2.0f, 3.0f));
  callOperation(*gc, "CloseHighScore", Json());
  EXPECT_FALSE(panel->activeSelf());
  EXPECT_TRUE(clicksAtPoint().empty());
  EXPECT_FALSE(t.engine().quitRequested());
  callOperation(*gc, "ExitScenes", Json());
  // Quitting only raises a request on the engine, so the test can go on and look at the click.
  EXPECT_TRUE(t.engine().quitRequested());
  EXPECT_EQ(clicksAtPoint().size(), 1u) << "the click starts in the same call that quits";
}

INSTANTIATE_TEST_SUITE_P(Menus, MenuScene, ::testing::Values("MainMeu", "World1"));

TEST_F(Round, ChangeScenesLoadsTheNamedScene) {
  test::TempDir dir;
  test::addScene(t.engine().catalogue(), dir.path(), "Gym", R"({"objects":[{"name":"Bench"}]})");
  load({}, "MainMeu");
  callOperation(*gc, "ChangeScenes", Json("Gym"));
  EXPECT_EQ(t.engine().scene().name(), "MainMeu") << "the load happens at the end of the frame";
  // The old scene is destroyed in this step, and gc and the cached labels with it. From here on
  // only the engine's current scene may be used.
  t.step();
  EXPECT_EQ(t.engine().scene().name(), "Gym");
  EXPECT_NE(t.engine().scene().findByPath("Bench"), nullptr);
  EXPECT_FALSE(GameController::instance) << "the controller went with its scene";
}

TEST_F(Round, ScoreMirrors) {
  Scene& s = load({.strike = true, .curl = true, .strikeStart = "125", .curlStart = "750"});
  GameObject* m = s.createObject("Mirrors");
  Label* plain = m->addComponent<Label>();
  Label* rich = s.createObject("Rich", m)->addComponent<Label>();
  rich->richText = true;
  m->addComponent<HsText>()->hsText = plain;
  s.findByPath("Mirrors/Rich")->addComponent<HsText2>()->txtScores = rich;
  const std::size_t mark = Log::written();
  // This one frame both starts the mirrors and updates them. The start also stores the score shown
  // by HsText under "HighScore".
  t.step();
  EXPECT_EQ(plain->text, "750") << "the curl score wins where both exist";
  EXPECT_EQ(rich->text, "125");
  EXPECT_EQ(ProgressStore::getString("HighScore"), "750");
  EXPECT_TRUE(test::logHas(mark, "0")) << "the integer read of a text key only feeds the log";
  strikeScore->text = "250";
  curlScore->text = "1750";
  t.step();
  EXPECT_EQ(plain->text, "1750");
  EXPECT_EQ(rich->text, "250");
  EXPECT_EQ(ProgressStore::getString("HighScore"), "750") << "stored only at start";
}

TEST_F(Round, TheSpawnerAddsToItsLabelByTheOneScoreRule) {
  Scene& s = load({});
  auto* spawner = test::componentAt<spawnerScript>(s, "Targets");
  for (const auto& c : test::kScoreTextCases) {
    strikeScore->text = c.text;
    // Adding 0 leaves the value alone but writes it back as a plain number, which shows how the
    // old text was read.
    spawner->addScore(0);
    EXPECT_EQ(strikeScore->text, std::to_string(c.value)) << '"' << c.text << '"';
  }
  strikeScore->text = "2147483600";
  // The sum would be 2147484100, which is 453 above what a 32-bit int can hold, so the score stops
  // at the limit instead of wrapping to a negative number.
  spawner->addScore(500);
  EXPECT_EQ(strikeScore->text, "2147483647") << "held at the 32-bit limit";
}

}  // namespace
}  // namespace kb
