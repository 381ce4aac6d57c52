#pragma once
// What the platform services put on top of the game, drawn from their plain state (the bout's
// replay has its own view, ReplayInset):
// - the house network's ads (HouseAdNetwork::screen()): the banner strip at the bottom, the
//   interstitial (its close button works after 2 s) and the rewarded video (5 s with a progress
//   bar, and a skip button). Another network draws its own ads, and nothing is drawn here for it;
// - the leaderboard view: who is signed in, each board's best scores with names and dates, and a
//   close button.
// A full-screen ad or the leaderboard takes every press until it is closed; releases still reach
// the game, so nothing held before it opened stays held. While a full-screen ad covers the screen
// the game's clock is held (holdsGame()): the frontend runs no game frame, only the services.
#include <SDL.h>

#include <cstddef>
#include <string>

#include "frontend/SceneRenderer.h"
#include "platform/core/Math.h"
#include "platform/ui/UiLayout.h"

namespace kb {

class Engine;
class UiBatch;

class ServiceViews {
 public:
  // True when the event was the views' (the game does not see it).
  bool handle(const SDL_Event& e, const Vec2& pointScale, const Vec2& screen);
  void draw(UiBatch& batch, int width, int height);

  // Whether a full-screen view (interstitial, video, leaderboard) is up.
  static bool modalOpen();
  // Whether a full-screen ad covers the game, which then stands still beneath it.
  static bool holdsGame();
  // One frame of the game as a window runs it: the engine's frame, or, while a full-screen ad
  // covers the screen, only the services' (their events and clocks go on, the game's do not).
  static void step(Engine& engine, double unscaledDelta);

 private:
  bool pressAt(const Vec2& p);
  void drawAdBanner(UiBatch& b, float W, float H, float k);
  void drawInterstitial(UiBatch& b, float W, float H, float k);
  void drawVideo(UiBatch& b, float W, float H, float k);
  void drawLeaderboard(UiBatch& b, float W, float H, float k);

  ScreenRect closeButton_{}, skipButton_{};
  double clock_ = 0.0;
};

}  // namespace kb
