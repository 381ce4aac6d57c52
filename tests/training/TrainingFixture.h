/*
 * Scene descriptions are assembled here as JSON and turned into a running scene that a test can
 * inspect. trainingSceneJson puts a scene together from the small label and target builders, and
 * loadScene hands the result to SceneBuilder and makes the engine its owner. The JSON names
 * component types as strings, so registerForTraining has to run before a scene is loaded. After
 * that, tests reach components by path and read the log from a mark they took earlier.
 */
#pragma once
// Training scenes for tests, written as scene files are: a controller with its labels and
// panels, a fighter tagged "Player", either or both target spawners, and the two target
// templates as named resources.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimTypes.h"
#include "platform/audio/AudioTypes.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneBuilder.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/UiTypes.h"
#include "support/TestEngine.h"
#include "training/TrainingTypes.h"

namespace kb::test {

inline void registerForTraining() {
  registerPhysicsTypes();
  registerAnimTypes();
  registerAudioTypes();
  registerUiTypes();
  registerTrainingTypes();
}

// The defaults give a strike-only scene with a controller. Start scores are strings because they
// go straight into label text, so a test can also start from text that is not a number.
struct TrainingLayout {
  bool strike = true;
  bool curl = false;
  bool controller = true;
  std::string strikeStart = "0";
  std::string curlStart = "0";
};

inline Json label(const std::string& name, const std::string& text = "") {
  return Json{{"name", name}, {"components", Json::array({Json{{"type", "Label"}, {"text", text}}})}};
}

inline Json targetTemplate(const std::string& name, const std::string& behaviour, bool withImage) {
  Json comps = Json::array({Json{{"type", "Button"}}, Json{{"type", behaviour}}});
  if (withImage) comps.push_back(Json{{"type", "Image"}, {"color", {0.2, 0.2, 0.2, 0.5}}});
  return Json{{"name", name},
              {"tag", "DanceBtns"},
              {"components", comps},
              {"children", Json::array({label("Points", "?")})}};
}

// References are written as object path, then # and the component type. They have to match the HUD
// names below: renaming "Timer" there without changing "HUD/Timer#Label" breaks the controller's
// link.
inline Json trainingSceneJson(const TrainingLayout& l) {
  Json hud = Json{{"name", "HUD"},
                  {"children", Json::array({label("Timer", "untouched"), label("Best"), label("Score"),
                                            label("StrikeScore", l.strikeStart), label("CurlScore", l.curlStart),
                                            Json{{"name", "HsPanel"}, {"active", false}},
                                            Json{{"name", "TrainScore"}}})}};
  Json objects = Json::array();
  if (l.controller)
    objects.push_back(Json{{"name", "Controller"},
                           {"components", Json::array({Json{{"type", "AudioSource"}, {"clip", "music"}},
                                                       Json{{"type", "GameController"},
                                                            {"theTimer", "HUD/Timer#Label"},
                                                            {"hsText", "HUD/Best#Label"},
                                                            {"score", "HUD/Score#Label"},
                                                            {"HsPanel", "HUD/HsPanel"},
                                                            {"trainScore", "HUD/TrainScore"},
                                                            {"sfx", "click"}}})}});
  objects.push_back(hud);
  objects.push_back(Json{{"name", "Fighter"}, {"tag", "Player"}, {"components", Json::array({Json{{"type", "Animator"}}})}});
  if (l.strike)
    objects.push_back(Json{{"name", "Targets"},
                           {"components", Json::array({Json{{"type", "spawnerScript"}, {"myScore", "HUD/StrikeScore#Label"}}})}});
  if (l.curl)
    objects.push_back(Json{{"name", "Targets9"},
                           {"components", Json::array({Json{{"type", "spawnerScript9"}, {"myScore", "HUD/CurlScore#Label"}}})}});
  // Both templates are present whichever spawners the layout asks for, and only the curl one
  // carries an image.
  return Json{{"objects", objects},
              {"resources",
               {{"ScoreBtns", targetTemplate("ScoreBtns", "pointButton", false)},
                {"ScoreBtns 9", targetTemplate("ScoreBtns 9", "pointButton9", true)}}}};
}

// Builds the scene from its file form and makes it the running scene (creation runs).
inline Scene& loadScene(TestEngine& t, const std::string& name, const Json& doc) {
  std::vector<LoadError> errors;
  SceneBuilder builder(t.engine().catalogue());
  auto scene = builder.buildSceneFromJson(name, doc, name + ".json", errors);
  std::string all;
  for (const auto& e : errors) all += e.text() + "\n";
  // EXPECT rather than ASSERT, because ASSERT can only be used in functions returning void. The
  // joined text shows every load error in one failure.
  EXPECT_TRUE(errors.empty()) << all;
  // A failed build still has to return a reference, so the test carries on in an empty scene with
  // the same name.
  if (!scene) return t.newScene(name);
  return t.engine().setScene(std::move(scene));
}

// Null means either that the path led nowhere or that the object has no such component.
template <class T>
T* componentAt(Scene& s, const std::string& path) {
  GameObject* o = s.findByPath(path);
  return o ? o->getComponent<T>() : nullptr;
}

// Matches whole lines exactly, not parts of them. Take the mark from Log::written() before the
// action under test.
inline bool logHas(std::size_t mark, const std::string& line) {
  for (const auto& l : Log::since(mark))
    if (l == line) return true;
  return false;
}

inline int logCount(std::size_t mark, const std::string& line) {
  int n = 0;
  for (const auto& l : Log::since(mark)) n += l == line;
  return n;
}

}  // namespace kb::test
