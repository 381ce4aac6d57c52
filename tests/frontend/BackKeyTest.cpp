// The back key (Escape, Android's back, the pad's Start, Back and B) cancels, closes, resumes or
// goes back, and never erases progress; erasing asks first, and Cancel is the answer the focus and
// the back key give.
#include <functional>
#include <map>

#include "frontend/PlayerInput.h"
#include "bout/referee/GameContollers.h"
#include "platform/ui/Button.h"

namespace kb {
namespace {

using test::PlayerInput;

std::map<std::string, std::string> storeContents() {
  std::map<std::string, std::string> out;
  for (const auto& e : ProgressStore::all()) out[e.key] = e.isInt ? std::to_string(e.intValue) : "'" + e.textValue;
  return out;
}

// A player five matches into the career, with scores and a training best.
void seedProgress() {
  for (int n = 1; n <= 5; ++n) ProgressStore::setInt("Level" + std::to_string(n), 1);
  ProgressStore::setString("Level3_score", "2500");
  ProgressStore::setString("HighScore", "7000");
  ProgressStore::setString("0", "420");
  ProgressStore::setString("score", "420");
}

struct BackSource {
  const char* what;
  std::function<void(PlayerInput&, bool)> press;
};

class BackKey : public PlayerInput {
 protected:
  void back(const BackSource& s) {
    s.press(*this, true);
    frames(1);
    s.press(*this, false);
    frames(20);
  }
  const std::vector<BackSource> sources = {
      {"Escape", [](PlayerInput& p, bool d) { p.key(SDLK_ESCAPE, d); }},
      {"Android back", [](PlayerInput& p, bool d) { p.key(SDLK_AC_BACK, d); }},
      {"pad Start", [](PlayerInput& p, bool d) { p.pad(SDL_CONTROLLER_BUTTON_START, d); }},
      {"pad B", [](PlayerInput& p, bool d) { p.pad(SDL_CONTROLLER_BUTTON_B, d); }},
      {"pad Back", [](PlayerInput& p, bool d) { p.pad(SDL_CONTROLLER_BUTTON_BACK, d); }},
  };
};

TEST_F(BackKey, OnEveryScenePressingItOneToFiveTimesNeverChangesTheStore) {
  for (const std::string& scene : engine->catalogue().names("scenes")) {
    SCOPED_TRACE(scene);
    test::resetBoutStatics();
    ProgressStore::deleteAll();
    seedProgress();
    load(scene);
    frames(30);  // the scene's own writes at start (a corridor unlocks its match) come first
    const auto before = storeContents();
    for (std::size_t i = 0; i < sources.size(); ++i) {
      SCOPED_TRACE(std::string("press ") + std::to_string(i + 1) + " by " + sources[i].what + " in " +
                   engine->scene().name());
      back(sources[i]);
      // Screens the back key leads to may add keys of their own; none it had may change.
      const auto after = storeContents();
      for (const auto& [k, v] : before) {
        auto it = after.find(k);
        ASSERT_TRUE(it != after.end()) << k << " was erased";
        EXPECT_EQ(it->second, v) << k;
      }
    }
    engine->time().timeScale = 1.0;
  }
}

TEST_F(BackKey, ErasingAsksFirstAndCancelIsTheDefaultAndTheBackKeysAnswer) {
  struct Case {
    const char* opener;
    const char* panel;
  } cases[] = {{"Menu/Side/Progress/EraseLevels", "Menu/ConfirmEraseLevels"},
               {"Menu/Side/Progress/EraseAll", "Menu/ConfirmErase"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.opener);
    ProgressStore::deleteAll();
    seedProgress();
    load("MainMenu");
    const auto before = storeContents();
    GameObject* panel = engine->scene().findByPath(c.panel);
    ASSERT_NE(panel, nullptr);

    click(c.opener);
    EXPECT_TRUE(panel->activeInHierarchy()) << "the erase opens its question";
    EXPECT_EQ(storeContents(), before);
    EXPECT_EQ(focusName(), "Cancel");
    tapKey(SDLK_RETURN);  // the default answer
    EXPECT_FALSE(panel->activeInHierarchy());
    EXPECT_EQ(storeContents(), before);

    click(c.opener);
    tapKey(SDLK_ESCAPE);
    EXPECT_FALSE(panel->activeInHierarchy());
    EXPECT_EQ(storeContents(), before);

    // Only the erase button itself erases.
    click(c.opener);
    click(std::string(c.panel) + "/Box/Erase");
    frames(2);
    EXPECT_NE(storeContents(), before);
  }
}

TEST_F(BackKey, InABoutItPausesAndResumesButNotUnderAnEndPanelOrOnceTheBoutIsWon) {
  load("Match1");
  frames(30);
  tapKey(SDLK_ESCAPE);
  EXPECT_TRUE(PausePanel::Ispause);
  EXPECT_EQ(engine->time().timeScale, 0.0);
  tapPad(SDL_CONTROLLER_BUTTON_B);  // the uppercut is under the pause panel: B is back
  EXPECT_FALSE(PausePanel::Ispause);
  EXPECT_EQ(engine->time().timeScale, 1.0);

  // The player has won: the replay and the win panel follow, and nothing pauses them.
  ASSERT_NE(GameContollers::instance.get(), nullptr);
  GameContollers::instance->doReset2();
  frames(100);  // the replay of the bout has begun
  tapKey(SDLK_ESCAPE);
  EXPECT_FALSE(PausePanel::Ispause);
  GameObject* win = engine->scene().findByPath("WinPanel");
  for (int i = 0; i < 400 && !win->activeInHierarchy(); ++i) frames(1);
  ASSERT_TRUE(win->activeInHierarchy());
  // Over the win panel the back key is its way back to the career, never the pause beneath.
  GameObject* back = engine->system<UiSystem>()->backButton();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->name, "Menu");
  tapKey(SDLK_ESCAPE);
  EXPECT_FALSE(PausePanel::Ispause);
  EXPECT_EQ(engine->time().timeScale, 1.0);
}

}  // namespace
}  // namespace kb
