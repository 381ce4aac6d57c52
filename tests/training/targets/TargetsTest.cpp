// Target spawners and point targets: placement, presses, the random draws, the curl family.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <utility>
#include <map>
#include <string>

#include "platform/physics/Collider.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "training/TrainingFixture.h"
#include "platform/store/ScoreText.h"
#include "training/targets/pointButton.h"
#include "training/targets/spawnerScript.h"

namespace kb {
namespace {

// These tests run whole training scenes frame by frame and check what the target spawners place,
// what a press does, and how points and moves are drawn. Most of them build a scene through load,
// advance the engine until targets appear, then click or inspect the spawner's children. Presses
// show up in the score labels and in the fighter's recorded calls. The draw tests share
// checkDraws, which spawns a large batch and compares the counts with stated chances. Order
// matters: a target picks its values when it starts, so a test that overrides them first lets it
// start.
struct Targets : ::testing::Test {
  void SetUp() override {
    test::registerForTraining();
    ProgressStore::deleteAll();
    // A fixed seed makes the draws repeat from run to run, so the statistical bounds in checkDraws
    // cannot pass once and fail the next time.
    Random::seed(99);
  }
  Scene& load(const test::TrainingLayout& layout) {
    Scene& s = test::loadScene(t, "Training", test::trainingSceneJson(layout));
    fighter = test::componentAt<Animator>(s, "Fighter");
    fighter->recordCalls(true);
    return s;
  }
  test::TestEngine t;
  // Null until load runs; a test that builds its own scene must not use it.
  Animator* fighter = nullptr;
};

TEST_F(Targets, PlacedUnderTheSpawnerAtOneSpotEveryTwoAndAHalfSeconds) {
  Scene& s = load({});
  GameObject* spawner = s.findByPath("Targets");
  t.step();  // the spawner starts
  // Stops one 1/60 s frame short of the interval, so the next step is the one that must place the
  // first target.
  t.run(2.5 - 1.0 / 60);
  EXPECT_TRUE(spawner->children().empty());
  t.step();
  ASSERT_EQ(spawner->children().size(), 1u);
  // Two more intervals, at 5.0 and 7.5 s, bring the count from one to three.
  t.run(5.0);
  ASSERT_EQ(spawner->children().size(), 3u);
  t.step();  // the newest target shows its points when it starts, the frame after it appears
  for (const auto& target : spawner->children()) {
    EXPECT_EQ(target->transform().localPosition, Vec3(0.0f, 40.0f, 0.0f));
    EXPECT_EQ(target->transform().localScale, Vec3(0.7376393f));
    EXPECT_EQ(target->tag, "DanceBtns");
    const auto* p = target->getComponent<pointButton>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(target->child("Points")->getComponent<Label>()->text, std::to_string(p->point));
  }
}

TEST_F(Targets, APressScoresOneTargetAndClearsAll) {
  Scene& s = load({.strikeStart = "1000"});
  GameObject* spawner = s.findByPath("Targets");
  // Spawns fall at 2.5, 5.0 and 7.5 s; the extra tenth lets the third target start, so its own
  // draw cannot overwrite the values set below.
  t.run(7.6);
  ASSERT_EQ(spawner->children().size(), 3u);
  GameObject* pressed = spawner->children()[2].get();
  auto* p = pressed->getComponent<pointButton>();
  p->point = 250;
  p->dance = "combo";
  pressed->getComponent<Button>()->click();
  // The press adds to the number already in the label: 1000 + 250 = 1250. The two other targets
  // add nothing.
  EXPECT_EQ(s.findByPath("HUD/StrikeScore")->getComponent<Label>()->text, "1250");
  EXPECT_EQ(fighter->recordedCalls(), std::vector<std::string>{"set:combo"});
  t.step();
  EXPECT_TRUE(spawner->children().empty());
}

TEST_F(Targets, ScoreLabelThatIsNotANumberReadsAsZero) {
  Scene& s = load({.strikeStart = "oops"});
  // Works straight after loading, with no frame run: the unreadable text counts as 0, so 0 + 250
  // gives 250.
  spawnerScript::instance->addScore(250);
  EXPECT_EQ(s.findByPath("HUD/StrikeScore")->getComponent<Label>()->text, "250");
}

TEST_F(Targets, CancellingStopsSpawningButLeavesTargetsOnScreen) {
  Scene& s = load({});
  GameObject* spawner = s.findByPath("Targets");
  t.run(5.1);
  ASSERT_EQ(spawner->children().size(), 2u);
  spawnerScript::instance->cancelInvoke();
  // Long enough for four more spawns, at 7.5, 10, 12.5 and 15 s, had the repeat still been active.
  t.run(10.0);
  EXPECT_EQ(spawner->children().size(), 2u);
}

TEST_F(Targets, CurlTargetsColourThemselvesAndMarkTheScoreKey) {
  Scene& s = load({.strike = false, .curl = true});
  GameObject* spawner = s.findByPath("Targets9");
  t.run(2.6);
  ASSERT_EQ(spawner->children().size(), 1u);
  GameObject* target = spawner->children()[0].get();
  auto* p = target->getComponent<pointButton9>();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->dance, "curl");
  const Color c = target->getComponent<Image>()->color;
  EXPECT_EQ(c.a, 1.0f);
  // Converting to Vec3 drops alpha, so only red, green and blue are compared with the template's
  // 0.2 grey.
  EXPECT_NE(Vec3(c), Vec3(0.2f)) << "the template's colour is replaced";
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(c[i], 0.0f);
    EXPECT_LE(c[i], 1.0f);
  }
  EXPECT_FALSE(ProgressStore::hasKey("score"));
  p->point = 2500;
  target->getComponent<Button>()->click();
  EXPECT_EQ(s.findByPath("HUD/CurlScore")->getComponent<Label>()->text, "2500");
  // The stored value is 100 although the target was worth 2500; the points themselves go to the
  // label.
  EXPECT_EQ(ProgressStore::getInt("score"), 100);
  EXPECT_EQ(fighter->recordedCalls(), std::vector<std::string>{"set:curl"});
}

