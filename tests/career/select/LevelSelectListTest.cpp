// The level-select list: which buttons can be pressed, what is written back to the store, and
// which career scene a press opens.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "career/CareerTestKit.h"
#include "career/select/LevelButton.h"
#include "career/select/LevelManager.h"
#include "platform/ui/Button.h"

namespace kb {
namespace {

using test::Entry;
using test::listScene;

struct LevelSelect : test::CareerTest {
  // Opens the list scene; the list is built when its manager starts, in the first frame.
  Scene& visit(const std::vector<Entry>& entries, bool templateInScene = false) {
    addScene("Select", listScene(entries, templateInScene));
    Scene& s = load("Select");
    t.step();
    return s;
  }
  std::vector<GameObject*> buttons() {
    std::vector<GameObject*> out;
    for (const auto& c : t.scene().findByPath("Canvas/Spacer")->children()) out.push_back(c.get());
    return out;
  }
  static std::string label(GameObject* b) { return b->getComponent<LevelButton>()->labelText(); }
  static bool pressable(GameObject* b) { return b->getComponent<Button>()->interactable; }
};

TEST_F(LevelSelect, FirstLaunchShowsTheEntriesAsMarkedAndWritesEveryButtonBack) {
  const std::vector<Entry> entries{{"1", true, 1}, {"2", false, 0}, {"3", false, 1}};
  visit(entries);

  auto b = buttons();
  ASSERT_EQ(b.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(label(b[i]), entries[i].label);
    EXPECT_EQ(b[i]->tag, "LevelButton");
    // Placed under the container keeping the template's own local placement.
    EXPECT_FLOAT_EQ(b[i]->transform().localPosition.x, 5.0f);
  }
  EXPECT_TRUE(pressable(b[0]));
  EXPECT_FALSE(pressable(b[1]));
  EXPECT_FALSE(pressable(b[2])) << "UnLocked 1 alone does not make the button pressable on the first visit";

  EXPECT_EQ(ProgressStore::getInt("Level1"), 1);
  EXPECT_TRUE(ProgressStore::hasKey("Level2"));
  EXPECT_EQ(ProgressStore::getInt("Level2"), 0);
  EXPECT_EQ(ProgressStore::getInt("Level3"), 1);

  // From the next visit on, the entry that was only marked unlocked can be pressed.
  visit(entries);
  b = buttons();
  EXPECT_TRUE(pressable(b[2]));
  EXPECT_FALSE(pressable(b[1]));
}

TEST_F(LevelSelect, OnlyAStoredOneUnlocksAButton) {
  struct Case {
    int stored;  // -1: no key
    bool pressable;
    int saved;
  } cases[] = {{-1, false, 0}, {0, false, 0}, {1, true, 1}, {2, false, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    ProgressStore::deleteAll();
    if (c.stored >= 0) ProgressStore::setInt("Level4", c.stored);
    visit({{"4", false, 0}});
    auto b = buttons();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(pressable(b[0]), c.pressable);
    EXPECT_EQ(b[0]->getComponent<LevelButton>()->unlocked, c.saved);
    EXPECT_EQ(ProgressStore::getInt("Level4"), c.saved);
    auto* m = t.scene().findByPath("Manager")->getComponent<LevelManager>();
    EXPECT_EQ(m->LevelList[0].IsInteractable, c.pressable);
    EXPECT_EQ(m->LevelList[0].UnLocked, c.saved);
  }
}

TEST_F(LevelSelect, DuplicateLabelsShareOneKeyAndTheLastButtonWins) {
  visit({{"2", false, 1}, {"2", false, 0}});
  EXPECT_EQ(ProgressStore::getInt("Level2"), 0);
  ProgressStore::deleteAll();
  visit({{"2", false, 0}, {"2", false, 1}});
  EXPECT_EQ(ProgressStore::getInt("Level2"), 1);
}

TEST_F(LevelSelect, ATaggedTemplateInTheSceneIsSavedUnderItsOwnLabel) {
  visit({{"1", true, 0}}, /*templateInScene=*/true);
  EXPECT_EQ(ProgressStore::getInt("Level9"), 1) << "the template shows label 9 with unlocked 1";
  EXPECT_EQ(ProgressStore::getInt("Level1"), 0);
}

TEST_F(LevelSelect, APressOpensTheCareerSceneOfTheLabelReadAtPressTime) {
  visit({{"1", true, 0}, {"2", false, 0}, {"3", true, 0}});
  auto b = buttons();

  b[1]->getComponent<Button>()->click();  // locked: nothing
  t.step();
  EXPECT_EQ(loads("Level2"), 0);
  EXPECT_EQ(t.scene().name(), "Select");

  // The label changed after the list was built: the press follows the label.
  b[2]->getComponent<LevelButton>()->LevelText->text = "12";
  b[2]->getComponent<Button>()->click();
  t.step();
  EXPECT_EQ(loads("Level12"), 1);
  EXPECT_EQ(loads("Level3"), 0);
}

TEST_F(LevelSelect, StartLogsTheHighScoreTextAndDeleteAllErasesEveryKey) {
  ProgressStore::setString("HighScore", "4200");
  ProgressStore::setString("0", "37");
  ProgressStore::setInt("Level16", 1);
  visit({{"1", true, 0}});
  EXPECT_TRUE(logged("4200"));

  t.scene().findByPath("Manager")->getComponent<LevelManager>()->DeleteAll();
  EXPECT_TRUE(ProgressStore::all().empty());
  EXPECT_TRUE(logged("DeleteAll"));
}

}  // namespace
}  // namespace kb
