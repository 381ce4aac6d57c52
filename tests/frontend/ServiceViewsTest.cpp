// The views the platform services put over the game: a full-screen ad keeps the game's input
// until it may be closed.
#include <gtest/gtest.h>

#include <fstream>

#include "../platform/store/TempDir.h"

#include "frontend/ServiceViews.h"
#include "game_registry.h"
#include "platform/ads/AdsSdk.h"
#include "platform/ads/AdsTypes.h"
#include "platform/app/Settings.h"
#include "platform/core/Binding.h"
#include "services/ads/AdController.h"
#include "platform/social/SocialService.h"

namespace kb {
namespace {

SDL_Event keyDown(SDL_Keycode k) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = k;
  return e;
}

// The house network with every load filled after `latency` seconds.
struct HouseAds {
  test::TempDir dir;
  explicit HouseAds(double latency) {
    std::ofstream(dir.path() / "settings.json")
        << R"({"ads": {"fillRate": 1, "latencySeconds": )" << latency << "}}";
    Settings::loadFiles(dir.path() / "settings.json", "");
    resetServiceState();
  }
  ~HouseAds() {
    std::ofstream(dir.path() / "settings.json") << "{}";
    Settings::loadFiles(dir.path() / "settings.json", "");
    resetServiceState();
  }
};

SDL_Event press(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  return e;
}

TEST(ServiceViewsAds, AFullScreenAdTakesThePressesButLetsReleasesThroughAndClosesAfterTwoSeconds) {
  HouseAds house(0.0);
  auto engine = createGameEngine();
  engine->newScene("Empty");
  AdsSdk& ads = AdsSdk::instance();
  for (const char* kind : {"interstitial", "video"}) {
    SCOPED_TRACE(kind);
    const bool video = std::string(kind) == "video";
    std::shared_ptr<InterstitialAd> ad;
    if (video) {
      ads.rewardedVideo()->loadAd({}, "unit");
    } else {
      ad = InterstitialAd::create("unit");
      ad->loadAd({});
    }
    engine->frame(1.0 / 60.0);
    if (video) ads.rewardedVideo()->show(); else ad->show();
    ASSERT_TRUE(ServiceViews::modalOpen());
    ServiceViews views;
    EXPECT_TRUE(views.handle(press(SDL_MOUSEBUTTONDOWN), Vec2(1.0f), Vec2(1280, 720)));  // the game never sees it
    EXPECT_TRUE(views.handle(keyDown(SDLK_j), Vec2(1.0f), Vec2(1280, 720)));
    SDL_Event up = keyDown(SDLK_w);
    up.type = SDL_KEYUP;
    EXPECT_FALSE(views.handle(up, Vec2(1.0f), Vec2(1280, 720)));  // a key held before the ad is let go
    EXPECT_FALSE(views.handle(press(SDL_MOUSEBUTTONUP), Vec2(1.0f), Vec2(1280, 720)));
    EXPECT_TRUE(views.handle(keyDown(SDLK_ESCAPE), Vec2(1.0f), Vec2(1280, 720)));
    engine->frame(1.0 / 60.0);
    EXPECT_TRUE(ads.fullScreenAdOpen());  // too early to close or skip
    for (int i = 0; i < 120; ++i) engine->frame(1.0 / 60.0);
    EXPECT_TRUE(views.handle(keyDown(SDLK_ESCAPE), Vec2(1.0f), Vec2(1280, 720)));
    engine->frame(1.0 / 60.0);
    EXPECT_FALSE(ads.fullScreenAdOpen());
    EXPECT_FALSE(ServiceViews::modalOpen());
    EXPECT_FALSE(views.handle(keyDown(SDLK_j), Vec2(1.0f), Vec2(1280, 720)));  // the game's again
  }
}

// "Next match" on a won match's panel asks for an interstitial and changes scene 1.2 s of game
// time later. In a window the game stands still while the ad covers it, so nothing happens
// beneath the ad; headless, nothing is covered and the scene changes on time.
TEST(ServiceViewsAds, TheGameStandsStillBeneathAFullScreenAdOnlyInAWindow) {
  for (const bool window : {true, false}) {
    SCOPED_TRACE(window ? "window" : "headless");
    HouseAds house(0.5);
    auto engine = createGameEngine();
    ASSERT_TRUE(engine->loadNow("Match1"));
    GameObject* next = engine->scene().findByPath("WinPanel/NextAd");
    ASSERT_NE(next, nullptr);
    engine->scene().findByPath("WinPanel")->setActive(true);  // the bout is won
    engine->frame(1.0 / 60.0);
    ASSERT_TRUE(callOperation(*next->getComponent<AdController>(), "ReqInstertitial", nullptr));
    ServiceViews views;
    auto frames = [&](double seconds) {
      for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) {
        if (window)
          ServiceViews::step(*engine, 1.0 / 60.0);
        else
          engine->frame(1.0 / 60.0);
      }
    };
    frames(0.6);
    ASSERT_TRUE(AdsSdk::instance().fullScreenAdOpen());
    const double gameTime = engine->time().time;
    frames(2.0);  // past the 1.2 s of the scene change, and the 2 s before the ad may be closed
    if (!window) {
      EXPECT_EQ(engine->scene().name(), "Level2");
      EXPECT_TRUE(AdsSdk::instance().fullScreenAdOpen());  // the ad covers the next scene
      continue;
    }
    EXPECT_EQ(engine->scene().name(), "Match1");
    EXPECT_NEAR(engine->time().time, gameTime, 1e-9);
    EXPECT_TRUE(views.handle(keyDown(SDLK_ESCAPE), Vec2(1.0f), Vec2(1280, 720)));  // closable after 2 s
    frames(0.1);
    EXPECT_FALSE(AdsSdk::instance().fullScreenAdOpen());
    EXPECT_EQ(engine->scene().name(), "Match1");
    frames(0.7);
    EXPECT_EQ(engine->scene().name(), "Level2");
  }
}

TEST(ServiceViewsLeaderboard, EscapeClosesTheView) {
  auto engine = createGameEngine();
  engine->newScene("Empty");
  SocialService::instance().openStoreInMemory();
  SocialService::instance().showLeaderboard();
  ASSERT_TRUE(ServiceViews::modalOpen());
  ServiceViews views;
  EXPECT_TRUE(views.handle(keyDown(SDLK_ESCAPE), Vec2(1.0f), Vec2(1280, 720)));
  EXPECT_FALSE(SocialService::instance().leaderboardOpen());
}

}  // namespace
}  // namespace kb
