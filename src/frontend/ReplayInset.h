#pragma once
// The replay as the player sees it while the bout goes on: a picture-in-picture view in the top
// right corner, framed and labelled REPLAY, that plays the recording (the posed fighters, their
// impact flashes and sparks of the recorded time), while the live bout keeps the whole main view
// and the player sees every blow as it lands. Around the deciding knockdown it says SLOW MOTION.
//
// Its own control skips it: a tap on the inset (it has a Skip button) or the Tab key. Every other
// tap and key goes to the game, so a button's first tap always presses it, replay or not.
#include <SDL.h>

#include <cstddef>
#include <set>

#include "frontend/RenderTarget.h"
#include "frontend/SceneRenderer.h"
#include "platform/core/Math.h"
#include "platform/ui/UiLayout.h"

namespace kb {

class Scene;
class UiBatch;

class ReplayInset {
 public:
  // Once per frame before drawing: what the inset shows now (nullptr when it is not shown: no
  // playback, or the player skipped this one).
  const ReplayOverride* update();
  bool shown() const { return shown_; }
  // Where the inset sits on a screen of this size (drawable pixels, from the top left).
  static ScreenRect placement(int width, int height);

  // Draws the recording into the inset's own picture; call before the main view.
  void renderScene(SceneRenderer& renderer, const Scene& scene, int width, int height);
  // Puts the picture, its frame, label, progress and Skip button over everything drawn so far.
  void present(UiBatch& batch, int width, int height);
  // True when the event was the inset's: a tap on it, or Tab (both skip the playback).
  bool handle(const SDL_Event& e, const Vec2& pointScale, const Vec2& screen);

 private:
  void skip();

  ReplayOverride override_;
  bool shown_ = false;
  bool slow_ = false;
  std::size_t skippedPlayback_ = 0;  // the playback number the player skipped (0: none)
  double time_ = 0.0, length_ = 0.0;
  double clock_ = 0.0;
  RenderTarget picture_;
  bool mouseOnInset_ = false;
  std::set<SDL_FingerID> fingersOnInset_;
};

}  // namespace kb
