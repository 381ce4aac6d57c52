// A match scene written as data: every bout behaviour is known by its game name, its fields load
// under the game's names, and a button bound to fighterController.Lpunch throws the jab.
#include <gtest/gtest.h>

#include "bout/BoutTestScene.h"
#include "bout/hits/enemyCollision.h"
#include "platform/core/SceneBuilder.h"
#include "platform/ui/Button.h"

namespace kb {
namespace {

// A reference is a path from a root object, such as "HUD/P1"; a part after "#" picks a component
// on that object, as in "HUD/PlayerHB#Slider". The player refers to the opponent and the HUD,
// which come later in the text, so references cannot depend on the order of the objects. Several
// fields may share one target, as the three music fields do.
const char* kScene = R"({
  "objects": [
    {"name": "Player", "tag": "Player", "components": [
      {"type": "Animator"},
      {"type": "fighterController", "EnemyTarget": "Opponent", "hit2": "Player/Sounds#AudioSource",
       "hit1": "Player/Sounds#AudioSource", "throwpunch": "Player/Swing#AudioSource",
       "knockout": "Player/Sounds#AudioSource", "Health": 100, "playerHB": "HUD/PlayerHB#Slider",
       "M": ["Player/Body#Collider", "Player/Head#Collider"], "BgMusic": "Music", "BgMusic1": "Music",
       "BgMusic2": "Music", "LevelComplete": "HUD/LevelComplete"}],
     "children": [
      {"name": "Sounds", "components": [{"type": "AudioSource"}]},
      {"name": "Swing", "components": [{"type": "AudioSource"}]},
      {"name": "Body", "components": [{"type": "Collider", "isTrigger": true}, {"type": "playerCollision"}]},
      {"name": "Head", "components": [{"type": "Collider", "isTrigger": true}]}]},
    {"name": "Opponent", "position": [0, 0, 3], "components": [
      {"type": "RigidBody"}, {"type": "Animator"},
      {"type": "enemyController2", "playerTransform": "Player", "enemyHB": "HUD/EnemyHB#Slider",
       "hit1": "Player/Sounds#AudioSource", "hit2": "Player/Sounds#AudioSource",
       "knockout": "Player/Sounds#AudioSource", "enemyOff": "Opponent", "LevelComplete": "HUD/EnemyPanel"}],
     "children": [{"name": "Zone", "components": [{"type": "Collider", "isTrigger": true}, {"type": "enemyCollision2"}]}]},
    {"name": "Music"},
    {"name": "Referee", "components": [
      {"type": "GameContollers", "points": ["HUD/P1", "HUD/P2", "HUD/E1", "HUD/E2"],
       "ready1": "Player/Sounds#AudioSource", "youWin": "Player/Sounds#AudioSource",
       "pauseBtn": "HUD/Pause", "PlayManager": "Replay", "PlayManager2": "Replay", "PlayManager3": "Replay"}]},
    {"name": "Replay"},
    {"name": "HUD", "children": [
      {"name": "PlayerHB", "components": [{"type": "Slider"}]},
      {"name": "EnemyHB", "components": [{"type": "Slider"}]},
      {"name": "P1", "active": false}, {"name": "P2", "active": false},
      {"name": "E1", "active": false}, {"name": "E2", "active": false},
      {"name": "Pause"}, {"name": "LevelComplete", "active": false}, {"name": "EnemyPanel", "active": false},
      {"name": "Forward", "components": [{"type": "PressControl"}, {"type": "walkForwardController"}]},
      {"name": "Guard", "components": [{"type": "PressControl"}, {"type": "Block"}]},
      {"name": "Jab", "components": [{"type": "Button",
        "onClick": [{"target": "Player#fighterController", "op": "Lpunch"}]}]}]}
  ]
})";