TEST_F(Targets, PressesGoToTheFirstSpawnerOfTheScene) {
  Scene& s = load({});
  auto* first = s.findByPath("Targets")->getComponent<spawnerScript>();
  GameObject* other = s.createObject("Second");
  other->addComponent<spawnerScript>();
  // Adding a second spawner must leave the shared instance alone, or presses would reach the wrong
  // one.
  EXPECT_EQ(spawnerScript::instance.get(), first);
}

TEST_F(Targets, APressWithoutAFighterStillScores) {
  Scene& s = load({});
  // Only the tag changes. The object and its Animator live on, so the recorder can still prove
  // that no move was played.
  s.findByPath("Fighter")->tag = "Untagged";
  t.run(2.6);
  GameObject* target = s.findByPath("Targets")->children()[0].get();
  // Copied before the click, because a press clears the targets.
  const int points = target->getComponent<pointButton>()->point;
  target->getComponent<Button>()->click();
  EXPECT_EQ(s.findByPath("HUD/StrikeScore")->getComponent<Label>()->text, std::to_string(points));
  EXPECT_TRUE(fighter->recordedCalls().empty());
}

TEST_F(Targets, MissingTemplateIsLoggedAndNothingIsPlaced) {
  // A bare scene instead of load, so the spawner has no template to find. The 3 s run passes the
  // first spawn time at 2.5 s.
  Scene& s = t.newScene("Training");
  GameObject* o = s.createObject("Targets");
  o->addComponent<spawnerScript>();
  const std::size_t mark = Log::written();
  t.run(3.0);
  EXPECT_TRUE(o->children().empty());
  EXPECT_TRUE(test::logHas(mark, "no target template \"ScoreBtns\" in this scene's resources"));
}

TEST_F(Targets, ContactLogsOnlyWhileAFighterExists) {
  Scene& s = load({});
  t.run(2.6);
  GameObject* target = s.findByPath("Targets")->children()[0].get();
  Collider* limb = s.createObject("Glove")->addComponent<Collider>();
  std::size_t mark = Log::written();
  target->getComponent<pointButton>()->onTriggerEnter(*limb);
  EXPECT_EQ(test::logCount(mark, "colision is working"), 1);
  s.findByPath("Fighter")->setActive(false);
  // A fresh mark keeps the line logged by the first contact out of the second count.
  mark = Log::written();
  target->getComponent<pointButton>()->onTriggerEnter(*limb);
  EXPECT_EQ(test::logCount(mark, "colision is working"), 0);
}

