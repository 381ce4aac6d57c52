// Animation data files: the game's own files pass the check; malformed files are reported with
// their file and field, at check time and when an animator meets them, and never crash a frame.
#include <gtest/gtest.h>

#include <set>

#include "AnimTestSupport.h"
#include "platform/anim/ParticleSystem.h"
#include "platform/anim/Shape.h"
#include "platform/core/Log.h"
#include "platform/core/SceneBuilder.h"

namespace kb {
namespace {

class AnimAssetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerAnimTypes();
    AnimAssets::clear();
    Log::clear();
  }
};

TEST_F(AnimAssetTest, TheGamesAnimationFilesPassTheCheck) {
  const Catalogue real(defaultAssetDir());
  ASSERT_FALSE(real.names("controllers").empty());
  for (const auto& e : checkAnimationAssets(real)) ADD_FAILURE() << e.text();
  // Every state of every controller plays a clip the catalogue has.
  for (const auto& name : real.names("controllers")) {
    auto c = AnimAssets::controller(real, name);
    for (const auto& s : c->states) EXPECT_NO_THROW(AnimAssets::clip(real, s.clip)) << name << ": " << s.name;
  }
}

TEST_F(AnimAssetTest, MalformedFilesNameFileAndField) {
  struct Case {
    const char* kind;
    const char* text;
    const char* path;   // where in the file
    const char* field;  // the field at fault
    const char* words;  // part of the message
  };
  const Case cases[] = {
      {"rigs", R"({"bones": [{"name": "a"}, {"name": "b", "parent": "c"}]})", "bones[1]", "parent", "no bone 'c'"},
      {"rigs", R"({"bones": [{"name": "a"}, {"name": "a", "parent": "a"}]})", "bones[1]", "name", "twice"},
      {"rigs", R"({"bones": [{"name": "a", "shapes": [{"shape": "cone", "size": [1,1,1]}]}]})", "bones[0].shapes[0]", "shape", "cone"},
      {"rigs", R"({"bones": [{"name": "a", "shapes": [{"shape": "box", "size": [1,1,1], "color": "teal"}]}]})", "bones[0].shapes[0]", "color", "teal"},
      {"rigs", R"({"bones": [{"name": "a", "position": [0, 1]}]})", "bones[0]", "position", "[x, y, z]"},
      {"clips", R"({"loop": true})", "", "length", "missing"},
      {"clips", R"({"length": 1, "bones": {"arm": {"rotation": [[0.5, 0,0,0], [0.2, 1,1,1]]}}})", "bones.arm", "rotation[1]", "rise"},
      {"clips", R"({"length": 1, "bones": {"arm": {"rotation": [[2, 0,0,0]]}}})", "bones.arm", "rotation[0]", "outside"},
      {"clips", R"({"length": 1, "rootMotion": {"velocity": [0,0,1], "yaw": [[0, 0]]}})", "rootMotion", "", "not both"},
      {"controllers", R"({"states": [{"name": "Idle", "clip": "nowhere"}]})", "states[0]", "clip", "no clip 'nowhere'"},
      {"controllers", R"({"states": [{"name": "Idle", "clip": "ok"}],
          "transitions": [{"from": "any", "to": "Jab", "trigger": "jab"}]})", "transitions[0]", "to", "no state 'Jab'"},
      {"controllers", R"({"states": [{"name": "Idle", "clip": "ok", "exit": "Gone"}]})", "states[0]", "exit", "no state 'Gone'"},
      {"controllers", R"({"states": [{"name": "Idle", "clip": "ok", "speed": "fast"}]})", "states[0]", "speed", "number"},
      {"controllers", R"({"states": [{"name": "Idle", "clip": "ok"}]})", "", "", ""},  // a good one
      {"controllers", R"({"states": [)", "", "", "not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    test::AssetDir files;
    files.write("clips", "ok", R"({"length": 1})");
    files.write(c.kind, "broken", c.text);
    const auto errors = checkAnimationAssets(files.catalogue());
    if (!*c.words) {
      EXPECT_TRUE(errors.empty());
      continue;
    }
    ASSERT_EQ(errors.size(), 1u);
    const LoadError& e = errors[0];
    EXPECT_EQ(e.file, files.file(c.kind, "broken"));
    EXPECT_EQ(e.path, c.path);
    EXPECT_EQ(e.field, c.field);
    EXPECT_NE(e.message.find(c.words), std::string::npos) << e.message;
  }
}

TEST_F(AnimAssetTest, ClipMovingABoneItsControllersRigLacksIsReportedAtTheClip) {
  test::AssetDir files;
  files.write("rigs", "body", R"({"bones": [{"name": "pelvis"}, {"name": "lFist", "parent": "pelvis"}]})");
  files.write("clips", "punch", R"({"length": 1, "bones": {"lfist": {"rotation": [[0, 0,0,0]]}, ".": {"position": [[0, 0,0,0]]}}})");
  files.write("controllers", "boxer", R"({"rig": "body", "states": [{"name": "Idle", "clip": "punch"}]})");
  auto errors = checkAnimationAssets(files.catalogue());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].file, files.file("clips", "punch"));
  EXPECT_EQ(errors[0].path, "bones.lfist");
  files.write("controllers", "boxer", R"({"rig": "nobody", "states": [{"name": "Idle", "clip": "punch"}]})");
  errors = checkAnimationAssets(files.catalogue());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].field, "rig");
}

