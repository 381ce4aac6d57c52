// The way into the career through the real menus, the level-select list as a first launch shows
// it, and the two ways of erasing progress from the main menu.
#include "content/ContentFixture.h"
#include "platform/app/App.h"
#include "platform/social/SocialService.h"
#include "platform/automation/Selector.h"
#include "platform/ui/UiSystem.h"

namespace kb {
namespace {

using MenuFlow = test::ContentTest;

// SetUp has just emptied the in-memory store, so the locks and stored values seen below are what
// the game itself produces with no saved progress.
TEST_F(MenuFlow, SplashToMainMenuToLevelSelectToTheFirstMatch) {
  load("Splash");
  // The 3.5 s only bounds the wait. The check that follows allows one and a half frames at the
  // console's 1/60 s step, so a time from 2.875 to 2.925 s passes.
  Json a = until("MainMenu", 3.5);
  // The main menu opens 2.9 s after the splash screen starts, at the end of that frame.
  EXPECT_NEAR(a["time"].get<double>(), 2.9, 1.5 / 60.0);

  click("text=Career");
  until("World1", 0.5);
  frames(1);  // the list is built when the level select starts

  for (int n = 1; n <= 16; ++n) {
    // The bare selector reads a field of the object itself (its tag); with "#Button" added it
    // reads a field of that component.
    const std::string sel = "text=" + std::to_string(n);
    EXPECT_EQ(get(sel, "tag"), "LevelButton") << n;
    EXPECT_EQ(get(sel + "#Button", "interactable"), n == 1) << "only match 1 is open on a first launch: " << n;
  }
  for (int l = 2; l <= 6; ++l) EXPECT_EQ(get("Select/Locks/LockedLevel" + std::to_string(l), "active"), true) << l;
  // What the list shows is written back: match 1 open, the others not.
  Json s = store();
  EXPECT_EQ(s["Level1"]["int"], 1);
  EXPECT_EQ(s["Level2"]["int"], 0);
  EXPECT_EQ(s["Level16"]["int"], 0);

  // A locked match does not open.
  click("text=2");
  // The click must still be answered ok, since it goes through ask without mayFail; what shows the
  // lock holding is that the scene is unchanged two frames later.
  frames(2);
  EXPECT_EQ(scene(), "World1");

  click("text=1");
  if (engine->catalogue().hasScene("Level1")) {
    EXPECT_EQ(until("Level1", 0.5)["scene"], "Level1");
  } else {
    // Without the career scene the press still asks for it by name.
    frames(1);
    // The failed load's message must name the scene, which shows that the button asked for the
    // right one.
    EXPECT_NE(engine->lastLoadError().find("Level1"), std::string::npos) << engine->lastLoadError();
  }
}

TEST_F(MenuFlow, LevelSelectOpensWhatTheCareerUnlockedShowsTheBestAndLeadsBack) {
  // Match 4 is opened while 2 and 3 have no entry, so the list has to go by each match's own key
  // and not by how far a run of open matches reaches.
  ask({{"cmd", "store_put"}, {"key", "Level4"}, {"int", 1}});
  // The training best sits under the key "0" and is stored as text, unlike the integer flags of
  // the matches.
  ask({{"cmd", "store_put"}, {"key", "0"}, {"text", "640"}});
  load("World1");
  frames(1);
  EXPECT_EQ(get("text=4#Button", "interactable"), true);
  EXPECT_EQ(get("text=3#Button", "interactable"), false);

  // The training best, beside the list and on its panel.
  EXPECT_EQ(get("Select/Header/Best#Label", "text"), "640");
  click("text=Best score");
  frames(1);
  EXPECT_EQ(get("Select/BestPanel", "active"), true);
  EXPECT_EQ(get("Select/BestPanel/Box/Best#Label", "text"), "640");
  click("text=Close");
  frames(1);
  EXPECT_EQ(get("Select/BestPanel", "active"), false);

  click("text=Back");
  EXPECT_EQ(until("MainMenu", 0.5)["scene"], "MainMenu");

  // Back has already left the level select, so it is loaded afresh to try Escape as the second way
  // out.
  load("World1");
  frames(1);
  ask({{"cmd", "key"}, {"key", "Escape"}});
  EXPECT_EQ(until("MainMenu", 0.5)["scene"], "MainMenu");
}

TEST_F(MenuFlow, MainMenuButtonsOpenTheirScenes) {
  // "MainMeu" is the training hub's name in the catalogue; respelling it here would make the wait
  // look for another scene.
  for (const auto& [button, target] : std::vector<std::pair<std::string, std::string>>{
           {"Training", "MainMeu"}, {"How to fight", "Tutorial"}, {"Career", "World1"}}) {
    // Each press leaves the menu, so every round of the loop starts by loading it again.
    load("MainMenu");
    frames(1);
    click("text=" + button);
    EXPECT_EQ(until(target, 0.5)["scene"], target) << button;
  }
}

TEST_F(MenuFlow, EraseEverythingAsksFirstAndKeepsProgressOnNo) {
  ask({{"cmd", "store_put"}, {"key", "Level2"}, {"int", 1}});
  ask({{"cmd", "store_put"}, {"key", "0"}, {"text", "1250"}});
  load("MainMenu");
  frames(1);
  EXPECT_EQ(get("Menu/ConfirmErase", "active"), false);

  // The ellipsis is part of the label: with it the click means the menu's button, without it the
  // one that confirms in the question box.
  click("text=Erase everything\u2026");
  frames(1);
  EXPECT_EQ(get("Menu/ConfirmErase", "active"), true) << "the question comes first";
  // The pointer is used again after the question closes, which holds as long as no scene is loaded
  // in between.
  GameObject* career = engine->scene().findByPath("Menu/Play/Career");
  ASSERT_NE(career, nullptr);
  EXPECT_FALSE(engine->system<UiSystem>()->reachable(*career)) << "nothing else can be pressed meanwhile";
  EXPECT_EQ(store()["Level2"]["int"], 1) << "nothing is erased by the first press";

  click("text=Keep my progress");
  frames(1);
  EXPECT_EQ(get("Menu/ConfirmErase", "active"), false);
  EXPECT_TRUE(engine->system<UiSystem>()->reachable(*career));
  EXPECT_EQ(store()["0"]["text"], "1250");
  EXPECT_EQ(engine->time().timeScale, 1.0);

  click("text=Erase everything\u2026");
  frames(1);
  click("text=Erase everything");
  frames(1);
  // Comparing with an empty object also catches anything written back to the store in the frame
  // after the erase.
  EXPECT_EQ(store(), Json::object());
  EXPECT_EQ(get("Menu/ConfirmErase", "active"), false);
  EXPECT_EQ(engine->time().timeScale, 1.0) << "the menu runs on after the answer";
}

TEST_F(MenuFlow, EraseLevelsLocksTheMatchesButKeepsTheTrainingBest) {
  for (const char* key : {"Level1", "Level7", "Level16"}) ask({{"cmd", "store_put"}, {"key", key}, {"int", 1}});
  ask({{"cmd", "store_put"}, {"key", "0"}, {"text", "800"}});
  load("MainMenu");
  frames(1);
  click("text=Erase levels\u2026");
  frames(1);
  EXPECT_EQ(get("Menu/ConfirmEraseLevels", "active"), true) << "the question comes first";
  EXPECT_EQ(store()["Level7"]["int"], 1);
  click("text=Erase levels");
  frames(2);
  EXPECT_EQ(scene(), "MainMenu");
  Json s = store();
  EXPECT_FALSE(s.contains("Level1"));
  EXPECT_FALSE(s.contains("Level7"));
  EXPECT_EQ(s["Level16"]["int"], 1);
  EXPECT_EQ(s["0"]["text"], "800");
}

TEST_F(MenuFlow, LeaderboardPrivacyAndBannerButtonsReachTheirServices) {
  load("MainMenu");
  frames(1);
  click("text=Privacy policy");
  frames(1);
  EXPECT_EQ(App::lastOpenedUrl(), Settings::text("privacyPolicyUrl"));

  SocialService& social = SocialService::instance();
  // The service is a shared instance that SetUp does not touch, so the exact counts below rely on
  // this reset.
  social.reset();
  EXPECT_EQ(get("Menu/Side/Leaderboard#LeaderBoard", "LeaderBoardID"), Settings::text("leaderboard.id"));
  click("text=Sign in");
  step(0.5);
  EXPECT_EQ(social.signInCalls(), 1u);
  click("text=Report score");
  click("text=View leaderboard");
  step(0.5);
  // Stops the test here if the report is absent, because the next lines index the first one.
  ASSERT_EQ(social.reports().size(), 1u);
  EXPECT_EQ(social.reports()[0].score, 10);
  EXPECT_EQ(social.reports()[0].board, Settings::text("leaderboard.id"));
  EXPECT_EQ(social.showCalls(), 1u);

  EXPECT_EQ(get("Menu/Ads#AdController", "bannerId"), Settings::text("ads.bannerUnitId"));
  // The menu asks for its banner as it starts. The house network fills most requests; with the
  // fixed seed this one is filled.
  step(3.0);
  // The outcome depends on the seed SetUp sets before creating the engine; an extra random draw
  // ahead of the banner's request could change it.
  EXPECT_EQ(get("Menu/Ads#AdController", "bannerShowing"), true);
  ask({{"cmd", "call"}, {"target", "Menu/Ads#AdController"}, {"op", "DestroyBanner"}});
  frames(1);
  EXPECT_EQ(get("Menu/Ads#AdController", "bannerShowing"), false);
  EXPECT_EQ(unexpectedLog(), std::vector<std::string>{});
}

}  // namespace
}  // namespace kb