// Many targets from one seed: every value and move turns up with its stated chance, and the
// value says nothing about the move.
template <class Spawner, class Target>
void checkDraws(test::TestEngine& t, GameObject& spawnerObj, const std::map<int, double>& pointChance,
                const std::map<std::string, double>& danceChance) {
  constexpr int kTargets = 6000;
  auto* spawner = spawnerObj.getComponent<Spawner>();
  // Calling Spawn directly avoids simulating 6000 intervals of 2.5 s. The single step that follows
  // is far shorter than one interval, so the timer adds no extra target.
  for (int i = 0; i < kTargets; ++i) spawner->Spawn();
  t.step();  // the targets start and draw
  std::map<int, int> points;
  std::map<std::string, int> dances;
  std::map<std::pair<int, std::string>, int> both;
  for (const auto& child : spawnerObj.children()) {
    const auto* p = child->getComponent<Target>();
    ++points[p->point];
    ++dances[p->dance];
    ++both[{p->point, p->dance}];
  }
  // Equal sizes rule out surplus values; a wrong value in place of a right one is caught below,
  // where the missing key reads as a count of 0.
  ASSERT_EQ(points.size(), pointChance.size());
  ASSERT_EQ(dances.size(), danceChance.size());
  // Six standard deviations is a generous bound for a fixed seed.
  auto within = [&](int count, double chance) {
    const double mean = kTargets * chance;
    // For chance 0.2 the mean is 1200 and the deviation about 31, so roughly 1015 to 1385 passes.
    // For chance 1.0 the deviation is 0 and the count must be exactly 6000.
    const double sd = std::sqrt(kTargets * chance * (1.0 - chance));
    return std::abs(count - mean) <= 6.0 * sd;
  };
  for (const auto& [value, chance] : pointChance) EXPECT_TRUE(within(points[value], chance)) << value << ": " << points[value];
  for (const auto& [move, chance] : danceChance) EXPECT_TRUE(within(dances[move], chance)) << move << ": " << dances[move];
  // Independence: a chi-square over the value x move table stays far below what a dependence
  // would give (the 99.99% point for 12 degrees of freedom is about 40).
  double chi = 0.0;
  for (const auto& [value, pc] : pointChance)
    for (const auto& [move, dc] : danceChance) {
      const int seen = both[std::make_pair(value, move)];
      // Uses the stated chances, not the observed totals: 6000 * 0.2 * 0.2 = 240 for most pairs,
      // and 480 for those with a 0.4 move.
      const double expected = kTargets * pc * dc;
      chi += (seen - expected) * (seen - expected) / expected;
      EXPECT_GT(seen, 0) << value << " never played " << move;
    }
  EXPECT_LT(chi, 60.0);
}

TEST_F(Targets, StrikeDrawsCoverEveryValueAndMoveIndependently) {
  Scene& s = load({});
  // The chances in each table must sum to 1. Here hook is twice as likely as any other move, about
  // 2400 of the 6000.
  checkDraws<spawnerScript, pointButton>(t, *s.findByPath("Targets"),
                                         {{500, 0.2}, {75, 0.2}, {100, 0.2}, {125, 0.2}, {250, 0.2}},
                                         {{"roundKick", 0.2}, {"jabcross", 0.2}, {"hook", 0.4}, {"combo", 0.2}});
}

TEST_F(Targets, CurlDrawsCoverEveryValueAndAlwaysCurl) {
  Scene& s = load({.strike = false, .curl = true});
  // With a single move the pair table has one column, so the chi-square measures only how evenly
  // the five values fall, 1200 expected for each.
  checkDraws<spawnerScript9, pointButton9>(t, *s.findByPath("Targets9"),
                                           {{500, 0.2}, {750, 0.2}, {1000, 0.2}, {1250, 0.2}, {2500, 0.2}},
                                           {{"curl", 1.0}});
}

}  // namespace
}  // namespace kb
