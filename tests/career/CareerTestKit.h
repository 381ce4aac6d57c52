#pragma once
// What the career tests share: a fresh in-memory progress store per test, the career and UI
// types registered, the process-wide statics the career touches put back, and an engine whose
// catalogue knows a set of empty scenes so that scene loads can be watched by name.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "career/CareerTypes.h"
#include "career/menu/PausePanel.h"
#include "career/panels/LevelLock.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/Log.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/store/ProgressStore.h"
#include "platform/ui/UiTypes.h"
#include "support/TestEngine.h"

namespace kb::test {

// Records the name of every scene the engine loaded, and feeds key events to Input the way the
// input system does in phase 3 (key-downs last one frame).
class SceneWatch : public EngineSystem {
 public:
  explicit SceneWatch(Engine& e) : engine_(e) {}
  std::vector<std::string> loaded;
  void sceneLoaded(Scene& s) override { loaded.push_back(s.name()); }
  void processInput() override {
    Input::beginFrame();
    for (auto& ev : engine_.input().take())
      if (auto* k = std::get_if<KeyEvent>(&ev)) Input::keyEvent(k->key, k->down);
  }

 private:
  Engine& engine_;
};

// Scene names the tests load: every one is an empty scene file.
inline Catalogue emptyScenes(const std::filesystem::path& dir, const std::vector<std::string>& names) {
  std::filesystem::create_directories(dir);
  const auto file = dir / "empty.json";
  std::ofstream(file) << R"({ "objects": [] })";
  Catalogue c;
  for (const auto& n : names) c.add("scenes", n, file);
  return c;
}

inline std::vector<std::string> careerSceneNames() {
  std::vector<std::string> names{"MainMenu", "enterRing", "Menu"};
  for (int i = 1; i <= 16; ++i) names.push_back("Level" + std::to_string(i));
  for (int i = 1; i <= 15; ++i) names.push_back("enterRing " + std::to_string(i));
  return names;
}

class ScratchDir {
 public:
  ScratchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kb-career-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

struct Entry {
  std::string label;
  bool interactable;
  int unlocked;
};

// A level-select scene as a level designer writes it: the button template is a named resource
// (a label child and a button), the copies go under "Canvas/Spacer".
inline std::string listScene(const std::vector<Entry>& entries, bool templateInScene = false) {
  Json list = Json::array();
  for (const auto& e : entries) list.push_back({{"LevelText", e.label}, {"IsInteractable", e.interactable}, {"UnLocked", e.unlocked}});
  Json button = {{"name", "LevelBtn"},
                 {"position", {5, 0, 0}},
                 {"components",
                  {{{"type", "LevelButton"},
                    {"LevelText", templateInScene ? "LevelBtn/Text#Label" : "~/Text#Label"},
                    {"button", templateInScene ? "LevelBtn#Button" : "~#Button"},
                    {"unlocked", 1}},
                   {{"type", "Button"}}}},
                 {"children", {{{"name", "Text"}, {"components", {{{"type", "Label"}, {"text", "9"}}}}}}}};
  Json objects = Json::array();
  objects.push_back({{"name", "Canvas"}, {"position", {100, 0, 0}}, {"children", {{{"name", "Spacer"}}}}});
  std::string templateRef = "@LevelBtn";
  if (templateInScene) {
    button["tag"] = "LevelButton";
    objects.push_back(button);
    templateRef = "LevelBtn";
  }
  objects.push_back({{"name", "Manager"},
                     {"components",
                      {{{"type", "LevelManager"}, {"levelButton", templateRef}, {"spacer", "Canvas/Spacer"}, {"LevelList", list}}}}});
  Json doc = {{"objects", objects}};
  if (!templateInScene) doc["resources"] = {{"LevelBtn", button}};
  return doc.dump();
}

struct Match {
  bool referee = true;
  bool spawner = true;
  std::string score = "0";
};

// A match scene as the level designer writes it: the win panel "Panel" is hidden until the bout
// is won, its label "Panel/Text"; the strike spawner's score label "HUD/Score".
inline std::string matchScene(int n, const Match& m) {
  Json objects = Json::array();
  objects.push_back({{"name", "HUD"}, {"children", {{{"name", "Score"}, {"components", {{{"type", "Label"}, {"text", m.score}}}}}}}});
  if (m.spawner)
    objects.push_back({{"name", "Spawner"},
                       {"components", {{{"type", "spawnerScript"}, {"myScore", "HUD/Score#Label"}}}},
                       {"children", {{{"name", "Target"}}}}});
  if (m.referee) objects.push_back({{"name", "Referee"}, {"components", {{{"type", "GameContollers"}}}}});
  objects.push_back({{"name", "Panel"},
                     {"active", false},
                     {"components", {{{"type", "LevelComplete" + std::to_string(n)}, {"txtScores", "Panel/Text#Label"}}}},
                     {"children", {{{"name", "Text"}, {"components", {{{"type", "Label"}, {"text", "-"}}}}}}}});
  return Json{{"objects", objects}}.dump();
}

struct CareerTest : ::testing::Test {
  ScratchDir scratch;
  TestEngine t{emptyScenes(scratch.path(), careerSceneNames())};
  SceneWatch* watch = nullptr;

  CareerTest() {
    registerUiTypes();
    registerPhysicsTypes();
    registerCareerTypes();
    auto w = std::make_unique<SceneWatch>(t.engine());
    watch = w.get();
    t.engine().addSystem(std::move(w));
  }
  void SetUp() override {
    ProgressStore::openInMemory();
    Log::clear();
    Input::reset();
    PausePanel::Ispause = false;
    LevelLock::Instance.reset();
  }
  void TearDown() override { ProgressStore::close(); }

  // Adds (or replaces) a scene of the catalogue with this JSON text.
  void addScene(const std::string& name, const std::string& json) {
    test::addScene(t.engine().catalogue(), scratch.path(), name, json);
  }
  // Loads a scene at once; the test fails if it does not load.
  Scene& load(const std::string& name) {
    std::string error;
    EXPECT_TRUE(t.engine().loadNow(name, &error)) << error;
    return t.scene();
  }
  int loads(const std::string& name) const {
    int n = 0;
    for (const auto& l : watch->loaded) n += l == name ? 1 : 0;
    return n;
  }

  void pressKey(const std::string& key, bool down = true) { t.engine().input().push(KeyEvent{key, down}); }

  bool logged(const std::string& line) const {
    for (const auto& l : Log::lines())
      if (l == line) return true;
    return false;
  }
};

}  // namespace kb::test