namespace kb {
namespace {

// Taps where a finger would land, through the UI's own hit test rather than the console's target.
struct Pointers : test::ContentTest {
  // The object a console selector picks ("text=3": the button labelled 3, though every button of
  // the list has the same name and path).
  GameObject* pick(const std::string& selector) {
    // A failed pick is recorded but not fatal and returns null, so callers have to cope with null,
    // as under and rectOf do.
    std::string error;
    GameObject* o = selectFirst(engine->scene(), selector, error).object;
    EXPECT_NE(o, nullptr) << selector << " " << error;
    return o;
  }
  GameObject* under(const std::string& path) { return under(engine->scene().findByPath(path)); }
  // Hit-tests the centre of the object's screen rectangle. Getting the same object back means
  // nothing lies over it there; null means no hit, or a missing object or rectangle, which has
  // then already failed an expectation.
  GameObject* under(GameObject* o) {
    EXPECT_NE(o, nullptr);
    if (!o) return nullptr;
    auto r = UiSystem::current()->screenRect(*o);
    EXPECT_TRUE(r.has_value()) << o->path();
    return r ? UiSystem::current()->hitTest(r->center()) : nullptr;
  }
};

TEST_F(Pointers, TheQuestionCoversEveryOtherMenuButton) {
  load("MainMenu");
  frames(1);
  GameObject* erase = engine->scene().findByPath("Menu/Side/Progress/EraseAll");
  GameObject* career = pick("text=Career");
  EXPECT_EQ(under("Menu/Side/Progress/EraseAll"), erase);
  EXPECT_EQ(under(career), career);
  click("text=Erase everything\u2026");
  frames(1);
  EXPECT_EQ(under(career), nullptr) << "the dimmed backdrop takes the tap";
  EXPECT_EQ(under("Menu/ConfirmErase/Box/Cancel"), engine->scene().findByPath("Menu/ConfirmErase/Box/Cancel"));
}

TEST_F(Pointers, LockCoversNeverSwallowATapOnAnOpenMatch) {
  // Match 1 needs no entry, as the list opens it by itself; 2 to 6 are the matches whose lock
  // covers the first-launch test looks up.
  for (int n = 2; n <= 6; ++n) ask({{"cmd", "store_put"}, {"key", "Level" + std::to_string(n)}, {"int", 1}});
  load("World1");
  frames(1);
  for (int n = 1; n <= 6; ++n) {
    GameObject* b = pick("text=" + std::to_string(n));
    EXPECT_EQ(under(b), b) << n;
  }
}

TEST_F(Pointers, TheListReadsOneToSixteenInTwoRowsOnScreen) {
  load("World1");
  frames(1);
  // A missing button yields an empty rectangle, whose zero width then fails the size check below.
  auto rectOf = [&](int n) {
    GameObject* o = pick("text=" + std::to_string(n));
    return o ? UiSystem::current()->screenRect(*o).value_or(ScreenRect{}) : ScreenRect{};
  };
  const ScreenRect screen{0, 0, 1280, 720};
  for (int n = 1; n <= 16; ++n) {
    // The far corner is taken one pixel in, so a button ending flush with the right edge is tested
    // at x 1279.
    const ScreenRect r = rectOf(n);
    EXPECT_TRUE(screen.contains({r.x, r.y}) && screen.contains({r.x + r.w - 1, r.y + r.h - 1})) << n << " is on screen";
    EXPECT_GE(r.w, 100.0f) << "big enough to tap: " << n;
    // Numbers 1 and 9 begin a row and have no left neighbour. 10, for instance, must be right of 9
    // and, by the next check, below 2.
    if (n % 8 != 1) {
      EXPECT_GT(r.x, rectOf(n - 1).x) << n << " right of " << n - 1;
    }
    if (n > 8) {
      EXPECT_GT(r.y, rectOf(n - 8).y) << n << " below " << n - 8;
    }
  }
}

TEST_F(Pointers, TargetsCanBeTappedWhereTheyAre) {
  load("Training");
  step(3.5);
  GameObject* spawner = engine->scene().findByPath("HUD/Targets");
  // Taking front() of an empty list would be undefined, so the test must stop here if no target
  // has appeared after 3.5 s.
  ASSERT_FALSE(spawner->children().empty());
  // The spawner's child list owns the target; no frame runs before the check, so the raw pointer
  // stays valid.
  GameObject* target = spawner->children().front().get();
  EXPECT_EQ(under(target->path()), target);
}

}  // namespace
}  // namespace kb