TEST(BoutSceneFile, LoadsUnderTheGameNamesAndPlays) {
  test::registerBout();
  test::resetBoutStatics();
  test::TestEngine t;
  std::vector<LoadError> errors;
  SceneBuilder builder(t.engine().catalogue());
  auto scene = builder.buildSceneFromJson("Match2", Json::parse(kScene), "Match2.json", errors);
  // Each load error becomes a failure of its own and the loop goes on, so one run shows every
  // wrong name or reference, not just the first.
  for (const auto& e : errors) ADD_FAILURE() << e.text();
  ASSERT_TRUE(scene);
  // The scene is moved into the engine and the pointer is empty afterwards; the returned reference
  // is the one to use from here on.
  Scene& s = t.engine().setScene(std::move(scene));
  // The checks below need this frame: during it the behaviours start, and the referee hides the
  // replay object.
  t.step();

  fighterController* f = fighterController::instance.get();
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->M.size(), 2u);
  // The static animator must be the very component on the Player object, which shows that the
  // behaviour found its own neighbour and not the opponent's Animator.
  EXPECT_EQ(fighterController::anim.get(), s.findByPath("Player")->getComponent<Animator>());
  ASSERT_NE(enemyController2::instance.get(), nullptr);
  GameContollers* g = GameContollers::instance.get();
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->points.size(), 4u);
  EXPECT_FALSE(s.findByPath("Replay")->activeSelf()) << "the referee hid the replay objects at start";

  // No frame runs between the press or the click and the checks after it, so both must act within
  // the call itself. A step in between could also let the animator use up the "jab" trigger.
  s.findByPath("HUD/Forward")->getComponent<PressControl>()->press();
  EXPECT_TRUE(fighterController::forward);
  s.findByPath("HUD/Jab")->getComponent<Button>()->click();
  EXPECT_TRUE(fighterController::isAttacking);
  EXPECT_TRUE(fighterController::anim->isTriggerSet("jab"));

  // The console's view of the statics.
  const TypeInfo* ref = TypeRegistry::global().find("GameContollers");
  ASSERT_NE(ref, nullptr);
  // Static fields are found by name like the others; the null check comes before the flag is read,
  // and the name in the message tells which lookup failed.
  for (const char* name : {"instance", "allowMovement", "playerScore", "round"}) {
    const FieldInfo* fi = ref->field(name);
    ASSERT_NE(fi, nullptr) << name;
    EXPECT_TRUE(fi->isStatic) << name;
  }
  // A static field belongs to no object, so it is read with a null instance. The value is true
  // because nothing so far has frozen the bout.
  EXPECT_EQ(ref->field("allowMovement")->get(nullptr), Json(true));
}

// Whole lists are compared, so adding, renaming or moving a registered field fails here until the
// expected list is changed with it.
TEST(BoutSceneFile, EveryBehaviourIsRegisteredWithItsFieldsInOrder) {
  test::registerBout();
  struct Expect {
    const char* type;
    std::vector<std::string> fields;
  };
  // Shared by the three later kinds. Against the first kind it has "anim" in place of "anim2" and
  // lacks "m_Rigidbody" and "throwPunchW".
  const std::vector<std::string> variant = {"playerTransform", "direction", "anim", "enemyHealth", "enemyHB",
                                            "instance", "hit1", "hit2", "knockout", "throwPunch", "crossPunch",
                                            "hook", "BgMusic", "BgMusic1", "BgMusic2", "enemyOff", "LevelComplete"};
  const Expect expected[] = {
      {"fighterController",
       {"EnemyTarget", "anim", "back", "forward", "RPivot", "LPivot", "RMove", "LMove", "LBlocking", "Blocking",
        "RBlocking", "isAttacking", "hit2", "hit1", "throwpunch", "knockout", "direction", "Health", "playerHB",
        "instance", "M", "BgMusic", "BgMusic1", "BgMusic2", "LevelComplete"}},
      {"enemyController",
       {"playerTransform", "direction", "m_Rigidbody", "anim2", "enemyHealth", "enemyHB", "instance", "hit1", "hit2",
        "knockout", "throwPunch", "throwPunchW", "crossPunch", "hook", "BgMusic", "BgMusic1", "BgMusic2", "enemyOff",
        "LevelComplete"}},
      {"enemyController2", variant},
      {"enemyController3", variant},
      {"EnemyController4", variant},
      {"GameContollers",
       {"instance", "allowMovement", "playerScore", "round", "enemyScore", "points", "ready1", "ready2", "youlose",
        "youWin", "throwPunchMute", "hit1", "hit2", "pauseBtn", "PlayManager", "PlayManager2", "PlayManager3"}},
  };
  for (const auto& e : expected) {
    const TypeInfo* info = TypeRegistry::global().find(e.type);
    // Stops here for an unknown type, because the loop below reads through the pointer.
    ASSERT_NE(info, nullptr) << e.type;
    std::vector<std::string> names;
    for (const auto& f : info->fields) names.push_back(f.name);
    EXPECT_EQ(names, e.fields) << e.type;
  }
  // For these only the registration is checked, not the fields. Names are matched by exact
  // spelling, uneven capitals included, since scene files refer to them that way.
  for (const char* name : {"walkBackController", "walkForwardController", "rightPivot", "LeftPivot", "moveRight",
                           "Moveleft", "Block", "LBlock", "RBlock", "enemyCollision", "enemyCollision2",
                           "enemyCollision3", "enemyCollision4", "playerCollision"})
    EXPECT_NE(TypeRegistry::global().find(name), nullptr) << name;
}

}  // namespace
}  // namespace kb
