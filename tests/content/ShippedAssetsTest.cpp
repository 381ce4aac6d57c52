// The animation assets the game loads, read from what ships: every controller an animator of a
// shipped scene or prefab names and every clip its states or a clip player name exists; no
// controller or clip ships that nothing plays; every trigger a training button or target fires
// moves the animator it reaches into the state that trigger leads to in that animator's controller;
// and every trigger the code sets in a played bout or ring walk is one the animator's controller
// answers.
#include <map>

#include "content/ContentFixture.h"
#include "platform/anim/AnimAssets.h"
#include "platform/anim/Animator.h"
#include "platform/anim/ClipAnimation.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneBuilder.h"
#include "platform/ui/Button.h"
#include "support/Brawler.h"
#include "training/targets/TargetFamilies.h"

namespace kb::test {
namespace {

// Hand-written files that tools/gen_career_scenes.py reads to write the ones the game loads (the
// four opponents' controllers, the high kick their long and short kicks are made from). Nothing
// loads them at run time.
const std::set<std::string> kGeneratorInputControllers = {"opponent", "opponent2", "opponent3", "opponent4"};
const std::set<std::string> kGeneratorInputClips = {"fighter_high_kick"};

// Names a shipped file uses, each with one place that uses it (for the failure message).
using Uses = std::map<std::string, std::string>;

void collectNames(const GameObject& o, const std::string& file, Uses& controllers, Uses& clips) {
  for (const auto& c : o.components()) {
    if (const auto* a = dynamic_cast<const Animator*>(c.get())) controllers.emplace(a->controller, file + ": " + o.path());
    if (const auto* p = dynamic_cast<const ClipAnimation*>(c.get()))
      for (const auto& clip : p->clips) clips.emplace(clip, file + ": " + o.path());
  }
  for (const auto& child : o.children()) collectNames(*child, file, controllers, clips);
}

TEST_F(ContentTest, EveryAnimationAssetTheShippedFilesNameExistsAndEveryShippedOneIsPlayed) {
  const Catalogue& cat = engine->catalogue();
  Uses controllers, clips;
  SceneBuilder builder(cat);
  std::vector<LoadError> errors;
  for (const auto& name : cat.names("scenes")) {
    auto scene = builder.buildScene(name, errors);
    ASSERT_TRUE(scene) << name << ": " << (errors.empty() ? "" : errors.back().text());
    collectNames(scene->root(), "scene " + name, controllers, clips);
    scene->forEachTemplate([&](GameObject& t) { collectNames(t, "scene " + name, controllers, clips); });
  }
  for (const auto& name : cat.names("prefabs")) {
    auto prefab = builder.buildPrefab(name, errors);
    ASSERT_TRUE(prefab) << name << ": " << (errors.empty() ? "" : errors.back().text());
    collectNames(*prefab, "prefab " + name, controllers, clips);
  }
  for (const auto& e : errors) ADD_FAILURE() << e.text();
  ASSERT_TRUE(controllers.count("training_fighter") && controllers.count("hero_knight")) << "the training scenes' own";

  Uses played = clips;
  for (const auto& [name, where] : controllers) {
    SCOPED_TRACE(where);
    ASSERT_FALSE(name.empty()) << "an animator without a controller";
    std::shared_ptr<const Controller> c;
    ASSERT_NO_THROW(c = AnimAssets::controller(cat, name)) << name;
    for (const auto& s : c->states) played.emplace(s.clip, "controller " + name + ": " + s.name);
  }
  for (const auto& [clip, where] : played) EXPECT_NO_THROW(AnimAssets::clip(cat, clip)) << clip << " (" << where << ")";

  for (const auto& name : cat.names("controllers")) {
    EXPECT_NE(controllers.count(name) + kGeneratorInputControllers.count(name), 0u)
        << "controller " << name << " ships but no scene or prefab names it";
    EXPECT_FALSE(controllers.count(name) && kGeneratorInputControllers.count(name))
        << name << " is loaded after all: it is no longer only a generator's input";
  }
  for (const auto& name : cat.names("clips")) {
    EXPECT_NE(played.count(name) + kGeneratorInputClips.count(name), 0u)
        << "clip " << name << " ships but nothing plays it";
    EXPECT_FALSE(played.count(name) && kGeneratorInputClips.count(name))
        << name << " is played after all: it is no longer only a generator's input";
  }
}

// A call into the training scene that should set a trigger on some fighter's animator.
struct Fire {
  std::string scene;
  std::string target;  // selector of the component called
  std::string op;
  std::string trigger;
};

struct TrainingTriggers : ContentTest {
  // The animators that, a few frames after `fire`, have moved into a state a transition on the
  // fired trigger leads to in their own controller: "object path: state" each.
  std::vector<std::string> answering(const Fire& fire) {
    load(fire.scene);
    frames(1);
    std::map<const Animator*, std::string> before;
    for (Animator* a : engine->scene().findComponents<Animator>()) before[a] = a->currentState();
    ask({{"cmd", "call"}, {"target", fire.target}, {"op", fire.op}, {"arg", fire.trigger}});
    frames(2);
    std::vector<std::string> out;
    for (Animator* a : engine->scene().findComponents<Animator>()) {
      const auto c = AnimAssets::controller(engine->catalogue(), a->controller);
      for (const Transition& t : c->transitions)
        if (t.trigger == fire.trigger && a->currentState() == t.to && before[a] != t.to)
          out.push_back(a->gameObject().path() + ": " + t.to);
    }
    return out;
  }
};

TEST_F(TrainingTriggers, EveryMoveAButtonOrATargetAsksForIsOneTheFighterItReachesCanPlay) {
  std::vector<Fire> fires;
  // The buttons of every shipped scene that ask a character for a move by trigger name.
  SceneBuilder builder(engine->catalogue());
  for (const auto& name : engine->catalogue().names("scenes")) {
    std::vector<LoadError> errors;
    auto scene = builder.buildScene(name, errors);
    ASSERT_TRUE(scene) << name << ": " << (errors.empty() ? "" : errors.back().text());
    for (Button* b : scene->findComponents<Button>())
      for (const Binding& bind : b->onClick)
        if (bind.op == "makeMove" || bind.op == "makeMove2" || bind.op == "SetTrigger")
          fires.push_back({name, bind.target->path() + (bind.type.empty() ? "" : "#" + bind.type), bind.op,
                           bind.arg.is_string() ? bind.arg.get<std::string>() : bind.arg.dump()});
  }
  ASSERT_FALSE(fires.empty());
  // The moves a tapped target asks of the fighter, through its round's spawner.
  for (const char* dance : StrikeTargets::kDances) fires.push_back({"Training", "HUD/Targets#spawnerScript", "makeMove", dance});
  for (const char* dance : CurlTargets::kDances)
    fires.push_back({"CurlTraining", "HUD/Targets#spawnerScript9", "makeMove", dance});
  for (const Fire& f : fires) {
    SCOPED_TRACE(f.scene + ": " + f.target + " " + f.op + "(\"" + f.trigger + "\")");
    const auto moved = answering(f);
    EXPECT_EQ(moved.size(), 1u) << ::testing::PrintToString(moved);
  }
}

// The triggers set on each animator while `seconds` of `scene` are played by the brawler, by
// controller, that the controller has no transition on.
std::map<std::string, std::set<std::string>> unanswered(Engine& engine, const std::string& scene, double seconds) {
  std::string error;
  EXPECT_TRUE(engine.loadNow(scene, &error)) << error;
  std::vector<Handle<Animator>> animators;
  for (Animator* a : engine.scene().findComponents<Animator>()) {
    a->recordCalls(true);
    animators.emplace_back(a);
  }
  Brawler player(engine);
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) player.frame();
  std::map<std::string, std::set<std::string>> out;
  for (const auto& h : animators) {
    const Animator* a = h.get();
    EXPECT_NE(a, nullptr) << "an animator of " << scene << " went before the end of the play";
    if (!a) continue;
    const auto c = AnimAssets::controller(engine.catalogue(), a->controller);
    std::set<std::string> answered;
    for (const Transition& t : c->transitions) answered.insert(t.trigger);
    for (const std::string& call : a->recordedCalls())
      if (call.rfind("set:", 0) == 0 && !answered.count(call.substr(4))) out[a->controller].insert(call.substr(4));
  }
  return out;
}

TEST_F(ContentTest, EveryTriggerABoutOrARingWalkSetsIsOneItsControllerAnswers) {
  // A walk of the second to fourth kinds goes on choosing without an "Idle" between its steps (see
  // the career generator), so the "Idle" their StartWalking sets is answered by nothing and is
  // cleared by the next blow.
  const std::map<std::string, std::set<std::string>> kept = {
      {"bout_opponent2", {"Idle"}}, {"bout_opponent3", {"Idle"}}, {"bout_opponent4", {"Idle"}}};
  struct Play {
    const char* scene;
    double seconds;
  };
  // The first match of each opponent kind, and a ring walk until just before it opens the match.
  for (const Play& p : {Play{"Match1", 40}, Play{"Match5", 40}, Play{"Match9", 40}, Play{"Match13", 40},
                        Play{"enterRing", 10.5}}) {
    SCOPED_TRACE(p.scene);
    for (const auto& [controller, triggers] : unanswered(*engine, p.scene, p.seconds)) {
      const auto k = kept.find(controller);
      for (const std::string& t : triggers)
        EXPECT_TRUE(k != kept.end() && k->second.count(t)) << controller << " answers no \"" << t << "\"";
    }
  }
}

}  // namespace
}  // namespace kb::test
