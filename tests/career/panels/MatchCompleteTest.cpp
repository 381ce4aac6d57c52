// The match-complete panels: unlock, bonus twice, the score copied to "HighScore", the slide,
// and the entrance triggers of the career scenes.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <utility>

#include "bout/BoutTypes.h"
#include "bout/referee/GameContollers.h"
#include "career/CareerTestKit.h"
#include "career/panels/EntranceTrigger.h"
#include "career/panels/LevelComplete.h"
#include "career/panels/LevelLock.h"
#include "platform/core/Routine.h"
#include "platform/physics/Collider.h"
#include "training/TrainingTypes.h"
#include "training/targets/spawnerScript.h"

namespace kb {
namespace {

using test::Match;
using test::matchScene;

// Shows the match-complete panel in generated match scenes and follows its effects on the
// spawner's score label, the stored keys, the referee and its own position. Activating the panel
// runs its creation step at once, and the next frame runs its start and first update, so many
// tests check between the two. Both steps add the bonus, while "HighScore" is copied between the
// two additions. The referee's static fields outlive a scene, so SetUp resets them. The last tests
// cover the lock cover and the entrance triggers.
struct MatchComplete : test::CareerTest {
  void SetUp() override {
    CareerTest::SetUp();
    registerBoutTypes();
    registerTrainingTypes();
    GameContollers::allowMovement = true;
    GameContollers::playerScore = 0;
    GameContollers::round = 0;
  }
  Scene& match(int n, const Match& m = {}) {
    addScene("Match" + std::to_string(n), matchScene(n, m));
    Scene& s = load("Match" + std::to_string(n));
    // Gives the scene's own behaviours their first frame before the panel is shown, so their start
    // is not mixed up with the panel's.
    t.step();
    return s;
  }
  // Looks the panel up in the current scene on each call, because a test may load several matches
  // and an earlier pointer would not outlive its scene.
  GameObject* panel() { return t.scene().findByPath("Panel"); }
  std::string panelText() { return t.scene().findByPath("Panel/Text")->getComponent<Label>()->text; }
  std::string spawnerText() { return t.scene().findByPath("HUD/Score")->getComponent<Label>()->text; }
};

TEST_F(MatchComplete, TheWorkedExampleOfMatchOne) {
  match(1);
  ASSERT_TRUE(spawnerScript::instance);
  panel()->setActive(true);  // creation
  // Creation alone already unlocks the next match and adds one bonus of 1000, but saves no score
  // yet.
  EXPECT_EQ(ProgressStore::getInt("Level2"), 1);
  EXPECT_EQ(spawnerText(), "1000");
  EXPECT_FALSE(ProgressStore::hasKey("HighScore"));

  // Start copies the label to "HighScore" while it still reads 1000, then adds the second 1000.
  // The panel's own text shows the final 2000.
  t.step();  // start, then the first frame
  EXPECT_EQ(spawnerText(), "2000");
  EXPECT_EQ(ProgressStore::getString("HighScore"), "1000");
  EXPECT_EQ(panelText(), "2000");
  EXPECT_TRUE(t.scene().findByPath("Spawner")->children().empty()) << "the bonus clears the targets";

  t.step(10);
  EXPECT_EQ(spawnerText(), "2000") << "the bonus is added at creation and start only";
}

// Every panel: its unlock key, and its bonus added twice with "HighScore" taking it once.
template <int N>
void checkPanel(MatchComplete& f) {
  SCOPED_TRACE("LevelComplete" + std::to_string(N));
  // Panel N - 1 wrote "LevelN" in the round before, so without a clean store the check that this
  // key is absent would fail.
  ProgressStore::deleteAll();
  f.match(N, Match{.score = "500"});
  f.panel()->setActive(true);
  f.t.step();
  // For match 2 the bonus is 2500, so a label starting at 500 ends at 5500 and "HighScore" holds
  // 3000.
  const int bonus = matchBonus(N);
  EXPECT_EQ(f.spawnerText(), std::to_string(500 + 2 * bonus));
  EXPECT_EQ(ProgressStore::getString("HighScore"), std::to_string(500 + bonus));
  EXPECT_EQ(ProgressStore::getInt("Level" + std::to_string(N + 1)), 1);
  // The neighbouring keys must stay absent, which catches a panel that unlocks one match too early
  // or too late.
  EXPECT_FALSE(ProgressStore::hasKey("Level" + std::to_string(N)));
  EXPECT_FALSE(ProgressStore::hasKey("Level" + std::to_string(N + 2)));
}

// N is a template argument, so a run-time loop cannot supply it. The sequence 0 to 14 becomes
// panels 1 to 15, run in order by the comma fold.
template <int... I>
void checkAllPanels(MatchComplete& f, std::integer_sequence<int, I...>) {
  (checkPanel<I + 1>(f), ...);
}

TEST_F(MatchComplete, EveryPanelUnlocksTheNextMatchAndAddsItsBonus) {
  const int bonuses[] = {1000, 2500, 5000, 10000, 25000, 125000, 135000, 140000,
                         140000, 140000, 140000, 140000, 140000, 140000, 140000};
  // checkPanel takes its expected bonus from matchBonus itself, so the amounts are pinned here
  // against literals.
  for (int n = 1; n <= 15; ++n) EXPECT_EQ(matchBonus(n), bonuses[n - 1]) << n;
  checkAllPanels(*this, std::make_integer_sequence<int, 15>{});
  // Match 6 shown at 500, spelled out: 500 + 2 x 125000 on the spawner, 500 + 125000 saved.
  ProgressStore::deleteAll();
  match(6, Match{.score = "500"});
  panel()->setActive(true);
  t.step();
  EXPECT_EQ(spawnerText(), "250500");
  EXPECT_EQ(ProgressStore::getString("HighScore"), "125500");
}

TEST_F(MatchComplete, CreationAndStartEachResetTheBoutThroughTheReferee) {
  match(2);
  GameContollers::allowMovement = false;
  GameContollers::playerScore = 2;
  auto* ref = t.scene().findByPath("Referee")->getComponent<GameContollers>();
  ref->enemyScore = 1;
  // Taken as a baseline, since the scene may already have routines of its own running.
  const std::size_t routines = t.engine().routineCount();

  panel()->setActive(true);
  EXPECT_TRUE(GameContollers::allowMovement);
  EXPECT_EQ(GameContollers::playerScore, 0);
  EXPECT_EQ(ref->enemyScore, 0);
  EXPECT_EQ(t.engine().routineCount(), routines + 1) << "one win presentation from creation";

  // Dirties the score again after creation has cleared it, so the zero after the next frame must
  // come from start.
  GameContollers::playerScore = 1;
  t.step();
  EXPECT_EQ(GameContollers::playerScore, 0);
  EXPECT_EQ(t.engine().routineCount(), routines + 2) << "and another from start";
}

TEST_F(MatchComplete, WithoutRefereeOrSpawnerTheKeyIsStillWrittenAndTheLabelKept) {
  match(3, Match{.referee = false, .spawner = false});
  // Both static instances must be empty, or the panel would find an object to work with and the
  // missing case would go untested.
  ASSERT_FALSE(GameContollers::instance);
  ASSERT_FALSE(spawnerScript::instance);
  panel()->setActive(true);
  t.step(3);
  EXPECT_EQ(ProgressStore::getInt("Level4"), 1);
  EXPECT_EQ(panelText(), "-");
  // With no spawner to read, the saved text is the same "-" that the panel's own label keeps.
  EXPECT_EQ(ProgressStore::getString("HighScore"), "-");
}

TEST_F(MatchComplete, ThePanelSlidesAlongItsOwnXAxisWithTheHorizontalAxis) {
  match(1);
  panel()->setActive(true);
  t.step();
  const Vec3 at = panel()->transform().position();
  t.run(1.0);
  EXPECT_EQ(panel()->transform().position(), at) << "no axis, no movement";

  Input::setAxis("Horizontal", 1.0f);
  t.run(1.0);
  // A full axis held for 1 second moves the panel 10 units. The tolerance allows for float
  // rounding summed over the frames.
  EXPECT_NEAR(panel()->transform().position().x - at.x, 10.0f, 1e-3f);
  EXPECT_NEAR(panel()->transform().position().y, at.y, 1e-5f);

  // Turned a quarter round, its own x axis points along the world's -z.
  panel()->transform().localRotation = fromEulerDegrees(Vec3(0.0f, 90.0f, 0.0f));
  const Vec3 turned = panel()->transform().position();
  // Half the axis the other way for twice the time gives -0.5 x 10 x 2 = -10 units along the
  // panel's own x axis, which is about +10 on the world's z.
  Input::setAxis("Horizontal", -0.5f);
  t.run(2.0);
  const Vec3 moved = panel()->transform().position() - turned;
  const Vec3 expected = panel()->transform().right() * -10.0f;
  EXPECT_NEAR(moved.x, expected.x, 1e-3f);
  EXPECT_NEAR(moved.z, expected.z, 1e-3f);
  // The expected vector comes from right(), so it would agree with the movement even if the turn
  // had no effect. This plain number would not.
  EXPECT_NEAR(std::abs(moved.z), 10.0f, 1e-3f);
}

TEST_F(MatchComplete, GetHighScoreCopiesTheSpawnerScoreAndLogsItAsANumber) {
  match(1, Match{.score = "12abc"});  // a damaged score label
  // The panel is never activated here, so no bonus changes the label between writing it and
  // calling getHighScore.
  auto* p = dynamic_cast<LevelComplete1*>(panel()->componentOfType("LevelComplete1"));
  ASSERT_NE(p, nullptr);
  t.scene().findByPath("HUD/Score")->getComponent<Label>()->text = "4321";
  p->getHighScore();
  EXPECT_EQ(ProgressStore::getString("HighScore"), "4321");
  EXPECT_TRUE(logged("4321"));

  t.scene().findByPath("HUD/Score")->getComponent<Label>()->text = "12abc";
  p->getHighScore();
  // The damaged text is saved exactly as shown; only the logged number falls back to 0, not to the
  // leading 12.
  EXPECT_EQ(ProgressStore::getString("HighScore"), "12abc");
  EXPECT_EQ(Log::lines().back(), "0") << "a damaged score reads as 0";
}

// Counts calls to an operation named "active", which shows whether a message sent by name reaches
// a behaviour other than LevelLock on the cover.
class Echo : public Behaviour {
 public:
  int heard = 0;
  void active() { ++heard; }
  template <class R>
  static void reflect(R& r) {
    r.op("active", &Echo::active);
  }
};

TEST_F(MatchComplete, LoadLevelsHidesTheRegisteredLockCover) {
  test::TestEngine::reg<Echo>("Echo");
  match(1);
  auto* p = dynamic_cast<LevelComplete1*>(panel()->componentOfType("LevelComplete1"));
  // Runs before a LevelLock exists, so the call has to cope with an empty Instance.
  p->LoadLevels();  // no cover: nothing

  GameObject* cover = t.scene().createObject("Lock");
  cover->addComponent<LevelLock>();
  auto* echo = cover->addComponent<Echo>();
  GameObject* second = t.scene().createObject("Lock2");
  second->addComponent<LevelLock>();
  // The order of creation matters: the second cover must not replace the first, and LoadLevels
  // below hides only the registered one.
  EXPECT_EQ(LevelLock::Instance.get(), cover->getComponent<LevelLock>()) << "the first cover claims it";

  p->LoadLevels();
  EXPECT_FALSE(cover->activeSelf());
  EXPECT_TRUE(second->activeSelf());
  EXPECT_EQ(echo->heard, 1) << "the by-name message reaches every behaviour with an 'active' operation";
}

TEST_F(MatchComplete, EachEntranceTriggerOpensItsRingEntranceScene) {
  // The mixed upper and lower case is deliberate data: scenes name their components by these exact
  // strings. The first scene name carries no number.
  const std::pair<const char*, const char*> members[] = {
      {"ontrigger", "enterRing"},       {"Ontrigger1", "enterRing 1"},   {"ontrigger2", "enterRing 2"},
      {"ontrigger3", "enterRing 3"},    {"Ontrigger4", "enterRing 4"},   {"Ontrigger5", "enterRing 5"},
      {"Ontrigger6", "enterRing 6"},    {"Ontrigger7", "enterRing 7"},   {"ontrigger8", "enterRing 8"},
      {"Ontrigger9", "enterRing 9"},    {"Ontrigger10", "enterRing 10"}, {"Ontrigger11", "enterRing 11"},
      {"Ontrigger12", "enterRing 12"},  {"Ontrigger13", "enterRing 13"}, {"Ontrigger14", "enterRing 14"},
      {"Ontrigger15", "enterRing 15"},
  };
  for (const auto& [type, scene] : members) {
    SCOPED_TRACE(type);
    // Drops the previous round's lines, or its "istrigger" would satisfy the check for this type.
    Log::clear();
    addScene("Career", std::string(R"({"objects":[{"name":"Door","components":[{"type":")") + type +
                           R"("},{"type":"Collider","isTrigger":true}]}, {"name":"Walker","components":[{"type":"Collider"}]}]})");
    Scene& s = load("Career");
    auto* door = dynamic_cast<Behaviour*>(s.findByPath("Door")->componentOfType(type));
    ASSERT_NE(door, nullptr);
    // Calls the callback directly with the walker's collider, so the result does not depend on the
    // physics detecting an overlap. The requested scene is checked after the next frame.
    door->onTriggerEnter(*s.findByPath("Walker")->getComponent<Collider>());
    t.step();
    EXPECT_EQ(t.scene().name(), scene);
    EXPECT_TRUE(logged("istrigger"));
  }
  // The letter case is part of the name.
  for (const char* wrong : {"Ontrigger", "ontrigger1", "Ontrigger2", "Ontrigger3", "Ontrigger8", "ontrigger4"})
    EXPECT_EQ(TypeRegistry::global().find(wrong), nullptr) << wrong;
}

}  // namespace
}  // namespace kb