TEST_F(AnimAssetTest, AnimatorWithABrokenControllerLogsOnceAndKeepsRunning) {
  test::AssetDir files;
  files.write("controllers", "bad", R"({"states": [{"name": "Idle", "clip": "missing"}]})");
  test::TestEngine t(files.catalogue());
  installAnimationSystem(t.engine());
  auto* a = t.newScene("T").createObject("F")->addComponent<Animator>();
  a->controller = "bad";
  a->setTrigger("jab");
  t.step(10);
  EXPECT_EQ(a->currentState(), "Idle");
  EXPECT_TRUE(a->isTriggerSet("jab"));
  int lines = 0;
  for (const auto& l : Log::lines())
    if (l.find("Animator on F") != std::string::npos) {
      ++lines;
      EXPECT_NE(l.find(files.file("controllers", "bad")), std::string::npos) << l;
      EXPECT_NE(l.find("clip"), std::string::npos) << l;
    }
  EXPECT_EQ(lines, 1);
}

TEST_F(AnimAssetTest, SparksFlyOutAndFadeOverTheMainDuration) {
  test::TestEngine t;
  installAnimationSystem(t.engine());
  GameObject* o = t.newScene("T").createObject("SFX");
  o->transform().localPosition = {1, 2, 3};
  auto* p = o->addComponent<ParticleSystem>();
  p->duration = 0.5f;
  p->burst = 12;
  t.step();
  ASSERT_TRUE(p->isPlaying()) << "plays on awake";
  t.step(14);
  const auto a = p->sparks();
  ASSERT_EQ(a.size(), 12u);
  float spread = 0.0f;
  for (const auto& s : a) {
    spread = std::max(spread, glm::length(s.position - Vec3{1, 2, 3}));
    EXPECT_LT(s.color.a, 0.6f);
    EXPECT_GT(s.color.a, 0.3f);
  }
  EXPECT_GT(spread, 0.3f);
  const auto again = p->sparks();
  EXPECT_EQ(again[5].position, a[5].position) << "a function of elapsed time only";
  t.step(16);
  EXPECT_FALSE(p->isPlaying());
  EXPECT_TRUE(p->sparks().empty());
}

}  // namespace
}  // namespace kb

namespace kb {
namespace {

// Each controller the game loads answers exactly the trigger names its characters' code fires,
// spelt as the code spells them. The bout's opponents load the controllers the career generator
// writes from the hand-written opponent files; of those, only the first kind answers "Idle": the
// others keep choosing while they walk, so their walks drop the "Idle" that follows each step.
TEST(GameControllers, AnswerExactlyTheTriggersTheirCharactersFire) {
  AnimAssets::clear();
  const Catalogue real(defaultAssetDir());
  struct Case {
    const char* controller;
    std::set<std::string> triggers;
  };
  const std::set<std::string> player = {"Idle",  "back",   "forward",  "leftPivot", "rightPivot", "right", "left",
                                        "LBlock", "block", "RBlock",   "jab",       "jabcross",   "uppercut", "hook",
                                        "roundKick", "knee", "Reaction", "bodyHit", "knockedout"};
  std::set<std::string> trainee = player;
  trainee.insert({"combo", "curl"});  // the moves the training targets ask for
  const Case cases[] = {
      {"fighter", player},
      {"bout_opponent1", {"forward", "Idle", "crosspunch", "HKick", "roundKick", "hook", "back", "Reaction", "headHit",
                          "Stomach", "knockedout", "turn"}},
      {"bout_opponent2", {"forward", "crosspunch", "HKick", "RKick", "Knee", "hook", "back", "headHit", "Stomach",
                          "knockout", "turn"}},
      {"bout_opponent3", {"forward", "crosspunch", "HKick", "RKick", "Knee", "hook", "back", "headhit", "stomach",
                          "knockout"}},
      {"bout_opponent4", {"forward", "crosspunch", "Rkick", "HKick", "Knee", "hook", "back", "headHit", "Stomach",
                          "knockout", "turn", "win"}},
      {"training_fighter", trainee},
      {"hero_knight", {"taunt", "flex"}},  // the training hall's taunt buttons
      {"entrance", {"ringWalk", "EnterRing", "RingWalk2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.controller);
    auto ctl = AnimAssets::controller(real, c.controller);
    std::set<std::string> answered;
    for (const auto& t : ctl->transitions) answered.insert(t.trigger);
    EXPECT_EQ(answered, c.triggers);
    EXPECT_GE(ctl->indexOf("Idle"), 0);
    EXPECT_EQ(ctl->entry, "Idle");
  }
}

}  // namespace
}  // namespace kb

namespace kb {
namespace {

// Root motion between two clip times: displacement curves, wrapped whole cycles for looping clips,
// clamped to the clip for clips played once.
TEST(RootMotion, DeltasFollowCurvesAcrossLoopsAndStopAtTheEndOfOnceClips) {
  const Clip c = parseClip(Json::parse(R"({"length": 1, "rootMotion": {
      "position": [[0, 0,0,0], [0.5, 0,0,2], [1, 0,0,3]], "yaw": [[0, 0], [1, 90]]}})"), "step", "step.json");
  struct Case {
    float t0, t1;
    bool loop;
    float z, yaw;
  };
  const Case cases[] = {
      {0.0f, 0.5f, false, 2.0f, 45.0f},
      {0.5f, 1.5f, true, 1.0f + 2.0f, 90.0f},  // the rest of one cycle, then half of the next
      {0.25f, 2.25f, true, 6.0f, 180.0f},      // two whole cycles
      {0.5f, 3.0f, false, 1.0f, 45.0f},        // a once clip ends at its length
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.t0) + ".." + std::to_string(k.t1));
    auto [move, yaw] = c.rootDelta(k.t0, k.t1, k.loop);
    EXPECT_NEAR(move.z, k.z, 1e-4f);
    EXPECT_NEAR(yaw, k.yaw, 1e-3f);
  }
}

}  // namespace
}  // namespace kb
