#pragma once
// What the platform services show on top of the game: the replay banner, the ad views of the
// offline network and the leaderboard view.
#include <SDL.h>

#include "platform/core/Math.h"

namespace kb {

class Engine;
class UiBatch;

class ServiceViews {
 public:
  void update(Engine& engine);
  // True while a full-screen view holds the game (an interstitial or rewarded video).
  bool pausesGame() const { return false; }
  bool handle(const SDL_Event& e, const Vec2& pointScale, const Vec2& screen);
  void draw(UiBatch& batch, int width, int height);
};

}  // namespace kb
