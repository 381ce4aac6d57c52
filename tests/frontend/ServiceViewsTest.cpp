// The views the platform services put over the game: a replay replaces the recorded fighters
// with their posed copies until the player skips it; a full-screen ad keeps the game's input
// until it may be closed.
#include <gtest/gtest.h>

#include "frontend/ServiceViews.h"
#include "game_registry.h"
#include "platform/ads/AdsSdk.h"
#include "platform/replay/ReplayService.h"
#include "platform/social/SocialService.h"

namespace kb {
namespace {

SDL_Event keyDown(SDL_Keycode k) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = k;
  return e;
}

TEST(ServiceViewsReplay, ShowsTheGhostsInsteadOfTheLiveFightersUntilSkipped) {
  auto engine = createGameEngine();
  ASSERT_TRUE(engine->loadNow("Match1"));
  for (int i = 0; i < 90; ++i) engine->frame(1.0 / 60.0);
  ServiceViews views;
  EXPECT_EQ(views.replay(*engine), nullptr);  // live play

  ReplayService::requestPlayback();
  engine->frame(1.0 / 60.0);
  const ReplayOverride* r = views.replay(*engine);
  ASSERT_NE(r, nullptr);
  EXPECT_TRUE(views.replayShown());
  EXPECT_FALSE(r->hidden.empty());
  EXPECT_FALSE(r->ghosts.empty());
  for (const GameObject* g : r->ghosts) EXPECT_EQ(r->hidden.count(g), 0u);  // ghosts are not live objects

  // A key skips this playback: the key is the skip's, and the view is live for the rest of it.
  EXPECT_TRUE(views.handle(keyDown(SDLK_j), Vec2(1.0f), Vec2(1280, 720)));
  engine->frame(1.0 / 60.0);
  EXPECT_EQ(views.replay(*engine), nullptr);
  // The next playback shows again.
  ReplayService::requestPlayback();
  engine->frame(1.0 / 60.0);
  EXPECT_NE(views.replay(*engine), nullptr);
}

TEST(ServiceViewsAds, AnInterstitialHoldsTheInputAndClosesOnlyAfterTwoSeconds) {
  auto engine = createGameEngine();
  engine->newScene("Empty");
  AdsSdk& ads = AdsSdk::instance();
  ads.reset();
  ads.openInterstitial(InterstitialAd::create("unit"));
  ASSERT_TRUE(ServiceViews::modalOpen());
  ServiceViews views;
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  EXPECT_TRUE(views.handle(down, Vec2(1.0f), Vec2(1280, 720)));  // the game never sees it
  EXPECT_TRUE(views.handle(keyDown(SDLK_ESCAPE), Vec2(1.0f), Vec2(1280, 720)));
  EXPECT_NE(ads.openInterstitial(), nullptr);  // too early to close
  for (int i = 0; i < 150; ++i) engine->frame(1.0 / 60.0);
  EXPECT_TRUE(views.handle(keyDown(SDLK_ESCAPE), Vec2(1.0f), Vec2(1280, 720)));
  EXPECT_EQ(ads.openInterstitial(), nullptr);
  EXPECT_FALSE(ServiceViews::modalOpen());
  EXPECT_FALSE(views.handle(keyDown(SDLK_j), Vec2(1.0f), Vec2(1280, 720)));  // the game's again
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
